/*
 * Builds planes from points or from a normal, and measures points, rays, lines and segments
 * against them. The intersection methods project both the direction and the starting point onto
 * the normal and divide the remaining distance by the rate of approach. Near-parallel directions
 * are caught before that division and yield infinity.
 */
#include "engine/geometry/plane.h"

#include <limits>

#include "engine/geometry/ray.h"

namespace qv::geometry {

// The points must not lie on one line: the cross product would be zero and the normal NaN. The
// distance uses the finished normal, so it comes second.
SolidraPlane::SolidraPlane(const DVector3& point0, const DVector3& point1, const DVector3& point2) {
    const DVector3 cross = DVector3::Cross(point1 - point0, point2 - point0);
    planeNormal_ = cross * (1 / cross.Length());
    distanceToPlaneFromOrigin_ = DVector3::Dot(planeNormal_, point0);
}

// The distance counts along the unit normal and is not rescaled: normal (0,0,2) with distance 3 is
// the plane z = 3.
SolidraPlane::SolidraPlane(const DVector3& normal, double distance)
    : distanceToPlaneFromOrigin_(distance), planeNormal_(normal.GetNormal()) {}

SolidraPlane::SolidraPlane(const DVector3& normal, const DVector3& pointOnPlane)
    : distanceToPlaneFromOrigin_(DVector3::Dot(normal, pointOnPlane)), planeNormal_(normal.GetNormal()) {}

double SolidraPlane::GetDistanceFromPlane(const DVector3& position) const {
    return DVector3::Dot(planeNormal_, position) - distanceToPlaneFromOrigin_;
}

double SolidraPlane::GetDistanceToIntersection(const SolidraRay& ray, bool& inFront) const {
    const double s = DVector3::Dot(planeNormal_, ray.directionNormal);
    if (s > -TreatAsZero && s < TreatAsZero) {
        inFront = false;
        return std::numeric_limits<double>::infinity();
    }
    // Tells only that the ray runs against the normal, not that the plane lies ahead; the distance
    // is negative when it lies behind.
    inFront = s < 0;
    return (distanceToPlaneFromOrigin_ - DVector3::Dot(planeNormal_, ray.origin)) / s;
}

double SolidraPlane::GetDistanceToIntersection(const DVector3& pointOnLine, const DVector3& lineDirection) const {
    const double s = DVector3::Dot(planeNormal_, lineDirection);
    if (s > -TreatAsZero && s < TreatAsZero) return std::numeric_limits<double>::infinity();
    // Counted in multiples of lineDirection: from z = 5 along (0,0,-2), the plane z = 0 is at 2.5.
    return (distanceToPlaneFromOrigin_ - DVector3::Dot(planeNormal_, pointOnLine)) / s;
}

bool SolidraPlane::RayHitPlane(const SolidraRay& ray, double& distanceToHit, bool& hitFrontOfPlane) const {
    distanceToHit = std::numeric_limits<double>::infinity();
    hitFrontOfPlane = false;
    const double s = DVector3::Dot(planeNormal_, ray.directionNormal);
    if (s > -TreatAsZero && s < TreatAsZero) return false;
    hitFrontOfPlane = s < 0;
    const double e = distanceToPlaneFromOrigin_ - DVector3::Dot(planeNormal_, ray.origin);
    // The plane lies ahead when e and s have the same sign: from z = 5 straight down to z = 0, e =
    // -5 and s = -1 give 5. Otherwise distanceToHit stays infinite.
    if ((e < 0) != hitFrontOfPlane) return false;
    distanceToHit = e / s;
    return true;
}

bool SolidraPlane::LineHitPlane(const DVector3& start, const DVector3& end, DVector3& intersectionPosition) const {
    const double startDistance = GetDistanceFromPlane(start);
    const double endDistance = GetDistanceFromPlane(end);
    intersectionPosition = DVector3::PositiveInfinity();
    // Both ends strictly on one side, or a segment lying in the plane, cross it nowhere in particular.
    if ((startDistance < 0 && endDistance < 0) || (startDistance > 0 && endDistance > 0)) return false;
    const double span = startDistance - endDistance;
    if (span == 0) return false;
    // Distances of 3 and -1 give a span of 4, so the crossing is 0.75 of the way along.
    intersectionPosition = start + (end - start) * (startDistance / span);
    return true;
}

}  // namespace qv::geometry
