#pragma once

#include <cstdint>
#include <string>

#include "engine/geometry/dvector3.h"
#include "engine/geometry/tolerances.h"

namespace qv::geometry {

class SolidraFace;
class SolidraPlane;

/// The draws that nudge a classification ray off a plane it runs along. Every operation starts from the same seed,
/// so every peer that carries out an operation draws the same numbers and builds the same mesh.
class PerturbationRandom {
public:
    static constexpr uint64_t kOperationSeed = 0x5157'4f4c'4944'5241ull;

    explicit PerturbationRandom(uint64_t seed = kOperationSeed) : state_(seed) {}

    /// In [0, 1), from the top 53 bits of a 64-bit mix of the state.
    double NextDouble();

private:
    uint64_t state_;
};

/// An infinite line through `startPoint`; its direction is not made unit length.
class SolidraLine {
public:
    static constexpr double EqualityTolerance = kEqualityTolerance;

    SolidraLine() = default;
    SolidraLine(const DVector3& direction, const DVector3& point) : startPoint_(point), direction_(direction) {}
    /// Where the planes of the two faces meet; through the origin when they are parallel.
    SolidraLine(SolidraFace& face1, SolidraFace& face2);

    const DVector3& Direction() const { return direction_; }
    void SetDirection(const DVector3& direction) { direction_ = direction; }
    const DVector3& GetPoint() const { return startPoint_; }
    void SetPoint(const DVector3& point) { startPoint_ = point; }
    SolidraLine Clone() const { return *this; }

    /// The start point when the line lies in the plane, PositiveInfinity when it is parallel to it.
    DVector3 ComputePlaneIntersection(const SolidraPlane& plane) const;
    /// Zero when the lines are parallel in every axis pair.
    DVector3 ComputeLineIntersection(const SolidraLine& other) const;
    /// Signed distance from the start point, negative behind it.
    double ComputePointToPointDistance(const DVector3& otherPoint) const;
    /// Adds less than 1e-5 to each component, drawn x, y, z in that order.
    void PerturbDirection(PerturbationRandom& random);
    static double Random(PerturbationRandom& random) { return random.NextDouble(); }

    /// "Direction: [..]\nPoint: [..]".
    std::string toString() const;

private:
    DVector3 startPoint_;
    DVector3 direction_;
};

}  // namespace qv::geometry
