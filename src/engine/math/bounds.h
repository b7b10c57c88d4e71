#pragma once

#include <array>
#include <optional>

#include "engine/math/vector3.h"

namespace qv {

struct Matrix4x4;
struct Ray;

/// An axis-aligned box.
struct Bounds {
    Vector3 center;
    Vector3 extents;  ///< Half the size.

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 middle, Vector3 size) : center(middle), extents(size * 0.5f) {}

    static constexpr Bounds FromMinMax(Vector3 min, Vector3 max) { return {(min + max) * 0.5f, max - min}; }

    constexpr bool operator==(const Bounds&) const = default;

    constexpr Vector3 Size() const { return extents * 2.0f; }
    constexpr Vector3 Min() const { return center - extents; }
    constexpr Vector3 Max() const { return center + extents; }

    /// Grows the box to hold the point or box.
    constexpr void Encapsulate(Vector3 point) {
        *this = FromMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point));
    }
    constexpr void Encapsulate(const Bounds& other) {
        *this = FromMinMax(Vector3::Min(Min(), other.Min()), Vector3::Max(Max(), other.Max()));
    }

    /// Adds `amount` to the size along each axis.
    constexpr void Expand(float amount) { extents += Vector3::One() * (amount * 0.5f); }

    constexpr Vector3 ClosestPoint(Vector3 point) const { return Vector3::Min(Vector3::Max(point, Min()), Max()); }

    /// The surface counts as inside.
    constexpr bool Contains(Vector3 point) const { return ClosestPoint(point) == point; }
    bool Intersects(const Bounds& other) const;

    /// The distance at which the ray enters the box; 0 if it starts inside.
    std::optional<float> IntersectRay(const Ray& ray) const;

    /// Bits 0, 1 and 2 of the index choose the maximum along x, y and z.
    std::array<Vector3, 8> Corners() const;

    /// The smallest axis-aligned box around this one after an affine transform.
    Bounds Transformed(const Matrix4x4& transform) const;
};

}  // namespace qv
