#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

namespace qv {

class QVEntity;

/// Old GUID to new GUID, for one loaded or copied batch.
using GuidMap = std::unordered_map<int32_t, int32_t>;

/// What QVComponent::RemapReferences works with.
struct GuidRemap {
    const GuidMap& resetGuids;
    /// Whether welded assemblies get fresh GUIDs too.
    bool resetJoint = false;
    /// Old to new GUIDs of the welded assemblies met so far; the split joints of the batch fill it.
    GuidMap splitParentGuid;

    /// The new GUID; empty for an entity outside the batch.
    std::optional<int32_t> Find(int32_t oldGuid) const {
        const auto found = resetGuids.find(oldGuid);
        return found == resetGuids.end() ? std::nullopt : std::optional(found->second);
    }
};

namespace GuidHelper {

inline constexpr int32_t GuidInValid = 0;

constexpr bool IsGuidValid(int32_t guid) {
    return guid != GuidInValid && guid != -1;
}

/// A random valid GUID that no entity of either world is registered under.
int32_t CreateGuid();
/// The first number from `draw` that is a valid GUID and free in both worlds.
int32_t CreateGuid(const std::function<uint32_t()>& draw);

/// Gives an entity that is not registered yet a fresh GUID and no player, and records old to new in the map, if any.
void ResetGuid(QVEntity& entity, GuidMap* resetGuids);

}  // namespace GuidHelper
}  // namespace qv
