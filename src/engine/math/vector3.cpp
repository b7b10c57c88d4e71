/*
 * Implements the vector operations that need square roots, trigonometry or a rotation. Slerp works
 * through Quaternion, while the angle functions build on Cross and Dot. SmoothDamp also serves the
 * scalar version, and it carries its state between steps in the caller's velocity.
 */
#include "engine/math/vector3.h"

#include <algorithm>

#include "engine/math/quaternion.h"

namespace qv {

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    const float lengthA = a.Magnitude();
    const float lengthB = b.Magnitude();
    // A vector this short has no direction to turn from or to, and the division by its length
    // below must not see zero.
    if (lengthA < kVectorEpsilon || lengthB < kVectorEpsilon) {
        return Lerp(a, b, t);
    }
    const Quaternion turn = Quaternion::Slerp(Quaternion::Identity(), Quaternion::FromToRotation(a, b), t);
    // Direction and length change separately: halfway from (1, 0, 0) to (0, 3, 0) is a 45 degree
    // turn with length 2.
    return turn * (a / lengthA) * qv::Lerp(lengthA, lengthB, t);
}

Vector3 Vector3::Project(Vector3 v, Vector3 direction) {
    const float sqrLength = direction.SqrMagnitude();
    // Dividing by the squared length makes the length of `direction` irrelevant: (3, 4, 0) on (2,
    // 0, 0) gives 6 / 4 = 1.5 and so (3, 0, 0).
    return sqrLength < std::numeric_limits<float>::min() ? Vector3{} : direction * (Dot(v, direction) / sqrLength);
}

Vector3 Vector3::Perpendicular(Vector3 v) {
    const Vector3 unit = v.Normalized();
    if (unit == Zero()) {
        return Right();
    }
    // Cross with whichever of the two axes is further from parallel.
    return Cross(unit, std::abs(unit.x) < std::abs(unit.z) ? Right() : Forward()).Normalized();
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    const float sine = Cross(from, to).Magnitude();
    const float cosine = Dot(from, to);
    // Both terms carry the same product of lengths, which cancels in atan2, so the inputs need not
    // be unit vectors. Unlike acos, this stays accurate near 0 and 180.
    return sine == 0.0f && cosine == 0.0f ? 0.0f : std::atan2(sine, cosine) * kRadToDeg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    return Angle(from, to) * Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    return v.SqrMagnitude() > maxLength * maxLength ? v / v.Magnitude() * maxLength : v;
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    const float distance = Distance(current, target);
    // The zero test guards the division below when `maxDistance` is negative.
    if (distance == 0.0f || distance <= maxDistance) {
        return target;
    }
    return current + (target - current) / distance * maxDistance;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                            float maxSpeed) {
    constexpr float kShortestSmoothTime = 1e-4f;
    if (deltaTime <= 0.0f) {
        return current;
    }
    smoothTime = std::max(smoothTime, kShortestSmoothTime);
    const float frequency = 2.0f / smoothTime;
    const float decay = std::exp(-frequency * deltaTime);
    // Limits the speed by pulling the target nearer: from here on `current - offset` is what the
    // spring aims at. An infinite `maxSpeed` leaves the offset whole.
    const Vector3 offset = ClampMagnitude(current - target, maxSpeed * smoothTime);
    const Vector3 drift = (velocity + offset * frequency) * deltaTime;
    // The closed-form solution of the spring, not an approximate step. From rest at offset 1, with
    // a smooth time of 1 and a step of 0.5, frequency is 2, drift 1 and decay 0.368, which leaves
    // an offset of 0.736.
    const Vector3 next = current - offset + (offset + drift) * decay;
    // Positive when `next` lies beyond the real target as seen from `current`; the step then stops
    // there at rest.
    if (Dot(target - current, next - target) > 0.0f) {
        velocity = {};
        return target;
    }
    // The time derivative of the position formula above, so it has to use the same drift and
    // decay.
    velocity = (velocity - drift * frequency) * decay;
    return next;
}

}  // namespace qv
