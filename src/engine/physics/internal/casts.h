#pragma once

#include "engine/math/ray.h"
#include "engine/physics/internal/shape.h"

namespace qv::physics::internal {

/// A straight path with a unit direction and a finite length.
struct Path {
    /// Nothing for a ray that cannot be cast.
    static std::optional<Path> From(const Ray& ray, float maxDistance);

    btVector3 At(float distance) const { return origin + direction * distance; }

    btVector3 origin;
    btVector3 direction;
    float length;
};

struct Impact {
    btVector3 point;
    btVector3 normal;
    float distance;
    bool startedInside = false;
};

/// Where a ray enters a shape. One that starts inside, or meets only the back of a triangle, hits nothing.
std::optional<Impact> CastRay(const Path& ray, const Placed& target);

/// Where a convex shape that starts at the path's origin first touches another.
std::optional<Impact> CastShape(const Shape& shape, const btMatrix3x3& rotation, const Path& path,
                                const Placed& target);

}  // namespace qv::physics::internal
