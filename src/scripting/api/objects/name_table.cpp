/*
 * Looks up the members of a name table by name, stored value or number, and words the errors for a
 * failed lookup. Each search runs through the members in order, so the first match wins where two
 * share a name or number. The pointers returned point into the table and last no longer than it
 * does.
 */
#include "scripting/api/objects/name_table.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace qv {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // The characters are taken as unsigned because std::tolower is undefined for negative values
    // other than EOF.
    return std::ranges::equal(a, b,
                              [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

const NamedValue* NameTable::FindName(std::string_view name) const {
    const auto found =
        std::ranges::find_if(members_, [&](const NamedValue& member) { return SameIgnoringCase(member.name, name); });
    return found == members_.end() ? nullptr : &*found;
}

const NamedValue* NameTable::FindValue(const PropertyValue& value) const {
    const auto found = std::ranges::find_if(members_, [&](const NamedValue& member) { return member.value == value; });
    return found == members_.end() ? nullptr : &*found;
}

const NamedValue* NameTable::FindNumber(double number) const {
    const auto whole = static_cast<int32_t>(number);
    // A fraction matches nothing: 2.5 becomes 2, which differs from 2.5.
    if (whole != number) return nullptr;
    const auto found = std::ranges::find_if(members_, [&](const NamedValue& member) {
        // A member's own number replaces its value in the comparison. One that holds text and has
        // no number is never found this way.
        return member.number ? *member.number == whole : member.value == PropertyValue(EnumValue{whole});
    });
    return found == members_.end() ? nullptr : &*found;
}

std::string NameTable::JoinedNames() const {
    std::vector<std::string_view> names;
    for (const NamedValue& member : members_) names.push_back(member.name);
    return fmt::format("{}", fmt::join(names, ", "));
}

std::string NameTable::NoValueNamed(std::string_view name) const {
    return fmt::format("no value named \"{}\"; the names are {}", name, JoinedNames());
}

std::string NameTable::NoValueNumbered(double number) const {
    return fmt::format("no value numbered {}; the names are {}", number, JoinedNames());
}

}  // namespace qv
