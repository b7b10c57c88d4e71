/*
 * Checks, measures and combines axis-aligned boxes. Both unions and the intersection build their
 * result through the public constructor, so its check that min does not exceed max covers them
 * too. The corners do not change after that, which is what lets the volume and area be cached.
 */
#include "engine/geometry/axis_aligned_bounding_box.h"

#include <fmt/format.h>

#include <stdexcept>

namespace qv::geometry {

AxisAlignedBoundingBox::AxisAlignedBoundingBox(const DVector3& min, const DVector3& max) : minXYZ_(min), maxXYZ_(max) {
    if (max.x < min.x || max.y < min.y || max.z < min.z)
        throw std::invalid_argument("All values of min must be less than all values in max.");
}

// Seen from the centre, the quadrants are 0 (+x, +y), 1 (-x, +y), 2 (-x, -y) and 3 (+x, -y).
DVector3 AxisAlignedBoundingBox::GetBottomCorner(int quadrant) const {
    switch (quadrant) {
        case 0: return {maxXYZ_.x, maxXYZ_.y, minXYZ_.z};
        case 1: return {minXYZ_.x, maxXYZ_.y, minXYZ_.z};
        case 2: return {minXYZ_.x, minXYZ_.y, minXYZ_.z};
        case 3: return {maxXYZ_.x, minXYZ_.y, minXYZ_.z};
        default: return DVector3::Zero();
    }
}

double AxisAlignedBoundingBox::GetVolume() const {
    if (volumeCache_ == 0) volumeCache_ = (maxXYZ_.x - minXYZ_.x) * (maxXYZ_.y - minXYZ_.y) * (maxXYZ_.z - minXYZ_.z);
    return volumeCache_;
}

double AxisAlignedBoundingBox::GetSurfaceArea() const {
    if (surfaceAreaCache_ == 0) {
        const DVector3 d = maxXYZ_ - minXYZ_;
        // A box of size 2 by 3 by 4 gives 12 + 16 + 24 = 52.
        surfaceAreaCache_ = 2 * d.x * d.y + 2 * d.x * d.z + 2 * d.z * d.y;
    }
    return surfaceAreaCache_;
}

const DVector3& AxisAlignedBoundingBox::operator[](int index) const {
    if (index == 0) return minXYZ_;
    if (index == 1) return maxXYZ_;
    throw std::out_of_range("box corner index");
}

AxisAlignedBoundingBox AxisAlignedBoundingBox::Union(const AxisAlignedBoundingBox& a, const AxisAlignedBoundingBox& b) {
    return {DVector3::ComponentMin(a.minXYZ_, b.minXYZ_), DVector3::ComponentMax(a.maxXYZ_, b.maxXYZ_)};
}

AxisAlignedBoundingBox AxisAlignedBoundingBox::Intersection(const AxisAlignedBoundingBox& a,
                                                            const AxisAlignedBoundingBox& b) {
    const DVector3 min = DVector3::ComponentMax(a.minXYZ_, b.minXYZ_);
    // Raising max to at least min keeps the constructor from throwing for disjoint boxes. For x
    // ranges 0..1 and 3..5, min is 3 and the smaller maximum is 1, so the result is 3..3.
    return {min, DVector3::ComponentMax(min, DVector3::ComponentMin(a.maxXYZ_, b.maxXYZ_))};
}

AxisAlignedBoundingBox AxisAlignedBoundingBox::Union(const AxisAlignedBoundingBox& box, const DVector3& point) {
    return {DVector3::ComponentMin(box.minXYZ_, point), DVector3::ComponentMax(box.maxXYZ_, point)};
}

void AxisAlignedBoundingBox::Clamp(DVector3& position) const {
    for (int axis = 0; axis < 3; ++axis) {
        if (position[axis] < minXYZ_[axis])
            position.Set(axis, minXYZ_[axis]);
        else if (position[axis] > maxXYZ_[axis])
            position.Set(axis, maxXYZ_[axis]);
    }
}

bool AxisAlignedBoundingBox::Contains(const AxisAlignedBoundingBox& other) const {
    // The comparisons are strict, so shared faces count as contained and a box contains itself.
    for (int axis = 0; axis < 3; ++axis)
        if (minXYZ_[axis] > other.minXYZ_[axis] || maxXYZ_[axis] < other.maxXYZ_[axis]) return false;
    return true;
}

std::string AxisAlignedBoundingBox::ToString() const {
    return fmt::format("min {} - max {}", minXYZ_.ToString(), maxXYZ_.ToString());
}

}  // namespace qv::geometry
