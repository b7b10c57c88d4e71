#pragma once

#include "engine/math/vector2.h"

namespace qv {

/// An axis-aligned rectangle, given by its minimum corner and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    static constexpr Rect FromMinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    constexpr bool operator==(const Rect&) const = default;

    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return Min() + Size() * 0.5f; }

    /// The minimum edges count as inside, the maximum edges do not.
    constexpr bool Contains(Vector2 point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }

    /// Rectangles that only touch do not overlap.
    constexpr bool Overlaps(const Rect& other) const {
        return other.Max().x > x && other.x < Max().x && other.Max().y > y && other.y < Max().y;
    }
};

}  // namespace qv
