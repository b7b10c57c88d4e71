/*
 * Finds the stretch of a line that a triangle covers, from the sides of a plane its corners lie
 * on. The constructor sets two ends through SetVertex and SetEdge, which keep them ordered by
 * distance along the line. Intersect then compares two such stretches, which only means something
 * when both were measured on the same line.
 */
#include "engine/geometry/segment.h"

#include <utility>

#include "engine/geometry/face.h"

namespace qv::geometry {

// Only the line's address is kept, so the line must outlive the segment. Signs are compared with
// exactly -1, 0 and 1.
Segment::Segment(const SolidraLine& line, SolidraFace& face, int sign1, int sign2, int sign3) : line_(&line) {
    // A corner alone on the plane is both ends.
    if (sign1 == 0) {
        SetVertex(*face.v1);
        if (sign2 == sign3) SetVertex(*face.v1);
    }
    if (sign2 == 0) {
        SetVertex(*face.v2);
        if (sign1 == sign3) SetVertex(*face.v2);
    }
    if (sign3 == 0) {
        SetVertex(*face.v3);
        if (sign1 == sign2) SetVertex(*face.v3);
    }
    // Signs 0, 1, -1 have set v1 alone, and the crossed edge v2-v3 gives the other end; 1, -1, -1
    // takes both ends from edges.
    if (GetNumEndsSet() != 2) {
        if ((sign1 == 1 && sign2 == -1) || (sign1 == -1 && sign2 == 1)) SetEdge(*face.v1, *face.v2);
        if ((sign2 == 1 && sign3 == -1) || (sign2 == -1 && sign3 == 1)) SetEdge(*face.v2, *face.v3);
        if ((sign3 == 1 && sign1 == -1) || (sign3 == -1 && sign1 == 1)) SetEdge(*face.v3, *face.v1);
    }
}

bool Segment::Intersect(const Segment& segment) const {
    // The overlap must reach TOL, so stretches 0 to 2 and 2 to 3, which merely touch, do not
    // intersect.
    return endDist_ >= segment.startDist_ + TOL && segment.endDist_ >= startDist_ + TOL;
}

bool Segment::SetVertex(SolidraVertex& vertex) {
    if (!line_) return false;
    if (index_ == 0) {
        startVertex_ = &vertex;
        startType_ = VERTEX;
        startDist_ = line_->ComputePointToPointDistance(vertex.Position);
        startPos_ = vertex.Position;
        ++index_;
        return true;
    }
    if (index_ == 1) {
        endVertex_ = &vertex;
        endType_ = VERTEX;
        endDist_ = line_->ComputePointToPointDistance(vertex.Position);
        endPos_ = vertex.Position;
        ++index_;
        if (startVertex_->Equals(*endVertex_))
            middleType_ = VERTEX;
        else if (startType_ == VERTEX)
            middleType_ = EDGE;
        if (startDist_ > endDist_) SwapEnds();
        return true;
    }
    return false;
}

bool Segment::SetEdge(SolidraVertex& vertex1, SolidraVertex& vertex2) {
    if (!line_) return false;
    const SolidraLine edgeLine(vertex2.Position - vertex1.Position, vertex1.Position);
    if (index_ == 0) {
        // An end inside an edge records the edge's first corner, while its position is the
        // computed crossing.
        startVertex_ = &vertex1;
        startType_ = EDGE;
        startPos_ = line_->ComputeLineIntersection(edgeLine);
        startDist_ = line_->ComputePointToPointDistance(startPos_);
        middleType_ = FACE;
        ++index_;
        return true;
    }
    if (index_ == 1) {
        endVertex_ = &vertex1;
        endType_ = EDGE;
        endPos_ = line_->ComputeLineIntersection(edgeLine);
        endDist_ = line_->ComputePointToPointDistance(endPos_);
        middleType_ = FACE;
        ++index_;
        if (endDist_ < startDist_) SwapEnds();
        return true;
    }
    return false;
}

void Segment::SwapEnds() {
    // Everything describing an end moves together; middleType_ holds for either order.
    std::swap(startDist_, endDist_);
    std::swap(startType_, endType_);
    std::swap(startVertex_, endVertex_);
    std::swap(startPos_, endPos_);
}

}  // namespace qv::geometry
