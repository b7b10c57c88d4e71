/*
 * Builds, takes apart and blends rotations, largely through GLM in double precision, with results
 * narrowed to float at the end. LookRotation and FromToRotation back each other's special cases
 * with simpler constructions, down to AngleAxis and the identity. EulerAngles undoes the turn
 * order of Euler, so the two must change together.
 */
#include "engine/math/quaternion.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace qv {
namespace {

// Conversions run in double precision so that round angles survive a round trip.
glm::dquat ToGlm(Quaternion q) {
    // This GLM constructor takes w first, while ours takes it last.
    return {q.w, q.x, q.y, q.z};
}
glm::dvec3 ToGlm(Vector3 v) {
    return {v.x, v.y, v.z};
}

Quaternion FromGlm(const glm::dquat& q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w)};
}

glm::dquat Turn(float degrees, const glm::dvec3& unitAxis) {
    return glm::angleAxis(glm::radians(static_cast<double>(degrees)), unitAxis);
}

/// Rounding noise around zero must not come back as 359.99997.
float ToEulerDegrees(double radians) {
    constexpr double kNoiseDegrees = 2e-5;
    const double degrees = glm::degrees(radians);
    return std::abs(degrees) < kNoiseDegrees ? 0.0f : NormalizeAngle(static_cast<float>(degrees));
}

}  // namespace

Quaternion Quaternion::Euler(Vector3 degrees) {
    // The rightmost turn applies first: z, then x, then y.
    return FromGlm(Turn(degrees.y, {0, 1, 0}) * Turn(degrees.x, {1, 0, 0}) * Turn(degrees.z, {0, 0, 1}));
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    return axis.SqrMagnitude() > 0.0f ? FromGlm(Turn(degrees, glm::normalize(ToGlm(axis)))) : Identity();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 unitForward = forward.Normalized();
    const Vector3 right = Vector3::Cross(up.Normalized(), unitForward).Normalized();
    // When forward and up are parallel there is no right axis and roll is undefined, so the
    // shortest turn from +z is used.
    if (right == Vector3::Zero()) {
        return FromToRotation(Vector3::Forward(), unitForward);
    }
    // Up is rebuilt from the other two axes, so the caller's up need not be perpendicular to
    // forward.
    const glm::dmat3 basis{ToGlm(right), ToGlm(Vector3::Cross(unitForward, right)), ToGlm(unitForward)};
    return FromGlm(glm::normalize(glm::quat_cast(basis)));
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    constexpr double kOppositeTolerance = 1e-12;
    // Written as a negation so that NaN lengths also end here.
    if (!(from.SqrMagnitude() > 0.0f && to.SqrMagnitude() > 0.0f)) {
        return Identity();
    }
    const glm::dvec3 a = glm::normalize(ToGlm(from));
    const glm::dvec3 b = glm::normalize(ToGlm(to));
    const double cosine = glm::dot(a, b);
    // For opposite vectors both 1 + cosine and the cross product vanish, and the axis with them.
    // Any perpendicular axis then serves for the half turn.
    if (cosine < kOppositeTolerance - 1.0) {
        return AngleAxis(180.0f, Vector3::Perpendicular(from));
    }
    // Normalizing (1 + cos, sin * axis) halves the angle without trigonometry. At 90 degrees (1,
    // 1) becomes (0.707, 0.707), the cosine and sine of 45.
    return FromGlm(glm::normalize(glm::dquat{1.0 + cosine, glm::cross(a, b)}));
}

Quaternion Quaternion::Normalized() const {
    const float length = std::sqrt(Dot(*this, *this));
    if (length == 0.0f || !std::isfinite(length)) {
        return Identity();
    }
    return {x / length, y / length, z / length, w / length};
}

Vector3 Quaternion::EulerAngles() const {
    constexpr double kGimbalLockCosine = 1e-5;
    const glm::dmat3 m = glm::mat3_cast(glm::normalize(ToGlm(*this)));  // m[column][row]
    // Column 2 is the turned forward axis, and its length in the xz plane is the cosine of the
    // pitch.
    const double pitchCosine = std::hypot(m[2][0], m[2][2]);
    const float pitch = ToEulerDegrees(std::atan2(-m[2][1], pitchCosine));
    // Looking straight up or down, yaw and roll turn about the same line. Roll is set to 0 and yaw
    // takes the whole turn, read from the right axis because forward's x and z are only noise.
    if (pitchCosine < kGimbalLockCosine) {
        return {pitch, ToEulerDegrees(std::atan2(-m[0][2], m[0][0])), 0.0f};
    }
    return {pitch, ToEulerDegrees(std::atan2(m[2][0], m[2][2])), ToEulerDegrees(std::atan2(m[0][1], m[1][1]))};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    const Vector3 imaginary{x, y, z};
    const float halfSine = imaginary.Magnitude();
    // The quaternion's length cancels in atan2, so it need not be 1. A negative w gives more than
    // 180 degrees: w = -0.5 with a half sine of 0.866 gives 240.
    degrees = halfSine > 0.0f ? 2.0f * std::atan2(halfSine, w) * kRadToDeg : 0.0f;
    axis = halfSine > 0.0f ? imaginary / halfSine : Vector3::Right();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    const glm::dquat delta = glm::conjugate(ToGlm(a)) * ToGlm(b);
    const double halfSine = glm::length(glm::dvec3{delta.x, delta.y, delta.z});
    // q and -q are the same rotation; the absolute w picks the shorter way, so the result stays
    // within 0 to 180.
    return static_cast<float>(glm::degrees(2.0 * std::atan2(halfSine, std::abs(delta.w))));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Clamp01(t);
    const float ofA = 1.0f - t;
    // Flips b when it lies in the opposite hemisphere, so the blend takes the shorter way.
    const float ofB = t * Sign(Dot(a, b));
    return Quaternion{a.x * ofA + b.x * ofB, a.y * ofA + b.y * ofB, a.z * ofA + b.z * ofB, a.w * ofA + b.w * ofB}
        .Normalized();
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    return FromGlm(glm::slerp(glm::normalize(ToGlm(a)), glm::normalize(ToGlm(b)), static_cast<double>(t))).Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Equal rotations return early to avoid dividing by zero, and the minimum stops at the target.
    // With 90 degrees to go and 30 allowed, t is 1/3; a negative limit turns away from the target.
    return angle == 0.0f ? to : SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace qv
