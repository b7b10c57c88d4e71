#pragma once

#include <array>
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

/// A 128-bit GUID in its 16-byte form, whose fields are little-endian.
using WideGuid = std::array<uint8_t, 16>;

/// A fresh random version 4 GUID, from the operating system's randomness.
WideGuid DrawWideGuid();
/// Folds a 128-bit GUID to 32 bits: its first field, XOR its two 16-bit fields side by side, XOR bytes 10 and 15 at
/// the two ends of a word.
int32_t Fold(const WideGuid& guid);

/// A fresh GUID: the fold of a fresh 128-bit one, drawn again while it is not valid or an entity of either world is
/// registered under it.
int32_t CreateGuid();
/// The same with the 128-bit GUIDs that `draw` gives.
int32_t CreateGuid(const std::function<WideGuid()>& draw);

/// While it lives, the next entity that this thread makes starts with `guid`, which its record is about to give it,
/// in place of a fresh one that would be drawn only to be overwritten. An invalid GUID changes nothing.
class GivenGuid {
public:
    explicit GivenGuid(int32_t guid);
    GivenGuid(const GivenGuid&) = delete;
    GivenGuid& operator=(const GivenGuid&) = delete;
    ~GivenGuid();
};

/// What a new entity starts with: the GUID that a GivenGuid holds, once, or else a fresh one.
int32_t TakeGivenGuid();

/// Gives an entity that is not registered yet a fresh GUID and no player, and records old to new in the map, if any.
void ResetGuid(QVEntity& entity, GuidMap* resetGuids);

}  // namespace GuidHelper
}  // namespace qv
