#pragma once

#include "engine/math/vector3.h"

namespace qv {

/// A rotation; the identity by default. Angles are in degrees, and positive ones turn clockwise when looking down the
/// axis toward the origin.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}

    static constexpr Quaternion Identity() { return {}; }

    /// Turns about z, then x, then y.
    static Quaternion Euler(Vector3 degrees);
    static Quaternion Euler(float x, float y, float z) { return Euler({x, y, z}); }

    /// The identity for a zero axis.
    static Quaternion AngleAxis(float degrees, Vector3 axis);

    /// Points z along `forward` and y as near to `up` as it can. The identity for a zero `forward`; the shortest turn
    /// when `up` is zero or parallel to it.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());

    /// The shortest turn between two directions: the identity if either is zero, some half turn if they are opposite.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

    /// Exact; see Approximately for the tolerant comparison.
    constexpr bool operator==(const Quaternion&) const = default;

    /// Applies `q` first, then this.
    constexpr Quaternion operator*(Quaternion q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    constexpr Quaternion& operator*=(Quaternion q) { return *this = *this * q; }

    constexpr Vector3 operator*(Vector3 v) const {
        const Vector3 axis{x, y, z};
        const Vector3 twice = Vector3::Cross(axis, v) * 2.0f;
        return v + twice * w + Vector3::Cross(axis, twice);
    }

    /// The opposite rotation of a unit quaternion.
    constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }

    /// The identity when the length is zero or not finite.
    Quaternion Normalized() const;

    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }

    /// The inverse of Euler, each angle in [0, 360). Looking straight up or down, z is 0.
    Vector3 EulerAngles() const;

    /// An angle in [0, 360] and a unit axis, which is x for the identity.
    void ToAngleAxis(float& degrees, Vector3& axis) const;

    static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    /// The shortest turn between two rotations, in [0, 180].
    static float Angle(Quaternion a, Quaternion b);

    /// Normalised linear interpolation the short way round; `t` is clamped.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);

    /// Constant-rate interpolation the short way round.
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
};

/// The dot product is within 1e-6 of 1 (about 0.16 degrees), so a quaternion differs from its negation.
constexpr bool Approximately(Quaternion a, Quaternion b) {
    return Quaternion::Dot(a, b) > 1.0f - 1e-6f;
}

}  // namespace qv
