#pragma once

#include <span>
#include <vector>

#include "engine/physics/internal/bullet_math.h"

namespace qv::physics::internal {

/// How a solid's volume is spread.
struct Solid {
    float volume = 0;
    btVector3 centroid = Splat(0);
    btMatrix3x3 covariance = btMatrix3x3::getIdentity();  ///< The mean of r·rᵀ, with r measured from the centroid.
};

/// a·bᵀ
inline btMatrix3x3 Outer(const btVector3& a, const btVector3& b) {
    return {b * a.x(), b * a.y(), b * a.z()};
}

/// A convex polyhedron. It always has a volume: flat input is thickened a little.
struct Hull {
    struct Face {
        btVector3 normal;  ///< Outward.
        float offset;      ///< Of its plane from the origin.
        std::vector<int> corners;
    };

    static Hull Around(std::span<const Vector3> points);

    std::vector<btVector3> vertices;
    std::vector<Face> faces;
    Solid solid;
};

}  // namespace qv::physics::internal
