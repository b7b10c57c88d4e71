#pragma once

#include "engine/math/vector2.h"

namespace qv {

/// A point or direction in left-handed space: x right, y up, z forward.
struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    static constexpr Vector3 Zero() { return {}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }

    constexpr float& operator[](int axis) { return axis == 0 ? x : (axis == 1 ? y : z); }
    constexpr float operator[](int axis) const { return axis == 0 ? x : (axis == 1 ? y : z); }

    /// Exact; see Approximately for the tolerant comparison.
    constexpr bool operator==(const Vector3&) const = default;

    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator+(Vector3 v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr Vector3 operator-(Vector3 v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 v) { return *this = *this + v; }
    constexpr Vector3& operator-=(Vector3 v) { return *this = *this - v; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr Vector3& operator/=(float s) { return *this = *this / s; }

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    /// Zero when the vector is too short to have a direction.
    Vector3 Normalized() const {
        const float length = Magnitude();
        return length > kVectorEpsilon ? *this / length : Vector3{};
    }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }

    /// The per-axis product.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Abs(Vector3 v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

    /// Mirrors `v` in the plane with the given unit normal.
    static constexpr Vector3 Reflect(Vector3 v, Vector3 normal) { return v - normal * (2.0f * Dot(v, normal)); }

    /// Turns the direction at a constant rate and interpolates the length; `t` is clamped.
    static Vector3 Slerp(Vector3 a, Vector3 b, float t);

    /// The part of `v` along `direction`, which need not be a unit vector; zero for a zero direction.
    static Vector3 Project(Vector3 v, Vector3 direction);
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 normal) { return v - Project(v, normal); }

    /// Some unit vector at right angles to `v`.
    static Vector3 Perpendicular(Vector3 v);

    /// In [0, 180] degrees; 0 when either is zero.
    static float Angle(Vector3 from, Vector3 to);

    /// Angle, negative when the turn is against the sense of a positive rotation about `axis`.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);

    static Vector3 ClampMagnitude(Vector3 v, float maxLength);
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);

    /// See the scalar SmoothDamp.
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                              float maxSpeed = kInfinity);
};

constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

/// The squared distance is below 1e-10.
constexpr bool Approximately(Vector3 a, Vector3 b) {
    return (a - b).SqrMagnitude() < kVectorEpsilon * kVectorEpsilon;
}

struct Vector3Int {
    int32_t x = 0, y = 0, z = 0;

    constexpr bool operator==(const Vector3Int&) const = default;
};

}  // namespace qv
