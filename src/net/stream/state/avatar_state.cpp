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

AvatarState AvatarState::Interpolate(const AvatarState& a, const AvatarState& b, float t) {
    AvatarState result = a;
    result.head_position = a.head_position * (1 - t) + b.head_position * t;
    result.head_rotation = Quaternion::Slerp(a.head_rotation, b.head_rotation, t);
    result.avatar_speed = (1 - t) * a.avatar_speed + t * b.avatar_speed;
    return result;
}

}  // namespace qv
