#pragma once

#include <span>
#include <string>

#include "engine/geometry/dvector3.h"
#include "engine/geometry/tolerances.h"

namespace qv::geometry {

/// The axis-aligned extent of a face or an object, for the quick rejections of face splitting.
class SolidraBound {
public:
    static constexpr double EqualityTolerance = kEqualityTolerance;

    SolidraBound() = default;
    SolidraBound(const DVector3& p1, const DVector3& p2, const DVector3& p3);
    /// Throws std::out_of_range for no positions.
    explicit SolidraBound(std::span<const DVector3> positions);

    /// Widens the bound to take in the position, axis by axis: a value above the maximum raises it, else one below
    /// the minimum lowers it.
    void CheckVertex(const DVector3& position);
    /// Whether the two extents meet, each widened by the tolerance.
    bool Overlap(const SolidraBound& other) const;
    /// "x: min .. max\ny: ..\nz: ..".
    std::string toString() const;

    double xMax = 0, xMin = 0, yMax = 0, yMin = 0, zMax = 0, zMin = 0;

private:
    void Start(const DVector3& position);
};

}  // namespace qv::geometry
