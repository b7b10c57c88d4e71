#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qv {

/// The places of an avatar's body, each of which holds one part. Every walk over a body takes this order.
enum class BodySlot : uint8_t {
    Head,
    Chest,
    LeftArm,
    LeftHand,
    RightArm,
    RightHand,
    Waist,
    Hip,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    LeftPalm,
    RightPalm,
    LeftShoulder,
    RightShoulder,
    /// Invisible, and never painted or dressed.
    Root,
};

inline constexpr size_t kBodySlotCount = static_cast<size_t>(BodySlot::Root) + 1;

/// The keys of the body-part table.
inline constexpr std::array<std::string_view, kBodySlotCount> kBodySlotNames{
    "Head",     "Chest",        "LeftArm",      "LeftHand",      "RightArm",      "RightHand",     "Waist",
    "Hip",      "LeftUpperLeg", "LeftLowerLeg", "LeftFoot",      "RightUpperLeg", "RightLowerLeg", "RightFoot",
    "LeftPalm", "RightPalm",    "LeftShoulder", "RightShoulder", "Root"};

constexpr std::string_view NameOf(BodySlot slot) {
    return kBodySlotNames[static_cast<size_t>(slot)];
}

constexpr std::optional<BodySlot> FindBodySlot(std::string_view name) {
    const auto found = std::ranges::find(kBodySlotNames, name);
    if (found == kBodySlotNames.end()) return std::nullopt;
    return static_cast<BodySlot>(found - kBodySlotNames.begin());
}

}  // namespace qv
