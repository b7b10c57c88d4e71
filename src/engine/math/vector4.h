/*
 * Gives four-component float vectors arithmetic, a dot product and interpolation, treating w
 * exactly like the other three components. Lengths, comparisons and blends therefore all include
 * w. A Vector3 enters through the constructor that appends w and leaves through Xyz.
 */
#pragma once

#include "engine/math/vector3.h"

namespace qv {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr Vector4() = default;
    constexpr Vector4(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}
    constexpr Vector4(Vector3 v, float wValue) : x(v.x), y(v.y), z(v.z), w(wValue) {}

    static constexpr Vector4 Zero() { return {}; }
    static constexpr Vector4 One() { return {1, 1, 1, 1}; }

    // Any axis other than 0, 1 or 2 selects w.
    constexpr float& operator[](int axis) { return axis == 0 ? x : (axis == 1 ? y : (axis == 2 ? z : w)); }
    constexpr float operator[](int axis) const { return axis == 0 ? x : (axis == 1 ? y : (axis == 2 ? z : w)); }

    /// Exact; see Approximately for the tolerant comparison.
    constexpr bool operator==(const Vector4&) const = default;

    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator+(Vector4 v) const { return {x + v.x, y + v.y, z + v.z, w + v.w}; }
    constexpr Vector4 operator-(Vector4 v) const { return {x - v.x, y - v.y, z - v.z, w - v.w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    // Divides w as well, so dividing (2, 4, 6, 2) by 2 gives (1, 2, 3, 1).
    constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }

    // Drops w without dividing by it: (2, 4, 6, 2) gives (2, 4, 6).
    constexpr Vector3 Xyz() const { return {x, y, z}; }
    constexpr float SqrMagnitude() const { return Dot(*this, *this); }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }

    static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // `t` is not limited here, so values outside [0, 1] extrapolate, in w too.
    static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) { return a + (b - a) * t; }
    static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
};

constexpr Vector4 operator*(float s, Vector4 v) {
    return v * s;
}

/// The squared distance is below 1e-10.
constexpr bool Approximately(Vector4 a, Vector4 b) {
    // Vectors that differ only in w by 1e-4 are not equal, since 1e-8 is above the limit.
    return (a - b).SqrMagnitude() < kVectorEpsilon * kVectorEpsilon;
}

}  // namespace qv
