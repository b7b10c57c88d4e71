/*
 * Fills the registry with the basic types and searches it in order of registration, so the first
 * match wins if an id or name was added twice.
 */
#include "core/helpers/reflection/type_info.h"

#include <algorithm>
#include <cstdint>

namespace qv {

TypeRegistry::TypeRegistry() {
    Add<int16_t>("int16");
    Add<int32_t>("int32");
    Add<int64_t>("int64");
    Add<float>("float");
    Add<double>("double");
    Add<bool>("bool");
    Add<std::string>("string");
    Add<char>("char");
    // Must directly follow the `char` entry, as back() is whichever type was added last.
    types_.back().construct = [] { return std::any('0'); };  // A new character is a visible one.
}

bool TypeRegistry::IsMarkerInherited(std::type_index markerKind) const {
    return std::ranges::find(notInherited_, markerKind) == notInherited_.end();
}

const TypeInfo* TypeRegistry::Find(std::type_index id) const {
    const auto found = std::ranges::find(types_, id, &TypeInfo::id);
    // Points into the vector, so a later Add may leave it dangling.
    return found == types_.end() ? nullptr : &*found;
}

const TypeInfo* TypeRegistry::Find(std::string_view fullName) const {
    const auto found = std::ranges::find(types_, fullName, &TypeInfo::fullName);
    return found == types_.end() ? nullptr : &*found;
}

}  // namespace qv
