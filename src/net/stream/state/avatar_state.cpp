#include "net/stream/state/avatar_state.h"

#include "net/stream/state/sync_constants.h"

namespace qv {

static_assert(PySyncContants::AvatarSpeedQuantizer == PySyncContants::UnitsPerMeter, "speeds round like lengths");

AvatarStateQuantized AvatarState::Quantize(const AvatarState& state) {
    return {
        .client_index = state.client_index,
        .avatar_guid = state.avatar_guid,
        .head_position = PySyncSnapshot::ClampPosition(PySyncSnapshot::Quantize(state.head_position)),
        .head_rotation = PySyncSnapshot::QuaternionToSmallestThree(state.head_rotation),
        .avatar_state = state.avatar_state,
        .avatar_speed = PySyncSnapshot::Quantize(state.avatar_speed),
    };
}

AvatarState AvatarState::Unquantize(const AvatarStateQuantized& quantized) {
    return {
        .client_index = quantized.client_index,
        .avatar_guid = quantized.avatar_guid,
        .head_position = PySyncSnapshot::Unquantize(quantized.head_position),
        .head_rotation = PySyncSnapshot::SmallestThreeToQuaternion(quantized.head_rotation),
        .avatar_state = quantized.avatar_state,
        .avatar_speed = PySyncSnapshot::Unquantize(quantized.avatar_speed),
    };
}

namespace {

/// A value that both ends share is kept as it is. The weighted sum rounds it by up to a bit, and a player who stands
/// still would seem to the room to shift to and fro by that bit, which re-places its avatar's body each time.
float Between(float a, float b, float t) {
    return a == b ? a : a * (1 - t) + b * t;
}

}  // namespace

AvatarState AvatarState::Interpolate(const AvatarState& a, const AvatarState& b, float t) {
    AvatarState result = a;
    const Vector3& from = a.head_position;
    const Vector3& to = b.head_position;
    result.head_position = {Between(from.x, to.x, t), Between(from.y, to.y, t), Between(from.z, to.z, t)};
    // The blend normalises both ends, which moves a rotation off the wire's grid by a bit; one that both share is
    // kept, as the position is.
    result.head_rotation =
        a.head_rotation == b.head_rotation ? a.head_rotation : Quaternion::Slerp(a.head_rotation, b.head_rotation, t);
    result.avatar_speed = Between(a.avatar_speed, b.avatar_speed, t);
    return result;
}

}  // namespace qv
