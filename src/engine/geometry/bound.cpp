/*
 * Grows an axis-aligned extent from positions and tests two extents for contact. Both constructors
 * call Start before CheckVertex, since widening needs a real position to begin from.
 */
#include "engine/geometry/bound.h"

#include <fmt/format.h>

#include <stdexcept>

namespace qv::geometry {

SolidraBound::SolidraBound(const DVector3& p1, const DVector3& p2, const DVector3& p3) {
    Start(p1);
    CheckVertex(p2);
    CheckVertex(p3);
}

SolidraBound::SolidraBound(std::span<const DVector3> positions) {
    if (positions.empty()) throw std::out_of_range("a bound needs a position");
    Start(positions[0]);
    for (const DVector3& position : positions.subspan(1)) CheckVertex(position);
}

void SolidraBound::Start(const DVector3& position) {
    // Both ends start at the first position; widening from the default zeros would always take in
    // the origin.
    xMax = xMin = position.x;
    yMax = yMin = position.y;
    zMax = zMin = position.z;
}

void SolidraBound::CheckVertex(const DVector3& position) {
    const auto widen = [](double value, double& max, double& min) {
        if (value > max)
            max = value;
        else if (value < min)
            min = value;
    };
    widen(position.x, xMax, xMin);
    widen(position.y, yMax, yMin);
    widen(position.z, zMax, zMin);
}

bool SolidraBound::Overlap(const SolidraBound& other) const {
    // The boxes are apart if a gap on one axis exceeds the tolerance, so touching boxes, and those
    // with a gap no larger than it, overlap.
    const double t = EqualityTolerance;
    return !(xMin > other.xMax + t || xMax < other.xMin - t || yMin > other.yMax + t || yMax < other.yMin - t ||
             zMin > other.zMax + t || zMax < other.zMin - t);
}

std::string SolidraBound::toString() const {
    return fmt::format("x: {} .. {}\ny: {} .. {}\nz: {} .. {}", xMin, xMax, yMin, yMax, zMin, zMax);
}

}  // namespace qv::geometry
