/*
 * Gives two-component float vectors their arithmetic, products and interpolation, and adds a plain
 * integer pair. The operations return new values, and only the compound assignments and the
 * mutable index change a vector in place. Normalized and Approximately share kVectorEpsilon, so
 * the same length decides both when a vector has a direction and when two vectors count as equal.
 */
#pragma once

#include "engine/math/scalar.h"

namespace qv {

/// Vectors shorter than this have no direction, and vectors nearer than this are approximately equal.
inline constexpr float kVectorEpsilon = 1e-5f;

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

    static constexpr Vector2 Zero() { return {}; }
    static constexpr Vector2 One() { return {1, 1}; }

    // Any axis other than 0 selects y.
    constexpr float& operator[](int axis) { return axis == 0 ? x : y; }
    constexpr float operator[](int axis) const { return axis == 0 ? x : y; }

    /// Exact; see Approximately for the tolerant comparison.
    constexpr bool operator==(const Vector2&) const = default;

    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator+(Vector2 v) const { return {x + v.x, y + v.y}; }
    constexpr Vector2 operator-(Vector2 v) const { return {x - v.x, y - v.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 v) { return *this = *this + v; }
    constexpr Vector2& operator-=(Vector2 v) { return *this = *this - v; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
    constexpr Vector2& operator/=(float s) { return *this = *this / s; }

    // Needs no square root, so length comparisons can use it against a squared limit.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y); }

    /// Zero when the vector is too short to have a direction.
    Vector2 Normalized() const {
        const float length = Magnitude();
        // The test is also false for a NaN length, which therefore gives zero too.
        return length > kVectorEpsilon ? *this / length : Vector2{};
    }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }

    /// The per-axis product.
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // Picks each axis separately, so the result may be neither input: (1, 5) and (3, 2) give (1,
    // 2).
    static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y}; }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y}; }
    // A `t` outside [0, 1] extrapolates: from (0, 0) to (10, 0), 1.5 gives (15, 0).
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
};

constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

/// The squared distance is below 1e-10.
constexpr bool Approximately(Vector2 a, Vector2 b) {
    // Offsets of 3e-6 and 4e-6 make a squared distance of 2.5e-11, which passes. A NaN component
    // makes the comparison false.
    return (a - b).SqrMagnitude() < kVectorEpsilon * kVectorEpsilon;
}

struct Vector2Int {
    int32_t x = 0, y = 0;

    constexpr bool operator==(const Vector2Int&) const = default;
};

}  // namespace qv
