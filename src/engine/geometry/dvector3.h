#pragma once

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "engine/math/vector3.h"

namespace qv::geometry {

/// A point or direction in double precision, the number type of the solid modeller.
struct DVector3 {
    double x = 0, y = 0, z = 0;

    constexpr DVector3() = default;
    constexpr DVector3(double xValue, double yValue, double zValue) : x(xValue), y(yValue), z(zValue) {}
    explicit constexpr DVector3(const std::array<double, 3>& xyz) : x(xyz[0]), y(xyz[1]), z(xyz[2]) {}
    /// Widens each component.
    explicit constexpr DVector3(Vector3 v) : x(v.x), y(v.y), z(v.z) {}

    static constexpr DVector3 UnitX() { return {1, 0, 0}; }
    static constexpr DVector3 UnitY() { return {0, 1, 0}; }
    static constexpr DVector3 UnitZ() { return {0, 0, 1}; }
    static constexpr DVector3 Zero() { return {}; }
    static constexpr DVector3 One() { return {1, 1, 1}; }
    /// What a line that misses a plane meets it at.
    static DVector3 PositiveInfinity();
    static DVector3 NegativeInfinity();
    /// Bytes of one vector.
    static constexpr int32_t SizeInBytes = 24;

    /// 0 for an index other than 0, 1 or 2.
    constexpr double operator[](int index) const { return index == 0 ? x : index == 1 ? y : index == 2 ? z : 0; }
    /// Throws std::logic_error for an index other than 0, 1 or 2.
    void Set(int index, double value);

    double Length() const { return std::sqrt(LengthSquared()); }
    constexpr double LengthSquared() const { return x * x + y * y + z * z; }
    /// Each component times 1 / Length: not a number for the zero vector.
    DVector3 GetNormal() const { return *this * (1 / Length()); }
    /// Makes the vector unit length in place, as GetNormal.
    void Normalize() { *this = GetNormal(); }
    static DVector3 Normalize(const DVector3& v) { return v.GetNormal(); }
    constexpr std::array<double, 3> ToArray() const { return {x, y, z}; }

    static constexpr DVector3 Add(const DVector3& a, const DVector3& b) { return a + b; }
    static constexpr DVector3 Subtract(const DVector3& a, const DVector3& b) { return a - b; }
    static constexpr DVector3 Multiply(const DVector3& v, double scale) { return v * scale; }
    static constexpr DVector3 Multiply(const DVector3& a, const DVector3& b) { return a * b; }
    static constexpr DVector3 Divide(const DVector3& v, double divisor) { return v / divisor; }
    static constexpr DVector3 Divide(const DVector3& a, const DVector3& b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }

    /// Per component; on a tie the second argument's value.
    static constexpr DVector3 ComponentMin(const DVector3& a, const DVector3& b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr DVector3 ComponentMax(const DVector3& a, const DVector3& b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
    static double ComponentMin(const DVector3& v);
    static double ComponentMax(const DVector3& v);
    /// The shorter vector; the second when they are equally long.
    static constexpr DVector3 Min(const DVector3& a, const DVector3& b) {
        return a.LengthSquared() < b.LengthSquared() ? a : b;
    }
    /// The longer vector; the first when they are equally long.
    static constexpr DVector3 Max(const DVector3& a, const DVector3& b) {
        return a.LengthSquared() < b.LengthSquared() ? b : a;
    }
    static constexpr DVector3 Clamp(const DVector3& v, const DVector3& min, const DVector3& max) {
        const auto clamp = [](double c, double lo, double hi) { return c < lo ? lo : c > hi ? hi : c; };
        return {clamp(v.x, min.x, max.x), clamp(v.y, min.y, max.y), clamp(v.z, min.z, max.z)};
    }

    static constexpr double Dot(const DVector3& a, const DVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr DVector3 Cross(const DVector3& l, const DVector3& r) {
        return {l.y * r.z - l.z * r.y, l.z * r.x - l.x * r.z, l.x * r.y - l.y * r.x};
    }
    /// The three points lie on one line: the cross product of their spans is shorter than `epsilon`.
    static bool Collinear(const DVector3& a, const DVector3& b, const DVector3& c, double epsilon);
    /// The cross product of the two points, moved off the origin's line first when they lie on one with it.
    static DVector3 GetPerpendicular(DVector3 a, DVector3 b);
    /// `blend` is not clamped.
    static constexpr DVector3 Lerp(const DVector3& a, const DVector3& b, double blend) { return a + (b - a) * blend; }
    static constexpr DVector3 BaryCentric(const DVector3& a, const DVector3& b, const DVector3& c, double u, double v) {
        return a + (b - a) * u + (c - a) * v;
    }
    /// In radians.
    static double CalculateAngle(const DVector3& first, const DVector3& second);

    constexpr DVector3 operator-() const { return {-x, -y, -z}; }
    constexpr DVector3 operator+(const DVector3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr DVector3 operator-(const DVector3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr DVector3 operator*(double s) const { return {x * s, y * s, z * s}; }
    constexpr DVector3 operator*(const DVector3& v) const { return {x * v.x, y * v.y, z * v.z}; }
    /// Multiplies by the reciprocal, formed once.
    constexpr DVector3 operator/(double divisor) const {
        const double scale = 1 / divisor;
        return {x * scale, y * scale, z * scale};
    }
    /// Exact.
    constexpr bool operator==(const DVector3&) const = default;

    /// Each component strictly within `tolerance` of the other's.
    constexpr bool Equals(const DVector3& other, double tolerance) const {
        return other.x - tolerance < x && x < other.x + tolerance && other.y - tolerance < y &&
               y < other.y + tolerance && other.z - tolerance < z && z < other.z + tolerance;
    }

    size_t Hash() const;
    /// "[x, y, z]".
    std::string ToString() const;

    /// Widens every vector.
    static std::vector<DVector3> FromVectors(std::span<const Vector3> vectors);
};

constexpr DVector3 operator*(double s, const DVector3& v) {
    return v * s;
}
constexpr DVector3 operator/(double n, const DVector3& v) {
    return {n / v.x, n / v.y, n / v.z};
}

}  // namespace qv::geometry
