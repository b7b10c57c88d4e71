/*
 * Converts bodies between engine units in world space and quantised values relative to an origin,
 * and supplies the arithmetic and the comparison on which delta coding rests.
 */
#include "net/stream/state/rigid_body_state.h"

namespace qv {

QuantizedMotion QuantizedMotion::operator+(const QuantizedMotion& other) const {
    return {position + other.position, linear_velocity + other.linear_velocity,
            angular_velocity + other.angular_velocity};
}

QuantizedMotion QuantizedMotion::operator-(const QuantizedMotion& other) const {
    // Undoes the sum even where an axis wraps, so baseline + (state - baseline) is exactly the
    // state.
    return {position - other.position, linear_velocity - other.linear_velocity,
            angular_velocity - other.angular_velocity};
}

bool RigidBodyState::operator==(const RigidBodyState& other) const {
    // Compares codes, not engine values, so a move too small to change a code counts as none.
    return active == other.active && authorityIndex == other.authorityIndex &&
           authorityManual == other.authorityManual && rotation == other.rotation && motion == other.motion;
}

namespace PySyncSnapshot {

RigidBodyState GetCubeState(const RigidBodySample& body, Vector3 origin) {
    // The origin is taken off before quantising, so the range counts from it: 5000 m along x is
    // 327,680,000 units and clamps to 268,435,455, about 4096 m.
    return {
        .active = body.active,
        .isKinematic = body.isKinematic,
        .authorityIndex = body.authorityIndex,
        .authorityManual = body.authorityManual,
        .rotation = QuaternionToSmallestThree(body.rotation),
        .motion = {ClampPosition(Quantize(body.position - origin)), ClampLinearVelocity(Quantize(body.linearVelocity)),
                   ClampAngularVelocity(Quantize(body.angularVelocity))},
    };
}

RigidBodySample RestoreCubeState(const RigidBodyState& state, Vector3 origin) {
    const RigidBodyData data{
        .position = Unquantize(state.motion.position) + origin,
        .rotation = SmallestThreeToQuaternion(state.rotation),
        .authorityIndex = state.authorityIndex,
        .isKinematic = state.isKinematic,
        .authorityManual = state.authorityManual,
    };
    // Filled by position, base first. Both velocities have the same type, so swapping them would
    // still compile.
    return {data, state.active, Unquantize(state.motion.linear_velocity), Unquantize(state.motion.angular_velocity)};
}

}  // namespace PySyncSnapshot
}  // namespace qv
