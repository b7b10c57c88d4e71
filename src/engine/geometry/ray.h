#pragma once

#include <array>

#include "engine/geometry/axis_aligned_bounding_box.h"

namespace qv::geometry {

/// Which faces a ray may hit; stored for callers, not used by the modeller.
enum class IntersectionType : int32_t { None = 0, FrontFace = 1, BackFace = 2, Both = 3 };

/// Whether a direction component is negative, which picks the slab a ray enters first.
enum class Sign : int32_t { positive = 0, negative = 1 };

/// A ray with its reciprocal direction, for box tests.
class SolidraRay {
public:
    /// Kept for callers that offset a hit along a surface.
    static constexpr double sameSurfaceOffset = 1e-5;

    SolidraRay(const DVector3& rayOrigin, const DVector3& direction, double minDistance, double maxDistance,
               IntersectionType type);
    SolidraRay(const SolidraRay&) = default;

    /// The slab test: whether the ray passes the box between its minimum and maximum distance.
    bool Intersection(const AxisAlignedBoundingBox& bounds) const;

    DVector3 origin;
    DVector3 directionNormal;  ///< Stored as given, not made unit length.
    double minDistanceToConsider = 0;
    double maxDistanceToConsider = 0;
    DVector3 oneOverDirection;
    bool isShadowRay = false;
    IntersectionType intersectionType = IntersectionType::None;
    std::array<Sign, 3> sign{};
};

}  // namespace qv::geometry
