/*
 * Compares floats with a tolerance, does angle arithmetic the short way round, and runs the scalar
 * spring by passing its values through the x axis of the vector one.
 */
#include "engine/math/scalar.h"

#include <algorithm>

#include "engine/math/vector3.h"

namespace qv {

bool Approximately(float a, float b) {
    constexpr float kRelativeTolerance = 1e-6f;
    // Keeps the tolerance above zero, so two zeros still pass the strict comparison.
    constexpr float kAbsoluteTolerance = 8.0f * std::numeric_limits<float>::denorm_min();
    return std::abs(b - a) < std::max(kRelativeTolerance * std::max(std::abs(a), std::abs(b)), kAbsoluteTolerance);
}

float NormalizeAngle(float degrees) {
    const float wrapped = Repeat(degrees, 360.0f);
    // Repeat can return 360 itself: a tiny negative angle plus 360 rounds up to it.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

float DeltaAngle(float from, float to) {
    // From 350 to 10 the difference of -340 wraps to 20; from 10 to 350 it wraps to 340 and
    // becomes -20.
    const float delta = Repeat(to - from, 360.0f);
    return delta > 180.0f ? delta - 360.0f : delta;
}

float LerpAngle(float from, float to, float t) {
    return from + DeltaAngle(from, to) * Clamp01(t);
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    return std::abs(delta) < maxDelta ? target : MoveTowards(current, current + delta, maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    Vector3 alongX{velocity, 0, 0};
    const float result =
        Vector3::SmoothDamp({current, 0, 0}, {target, 0, 0}, alongX, smoothTime, deltaTime, maxSpeed).x;
    velocity = alongX.x;
    return result;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    // Aims at the target's nearest equivalent and doesn't wrap the result: from 350 toward 10 it
    // heads for 370.
    return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, deltaTime, maxSpeed);
}

}  // namespace qv
