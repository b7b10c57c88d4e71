#pragma once

#include "engine/geometry/dvector3.h"

namespace qv::geometry {

class SolidraRay;

/// The plane normal · p = d with a unit normal.
class SolidraPlane {
public:
    /// Directions closer than this to parallel miss the plane.
    static constexpr double TreatAsZero = 1e-9;

    SolidraPlane() = default;
    /// Through three points, facing along (point1 - point0) × (point2 - point0).
    SolidraPlane(const DVector3& point0, const DVector3& point1, const DVector3& point2);
    SolidraPlane(const DVector3& normal, double distance);
    /// `d` is taken from the normal as given, before it is made unit length.
    SolidraPlane(const DVector3& normal, const DVector3& pointOnPlane);

    const DVector3& Normal() const { return planeNormal_; }
    double Distance() const { return distanceToPlaneFromOrigin_; }

    /// Signed: positive on the side the normal points to.
    double GetDistanceFromPlane(const DVector3& position) const;
    /// Along the ray's direction to the plane; +infinity when parallel. `inFront` is true when the ray meets the
    /// plane's front.
    double GetDistanceToIntersection(const SolidraRay& ray, bool& inFront) const;
    double GetDistanceToIntersection(const DVector3& pointOnLine, const DVector3& lineDirection) const;
    /// False when the ray is parallel or points away from the plane.
    bool RayHitPlane(const SolidraRay& ray, double& distanceToHit, bool& hitFrontOfPlane) const;
    /// Whether the segment crosses the plane; `intersectionPosition` is the crossing or PositiveInfinity.
    bool LineHitPlane(const DVector3& start, const DVector3& end, DVector3& intersectionPosition) const;

private:
    double distanceToPlaneFromOrigin_ = 0;
    DVector3 planeNormal_;
};

}  // namespace qv::geometry
