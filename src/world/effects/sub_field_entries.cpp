/*
 * Keeps row names in a static deque, because appending never moves the strings that earlier views
 * point to.
 */
#include "world/effects/sub_field_entries.h"

#include <deque>

namespace qv::SubFieldEntries {

std::string_view NameOf(std::string_view property, std::string_view field) {
    static std::deque<std::string> names;
    return names.emplace_back(std::string(property) + "." + std::string(field));
}

}  // namespace qv::SubFieldEntries
