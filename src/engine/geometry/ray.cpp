/*
 * Tests a ray against a box by narrowing one interval of t axis by axis, with the reciprocals and
 * signs that the constructor works out once.
 */
#include "engine/geometry/ray.h"

namespace qv::geometry {

SolidraRay::SolidraRay(const DVector3& rayOrigin, const DVector3& direction, double minDistance, double maxDistance,
                       IntersectionType type)
    : origin(rayOrigin),
      directionNormal(direction),
      minDistanceToConsider(minDistance),
      maxDistanceToConsider(maxDistance),
      oneOverDirection(1 / direction),
      intersectionType(type) {
    for (int axis = 0; axis < 3; ++axis) sign[axis] = oneOverDirection[axis] < 0 ? Sign::negative : Sign::positive;
}

bool SolidraRay::Intersection(const AxisAlignedBoundingBox& bounds) const {
    const auto slab = [&](int axis, double& near, double& far) {
        // The sign picks the bound crossed first: with bounds 1 to 3, origin 4 and direction -2,
        // near is (3 - 4) · -0.5 = 0.5 and far is 1.5.
        const int s = static_cast<int>(sign[axis]);
        near = (bounds[s][axis] - origin[axis]) * oneOverDirection[axis];
        far = (bounds[1 - s][axis] - origin[axis]) * oneOverDirection[axis];
    };
    double tmin, tmax, tymin, tymax, tzmin, tzmax;
    slab(0, tmin, tmax);
    slab(1, tymin, tymax);
    if (tymin > tmax || tmin > tymax) return false;
    if (tymin > tmin) tmin = tymin;
    if (tymax < tmax) tmax = tymax;
    slab(2, tzmin, tzmax);
    if (tmax < tzmin || tmin > tzmax) return false;
    if (tzmin > tmin) tmin = tzmin;
    if (tzmax < tmax) tmax = tzmax;
    // Strict at both ends: a box first reached exactly at the maximum distance is missed.
    return tmin < maxDistanceToConsider && tmax > minDistanceToConsider;
}

}  // namespace qv::geometry
