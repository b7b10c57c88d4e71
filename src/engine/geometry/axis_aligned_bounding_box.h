#pragma once

#include <string>

#include "engine/geometry/dvector3.h"

namespace qv::geometry {

/// An immutable axis-aligned box in double precision, with its volume and area cached on first use.
class AxisAlignedBoundingBox {
public:
    /// Throws std::invalid_argument when max lies below min on any axis; equal is allowed.
    AxisAlignedBoundingBox(const DVector3& min, const DVector3& max);

    const DVector3& Min() const { return minXYZ_; }
    const DVector3& Max() const { return maxXYZ_; }
    DVector3 Size() const { return maxXYZ_ - minXYZ_; }
    double XSize() const { return maxXYZ_.x - minXYZ_.x; }
    double YSize() const { return maxXYZ_.y - minXYZ_.y; }
    double ZSize() const { return maxXYZ_.z - minXYZ_.z; }
    /// A corner on the bottom (minimum z) face, counted round from (max x, max y); Zero for an index outside 0-3.
    DVector3 GetBottomCorner(int quadrant) const;
    DVector3 Center() const { return (minXYZ_ + maxXYZ_) / 2; }
    DVector3 GetCenter() const { return (minXYZ_ + maxXYZ_) * 0.5; }
    double GetCenterX() const { return (minXYZ_.x + maxXYZ_.x) * 0.5; }
    /// The relative cost of testing a ray against a box.
    static constexpr double GetIntersectCost() { return 132; }
    double GetVolume() const;
    double GetSurfaceArea() const;
    /// 0 is the minimum, 1 the maximum corner; throws std::out_of_range otherwise.
    const DVector3& operator[](int index) const;

    static AxisAlignedBoundingBox Union(const AxisAlignedBoundingBox& a, const AxisAlignedBoundingBox& b);
    /// Disjoint boxes give a flat box rather than a failure.
    static AxisAlignedBoundingBox Intersection(const AxisAlignedBoundingBox& a, const AxisAlignedBoundingBox& b);
    static AxisAlignedBoundingBox Union(const AxisAlignedBoundingBox& box, const DVector3& point);
    AxisAlignedBoundingBox operator+(const AxisAlignedBoundingBox& other) const { return Union(*this, other); }

    /// Moves the position into the box, axis by axis.
    void Clamp(DVector3& position) const;
    bool Contains(const AxisAlignedBoundingBox& other) const;
    /// "min [..] - max [..]".
    std::string ToString() const;

private:
    DVector3 minXYZ_;
    DVector3 maxXYZ_;
    // 0 means not computed yet, so a flat box computes again on every call.
    mutable double volumeCache_ = 0;
    mutable double surfaceAreaCache_ = 0;
};

/// Three vertex indices of one triangle.
struct Triangle {
    int32_t v0 = 0, v1 = 0, v2 = 0;

    constexpr Triangle(int32_t p0, int32_t p1, int32_t p2) : v0(p0), v1(p1), v2(p2) {}
};

}  // namespace qv::geometry
