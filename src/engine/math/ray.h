#pragma once

#include "engine/math/vector3.h"

namespace qv {

struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::Forward();  ///< A unit vector, or zero if the ray was made from a zero one.

    constexpr Ray() = default;
    Ray(Vector3 start, Vector3 towards) : origin(start), direction(towards.Normalized()) {}

    constexpr bool operator==(const Ray&) const = default;

    constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace qv
