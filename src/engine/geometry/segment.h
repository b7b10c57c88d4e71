#pragma once

#include "engine/geometry/line.h"
#include "engine/geometry/vertex.h"

namespace qv::geometry {

class SolidraFace;

/// The stretch of the line where two face planes meet that one of the faces covers: its ends as signed distances
/// along the line, and the kind of face feature that each end and the inside lie on. Always runs from the smaller
/// to the larger distance once built.
class Segment {
public:
    /// Feature kinds.
    static constexpr int32_t VERTEX = 1;  ///< At a corner of the face.
    static constexpr int32_t FACE = 2;    ///< Through the face's interior.
    static constexpr int32_t EDGE = 3;    ///< Along an edge.
    static constexpr double TOL = kEqualityTolerance;

    /// `sign1`-`sign3` are 1, -1 or 0 for corners above, below or on the other face's plane.
    Segment(const SolidraLine& line, SolidraFace& face, int sign1, int sign2, int sign3);
    /// No line and no ends; it takes none either.
    Segment() = default;

    /// Sets the next end at a corner of the face; false once both ends are set.
    bool SetVertex(SolidraVertex& vertex);
    /// Sets the next end where the line crosses the edge from `vertex1` to `vertex2`; false once both are set.
    bool SetEdge(SolidraVertex& vertex1, SolidraVertex& vertex2);
    /// Exchanges the start and the end: distance, kind, vertex and position.
    void SwapEnds();

    /// Whether the two stretches overlap by more than the tolerance.
    bool Intersect(const Segment& segment) const;

    SolidraVertex* GetStartVertex() const { return startVertex_; }
    SolidraVertex* GetEndVertex() const { return endVertex_; }
    double StartDist() const { return startDist_; }
    void StartDist(double distance) { startDist_ = distance; }
    double GetEndDistance() const { return endDist_; }
    int32_t GetStartType() const { return startType_; }
    int32_t GetIntermediateType() const { return middleType_; }
    int32_t GetEndType() const { return endType_; }
    int32_t GetNumEndsSet() const { return index_; }
    const DVector3& GetStartPosition() const { return startPos_; }
    const DVector3& GetEndPosition() const { return endPos_; }

private:
    const SolidraLine* line_ = nullptr;
    int32_t index_ = 0;
    double startDist_ = 0;
    double endDist_ = 0;
    int32_t startType_ = 0;
    int32_t middleType_ = 0;
    int32_t endType_ = 0;
    SolidraVertex* startVertex_ = nullptr;
    SolidraVertex* endVertex_ = nullptr;
    DVector3 startPos_;
    DVector3 endPos_;
};

}  // namespace qv::geometry
