#pragma once

#include <cstdint>

#include "net/stream/state/snapshot.h"

namespace qv {

/// An `AvatarState` as it travels.
struct AvatarStateQuantized {
    int32_t client_index = 0;
    int32_t avatar_guid = 0;
    QuantizedVector head_position;
    SmallestThree head_rotation;
    uint8_t avatar_state = 0;
    int32_t avatar_speed = 0;

    bool operator==(const AvatarStateQuantized&) const = default;
};

/// The pose of one player's avatar, in engine units.
struct AvatarState {
    /// The player's uid in the room.
    int32_t client_index = 0;
    int32_t avatar_guid = 0;
    /// Of the whole avatar, in world space.
    Vector3 head_position;
    Quaternion head_rotation;
    /// A `PlayerActionStatus`.
    uint8_t avatar_state = 0;
    float avatar_speed = 0;

    static AvatarStateQuantized Quantize(const AvatarState& state);
    static AvatarState Unquantize(const AvatarStateQuantized& quantized);
    /// Blends pose and speed by `t` in [0, 1]; the rest comes from `a`.
    static AvatarState Interpolate(const AvatarState& a, const AvatarState& b, float t);
};

}  // namespace qv
