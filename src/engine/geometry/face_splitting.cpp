// Cutting the faces of one operand along its crossings with the other.

#include <algorithm>
#include <cmath>

#include "engine/base/console.h"
#include "engine/geometry/object3d.h"
#include "engine/geometry/segment.h"

namespace qv::geometry {

namespace {

// Distances within the tolerance count as 0, on the plane. A value that is not a number fails both
// comparisons and gives 0 too.
int SignOf(double distance) {
    const double t = Object3D::EqualityTolerance;
    return distance > t ? 1 : distance < -t ? -1 : 0;
}

// The other operand's faces in a uniform grid of their bounds. A query lists, in face order, every face whose bound
// may overlap the given one, so that a walk over the list meets the overlapping faces in the order a scan of all
// faces would. The other operand is only read while this object splits, so its faces and their bounds stay put.
class FaceBoundGrid {
public:
    // Files each face under every cell its widened bound touches, so a large face appears in many
    // cells and Candidates has to drop the repeats.
    explicit FaceBoundGrid(const Object3D& object) {
        const std::vector<SolidraFace*>& faces = object.Faces();
        const SolidraBound& whole = object.GetBound();
        low_ = {whole.xMin, whole.yMin, whole.zMin};
        const DVector3 extent(whole.xMax - whole.xMin, whole.yMax - whole.yMin, whole.zMax - whole.zMin);
        // Cells about as large as a typical face, and no more of them than a few per face.
        double typical = 0;
        for (SolidraFace* face : faces) {
            // A face's size is the longest side of its bound; the mean of these sets the cell
            // size.
            const SolidraBound& b = face->GetBound();
            typical += std::max({b.xMax - b.xMin, b.yMax - b.yMin, b.zMax - b.zMin});
        }
        typical = faces.empty() ? 1 : typical / static_cast<double>(faces.size());
        // The cube root spreads the cells over three axes: 2000 faces give 20, hence at most 40
        // cells along an axis after the doubling below.
        const double cubeRoot = std::cbrt(4.0 * static_cast<double>(std::max<size_t>(faces.size(), 1)));
        for (int axis = 0; axis < 3; ++axis) {
            const double wanted = typical > 0 ? extent[axis] / typical : 1;
            // A quotient that is not finite becomes one cell, so the cast to int below gets a
            // value in range.
            const double count = std::clamp(std::isfinite(wanted) ? wanted : 1.0, 1.0, std::max(1.0, cubeRoot * 2));
            counts_[axis] = static_cast<int>(count);
            // A flat axis has scale 0, which sends every finite coordinate to cell 0 and avoids
            // dividing by zero.
            scale_[axis] = extent[axis] > 0 ? counts_[axis] / extent[axis] : 0;
        }
        // Each cell's faces are one run of a single list, in face order: counted first, then filled.
        const size_t cellCount = static_cast<size_t>(counts_[0]) * counts_[1] * counts_[2];
        // Kept from the counting pass for the filling pass, so both visit exactly the same cells.
        std::vector<Range> ranges(faces.size());
        // One entry more than there are cells, so that the end of the last run can be read as the
        // start of a next one.
        starts_.assign(cellCount + 1, 0);
        const auto eachCell = [&](const Range& range, auto visit) {
            for (int x = range.low[0]; x <= range.high[0]; ++x)
                for (int y = range.low[1]; y <= range.high[1]; ++y)
                    for (int z = range.low[2]; z <= range.high[2]; ++z) visit(CellIndex(x, y, z));
        };
        for (size_t number = 0; number < faces.size(); ++number) {
            ranges[number] = RangeOf(faces[number]->GetBound());
            // Counting one place ahead lets the running sum below turn counts into starts: cells
            // holding 2, 0 and 3 faces give 0, 2, 2, 5.
            eachCell(ranges[number], [&](size_t cell) { ++starts_[cell + 1]; });
        }
        for (size_t cell = 0; cell < cellCount; ++cell) starts_[cell + 1] += starts_[cell];
        entries_.resize(starts_[cellCount]);
        // Write positions, one a cell, advanced while filling so that `starts_` itself stays
        // intact for the queries.
        std::vector<uint32_t> next(starts_.begin(), starts_.end() - 1);
        for (size_t number = 0; number < faces.size(); ++number)
            eachCell(ranges[number], [&](size_t cell) { entries_[next[cell]++] = static_cast<int32_t>(number); });
        // Stamp 0 means not yet seen; the first query raises the stamp to 1 before it compares.
        seen_.assign(faces.size(), 0);
    }

    // The returned list is the grid's own buffer and the next call overwrites it, so a caller must
    // be done with one list before asking for another.
    const std::vector<int32_t>& Candidates(const SolidraBound& bound) {
        ++stamp_;
        found_.clear();
        const Range range = RangeOf(bound);
        for (int x = range.low[0]; x <= range.high[0]; ++x)
            for (int y = range.low[1]; y <= range.high[1]; ++y)
                for (int z = range.low[2]; z <= range.high[2]; ++z)
                    for (uint32_t e = starts_[CellIndex(x, y, z)], end = starts_[CellIndex(x, y, z) + 1]; e < end;
                         ++e) {
                        const int32_t number = entries_[e];
                        // A face filed under several of the visited cells is taken once. Comparing
                        // stamps spares clearing `seen_` before each query.
                        if (seen_[number] == stamp_) continue;
                        seen_[number] = stamp_;
                        found_.push_back(number);
                    }
        // Cells are visited by place, not by face number; sorting restores face order, on which
        // the sequence of cuts depends.
        std::sort(found_.begin(), found_.end());
        return found_;
    }

private:
    // Cell numbers along each axis, both ends included.
    struct Range {
        int low[3], high[3];
    };

    int CellOf(int axis, double value) const {
        // With the grid starting at 0 and 5 cells over a length of 10, the scale is 0.5: 7 falls
        // in cell 3, and 12 gives 6 and is held to cell 4.
        const double cell = std::floor((value - low_[axis]) * scale_[axis]);
        // Not a number falls to cell 0 like everything below the grid; beyond it everything shares the last cell.
        if (!(cell > 0)) return 0;
        // Compared as doubles before the cast, because converting a double too large for an int is
        // undefined.
        return cell >= counts_[axis] - 1 ? counts_[axis] - 1 : static_cast<int>(cell);
    }

    Range RangeOf(const SolidraBound& bound) const {
        // Widened by the overlap tolerance, so that a bound that overlaps only within it is still found.
        const double t = 2 * SolidraBound::EqualityTolerance;
        const double lows[3] = {bound.xMin - t, bound.yMin - t, bound.zMin - t};
        const double highs[3] = {bound.xMax + t, bound.yMax + t, bound.zMax + t};
        Range range{};
        for (int axis = 0; axis < 3; ++axis) {
            range.low[axis] = CellOf(axis, lows[axis]);
            range.high[axis] = CellOf(axis, highs[axis]);
            // A bound with a coordinate that is not a number may overlap anything.
            if (std::isnan(lows[axis]) || std::isnan(highs[axis])) {
                range.low[axis] = 0;
                range.high[axis] = counts_[axis] - 1;
            }
        }
        return range;
    }

    // z runs fastest. With counts 2, 3, 4 the cell (1, 2, 3) is (1 * 3 + 2) * 4 + 3 = 23, the last
    // of 24.
    size_t CellIndex(int x, int y, int z) const { return (static_cast<size_t>(x) * counts_[1] + y) * counts_[2] + z; }

    DVector3 low_;
    int counts_[3] = {1, 1, 1};
    // Cells per unit of length on each axis.
    double scale_[3] = {0, 0, 0};
    // Cell c owns the entries from `starts_[c]` up to, but not including, `starts_[c + 1]`.
    std::vector<uint32_t> starts_;
    std::vector<int32_t> entries_;
    std::vector<uint32_t> seen_;
    uint32_t stamp_ = 0;
    std::vector<int32_t> found_;
};

}  // namespace

// Walks this object's faces and cuts each where it crosses a face of the other. Pieces join the
// end of the list, so the same walk reaches them later and tests them in turn. The other object's
// list is only read, which keeps the grid's face numbers valid throughout.
void Object3D::SplitFaces(Object3D& object) {
    // A guard against cuts that never end. A face is cut about once for each face of the other object that crosses
    // it, so the bound grows with both: a coarse block with a finely rounded hole through it needs far more than
    // twenty pieces for each of its own faces.
    const size_t limit = 20 * (faces_.size() + object.faces_.size());
    // Nor may cuts go on that add no face: pieces too thin to keep leave the count where it was, and a face that only
    // such pieces replace is cut again and again.
    const size_t cutLimit = 20 * limit;
    size_t cuts = 0;
    if (!bound_.Overlap(object.bound_)) return;
    FaceBoundGrid otherFaces(object);
    // The step is left to the body, since a cut takes the face at i out of the list and moves its
    // successor there.
    for (size_t i = 0; i < faces_.size();) {
        SolidraFace* face1 = faces_[i];
        bool restart = false;
        if (face1->GetBound().Overlap(object.bound_)) {
            const std::vector<int32_t>& candidates = otherFaces.Candidates(face1->GetBound());
            for (const int32_t j : candidates) {
                SolidraFace* face2 = object.faces_[j];
                // The grid promises only a possible overlap, so the bounds themselves are compared
                // here.
                if (!face1->GetBound().Overlap(face2->GetBound())) continue;
                const int s1 = SignOf(ComputeDistance(*face1->v1, *face2));
                const int s2 = SignOf(ComputeDistance(*face1->v2, *face2));
                const int s3 = SignOf(ComputeDistance(*face1->v3, *face2));
                // Three equal signs mean face2's plane does not part the corners; 0, 0, 0, a face
                // lying in that plane, is passed over as well. Signs such as 1, 1, -1 go on to the
                // reverse test.
                if (s1 == s2 && s2 == s3) continue;
                const int r1 = SignOf(ComputeDistance(*face2->v1, *face1));
                const int r2 = SignOf(ComputeDistance(*face2->v2, *face1));
                const int r3 = SignOf(ComputeDistance(*face2->v3, *face1));
                if (r1 == r2 && r2 == r3) continue;
                // Both faces meet along this line; each segment is the stretch of it within one
                // face, and only overlapping stretches make a cut.
                const SolidraLine line(*face1, *face2);
                Segment segment1(line, *face1, s1, s2, s3);
                Segment segment2(line, *face2, r1, r2, r3);
                if (!segment1.Intersect(segment2)) continue;

                SplitFace(static_cast<int>(i), segment1, segment2);
                if (faces_.size() > limit || ++cuts > cutLimit) {
                    console::Warning("possible infinite loop situation: terminating faces split");
                    return;
                }
                // SplitFace left the face in place, as it does when the cut runs from corner to
                // corner, so the remaining candidates still apply to it.
                if (i < faces_.size() && faces_[i] == face1) continue;
                // A cut may leave no face at all: the pieces of the last one can all be too thin to keep.
                if (!faces_.empty() && face1->Equals(*faces_.back())) {
                    // The cut gave back the same triangle: put the face itself back where it was.
                    if (i != faces_.size() - 1) {
                        // Drops the copy at the end and reinserts the original at i, so the walk
                        // can go on through the same candidates.
                        faces_.pop_back();
                        faces_.insert(faces_.begin() + static_cast<ptrdiff_t>(i), face1);
                    }
                    continue;
                }
                // Position i now holds another face to walk from; at the last position the walk moves on instead.
                if (i == faces_.size() - 1) ++i;
                // The candidate list belonged to the face just replaced; leaving the loop without
                // advancing i fetches a new list for the face now there.
                restart = true;
                break;
            }
        }
        if (!restart) ++i;
    }
}

// Cuts one face along the part of `segment1`, its own stretch of the common line, that `segment2`
// also covers. Each end of the cut is typed as lying on a corner, on an edge or inside the face,
// and the pair of types selects the way to break it. Stretches of 0 to 10 and 4 to 12 give a cut
// from 4, of the middle type, to 10, of the first segment's end type.
void Object3D::SplitFace(int facePos, Segment& segment1, Segment& segment2) {
    const double t = EqualityTolerance;
    SolidraFace& face = *faces_[facePos];
    SolidraVertex* startVertex = segment1.GetStartVertex();
    SolidraVertex* endVertex = segment1.GetEndVertex();
    const int32_t middleType = segment1.GetIntermediateType();

    double startDist, endDist;
    int32_t startType, endType;
    DVector3 startPos, endPos;
    // Only a start later by more than the tolerance moves the cut inside the stretch. A nearly
    // equal one keeps the face's own end and its type, which avoids a new vertex right beside a
    // corner or edge.
    if (segment2.StartDist() > segment1.StartDist() + t) {
        startDist = segment2.StartDist();
        startType = middleType;
        startPos = segment2.GetStartPosition();
    } else {
        startDist = segment1.StartDist();
        startType = segment1.GetStartType();
        startPos = segment1.GetStartPosition();
    }
    if (segment2.GetEndDistance() < segment1.GetEndDistance() - t) {
        endDist = segment2.GetEndDistance();
        endType = middleType;
        endPos = segment2.GetEndPosition();
    } else {
        endDist = segment1.GetEndDistance();
        endType = segment1.GetEndType();
        endPos = segment1.GetEndPosition();
    }

    // Marked before the return below, so that corners the other face merely touches become
    // BOUNDARY even when nothing is cut.
    if (startType == Segment::VERTEX) startVertex->SetStatus(Status::BOUNDARY);
    if (endType == Segment::VERTEX) endVertex->SetStatus(Status::BOUNDARY);
    if (startType == Segment::VERTEX && endType == Segment::VERTEX) return;

    // The whole stretch runs along one edge of the face, so new points can fall on that edge
    // alone.
    if (middleType == Segment::EDGE) {
        const auto is = [&](const SolidraVertex* a, const SolidraVertex* b) {
            return (startVertex == a && endVertex == b) || (startVertex == b && endVertex == a);
        };
        // Edge 1 joins v1 and v2, edge 2 v2 and v3, edge 3 v3 and v1, whichever way the segment
        // runs.
        const int splitEdge = is(face.v1, face.v2) ? 1 : is(face.v2, face.v3) ? 2 : 3;
        if (startType == Segment::VERTEX) {
            // The other end is already a corner, so a single new point divides the edge.
            BreakFaceInTwo(facePos, endPos, splitEdge);
        } else if (endType == Segment::VERTEX) {
            BreakFaceInTwo(facePos, startPos, splitEdge);
        } else if (startDist == endDist) {
            BreakFaceInTwo(facePos, endPos, splitEdge);
        } else if ((startVertex == face.v1 && endVertex == face.v2) ||
                   (startVertex == face.v2 && endVertex == face.v3) ||
                   (startVertex == face.v3 && endVertex == face.v1)) {
            // BreakFaceInThree expects the point nearer the edge's first corner first. The segment
            // runs with the winding here; in the branch below it runs against it and the points
            // are swapped.
            BreakFaceInThree(facePos, startPos, endPos, splitEdge);
        } else {
            BreakFaceInThree(facePos, endPos, startPos, splitEdge);
        }
        return;
    }

    using S = Segment;
    if (startType == S::VERTEX && endType == S::EDGE) {
        // For an end on an edge, the segment's vertex names the edge that begins there in winding
        // order: v1 stands for the edge from v1 to v2.
        BreakFaceInTwo(facePos, endPos, *endVertex);
    } else if (startType == S::EDGE && endType == S::VERTEX) {
        BreakFaceInTwo(facePos, startPos, *startVertex);
    } else if (startType == S::VERTEX && endType == S::FACE) {
        BreakFaceInThree(facePos, endPos, *startVertex);
    } else if (startType == S::FACE && endType == S::VERTEX) {
        BreakFaceInThree(facePos, startPos, *endVertex);
    } else if (startType == S::EDGE && endType == S::EDGE) {
        BreakFaceInThree(facePos, startPos, endPos, *startVertex, *endVertex);
    } else if (startType == S::EDGE && endType == S::FACE) {
        BreakFaceInFour(facePos, startPos, endPos, *startVertex);
    } else if (startType == S::FACE && endType == S::EDGE) {
        // The point on the edge goes first and the inner one second, hence the exchange of start
        // and end.
        BreakFaceInFour(facePos, endPos, startPos, *endVertex);
    } else if (startType == S::FACE && endType == S::FACE) {
        // Ends this close on every axis count as one point, and the face becomes a fan of three
        // instead of five pieces with slivers.
        if (std::abs(startPos.x - endPos.x) < t && std::abs(startPos.y - endPos.y) < t &&
            std::abs(startPos.z - endPos.z) < t) {
            BreakFaceInThree(facePos, startPos);
            return;
        }
        // The corner most in line with the cut keeps the two outer pieces of the five.
        const DVector3 cut = startPos - endPos;
        const auto alignment = [&](const SolidraVertex* corner) {
            // The length of `cut` is common to all three corners, so the values compare directly:
            // a cut of (2,0,0) gives 2 for a corner along x and 0 for one along y.
            return std::abs(DVector3::Dot(cut, (endPos - corner->Position).GetNormal()));
        };
        const double c1 = alignment(face.v1), c2 = alignment(face.v2), c3 = alignment(face.v3);
        int linedVertex;
        const SolidraVertex* lined;
        if (c1 > c2 && c1 > c3) {
            linedVertex = 1;
            lined = face.v1;
        } else if (c2 > c1 && c2 > c3) {
            linedVertex = 2;
            lined = face.v2;
        } else {
            // A tie for the largest value also ends here, at the third corner.
            linedVertex = 3;
            lined = face.v3;
        }
        // The point farther from the chosen corner is passed first, because BreakFaceInFive joins
        // its second point to that corner.
        if ((lined->Position - startPos).Length() > (lined->Position - endPos).Length())
            BreakFaceInFive(facePos, startPos, endPos, linedVertex);
        else
            BreakFaceInFive(facePos, endPos, startPos, linedVertex);
    }
}

// Erasing shifts the later faces down by one. The list holds pointers, so the returned face stays
// readable while its pieces are made.
SolidraFace& Object3D::TakeFace(int facePos) {
    SolidraFace& face = *faces_[facePos];
    faces_.erase(faces_.begin() + facePos);
    return face;
}

// The new vertex lies on the cut and is BOUNDARY from the start. Its texture coordinate is
// interpolated, while its colour is taken from the face's first corner without blending.
SolidraVertex& Object3D::CutVertex(const SolidraFace& face, const DVector3& position) {
    return AddVertex(position, Status::BOUNDARY, InterpolateUV(*face.v1, *face.v2, *face.v3, position), face.v1->Color);
}

// Joins the new point to the corner opposite the split edge. Both pieces keep the face's winding,
// and with it the outward side, as well as its `cuttingSurface` flag.
void Object3D::BreakFaceInTwo(int facePos, const DVector3& newPos, int splitEdge) {
    SolidraFace& face = TakeFace(facePos);
    SolidraVertex& a = CutVertex(face, newPos);
    SolidraVertex &v1 = *face.v1, &v2 = *face.v2, &v3 = *face.v3;
    const bool cut = face.cuttingSurface;
    if (splitEdge == 1) {
        AddFace(v1, a, v3, cut);
        AddFace(a, v2, v3, cut);
    } else if (splitEdge == 2) {
        AddFace(v2, a, v1, cut);
        AddFace(a, v3, v1, cut);
    } else {
        AddFace(v3, a, v2, cut);
        AddFace(a, v1, v2, cut);
    }
}

// As the version above, with the edge named by its first corner: a vertex equal to v2 selects the
// edge from v2 to v3.
void Object3D::BreakFaceInTwo(int facePos, const DVector3& newPos, const SolidraVertex& endVertex) {
    SolidraFace& face = TakeFace(facePos);
    SolidraVertex& a = CutVertex(face, newPos);
    SolidraVertex &v1 = *face.v1, &v2 = *face.v2, &v3 = *face.v3;
    const bool cut = face.cuttingSurface;
    if (endVertex.Equals(v1)) {
        AddFace(v1, a, v3, cut);
        AddFace(a, v2, v3, cut);
    } else if (endVertex.Equals(v2)) {
        AddFace(v2, a, v1, cut);
        AddFace(a, v3, v1, cut);
    } else {
        AddFace(v3, a, v2, cut);
        AddFace(a, v1, v2, cut);
    }
}

// Makes a fan around a point inside the face. The three branches give the same triangles;
// `endVertex` only decides which is added first, and so the order in which SplitFaces meets them.
void Object3D::BreakFaceInThree(int facePos, const DVector3& newPos, const SolidraVertex& endVertex) {
    SolidraFace& face = TakeFace(facePos);
    SolidraVertex& a = CutVertex(face, newPos);
    SolidraVertex &v1 = *face.v1, &v2 = *face.v2, &v3 = *face.v3;
    const bool cut = face.cuttingSurface;
    if (endVertex.Equals(v1)) {
        AddFace(v1, v2, a, cut);
        AddFace(v2, v3, a, cut);
        AddFace(v3, v1, a, cut);
    } else if (endVertex.Equals(v2)) {
        AddFace(v2, v3, a, cut);
        AddFace(v3, v1, a, cut);
        AddFace(v1, v2, a, cut);
    } else {
        AddFace(v3, v1, a, cut);
        AddFace(v1, v2, a, cut);
        AddFace(v2, v3, a, cut);
    }
}

void Object3D::BreakFaceInThree(int facePos, const DVector3& newPos) {
    SolidraFace& face = TakeFace(facePos);
    SolidraVertex& a = CutVertex(face, newPos);
    SolidraVertex &v1 = *face.v1, &v2 = *face.v2, &v3 = *face.v3;
    const bool cut = face.cuttingSurface;
    AddFace(v1, v2, a, cut);
    AddFace(v2, v3, a, cut);
    AddFace(v3, v1, a, cut);
}

// Both points lie on the same edge, `newPos1` nearer its first corner. Each of the three parts of
// the edge is joined to the opposite corner; with the points reversed, the middle piece would be
// turned over.
void Object3D::BreakFaceInThree(int facePos, const DVector3& newPos1, const DVector3& newPos2, int splitEdge) {
    SolidraFace& face = TakeFace(facePos);
    SolidraVertex& a = CutVertex(face, newPos1);
    SolidraVertex& b = CutVertex(face, newPos2);
    SolidraVertex &v1 = *face.v1, &v2 = *face.v2, &v3 = *face.v3;
    const bool cut = face.cuttingSurface;
    if (splitEdge == 1) {
        AddFace(v1, a, v3, cut);
        AddFace(a, b, v3, cut);
        AddFace(b, v2, v3, cut);
    } else if (splitEdge == 2) {
        AddFace(v2, a, v1, cut);
        AddFace(a, b, v1, cut);
        AddFace(b, v3, v1, cut);
    } else {
        AddFace(v3, a, v2, cut);
        AddFace(a, b, v2, cut);
        AddFace(b, v1, v2, cut);
    }
}

// Cuts across two edges: `newPos1` lies on the edge that begins at `startVertex`, `newPos2` on the
// one that begins at `endVertex`. The corner shared by those edges becomes one triangle and the
// remaining quadrilateral is divided into two.
void Object3D::BreakFaceInThree(int facePos, const DVector3& newPos1, const DVector3& newPos2,
                                const SolidraVertex& startVertex, const SolidraVertex& endVertex) {
    SolidraFace& face = TakeFace(facePos);
    SolidraVertex& a = CutVertex(face, newPos1);
    SolidraVertex& b = CutVertex(face, newPos2);
    SolidraVertex &v1 = *face.v1, &v2 = *face.v2, &v3 = *face.v3;
    const bool cut = face.cuttingSurface;
    if (startVertex.Equals(v1) && endVertex.Equals(v2)) {
        AddFace(v1, a, b, cut);
        AddFace(v1, b, v3, cut);
        // The edges v1 to v2 and v2 to v3 share v2, so this piece is the corner cut off; the two
        // above fill the quadrilateral v1, a, b, v3.
        AddFace(a, v2, b, cut);
    } else if (startVertex.Equals(v2) && endVertex.Equals(v1)) {
        // The same two edges with the cut run the other way: a and b change places so that the
        // winding holds.
        AddFace(v1, b, a, cut);
        AddFace(v1, a, v3, cut);
        AddFace(b, v2, a, cut);
    } else if (startVertex.Equals(v2) && endVertex.Equals(v3)) {
        AddFace(v2, a, b, cut);
        AddFace(v2, b, v1, cut);
        AddFace(a, v3, b, cut);
    } else if (startVertex.Equals(v3) && endVertex.Equals(v2)) {
        AddFace(v2, b, a, cut);
        AddFace(v2, a, v1, cut);
        AddFace(b, v3, a, cut);
    } else if (startVertex.Equals(v3) && endVertex.Equals(v1)) {
        AddFace(v3, a, b, cut);
        AddFace(v3, b, v2, cut);
        AddFace(a, v1, b, cut);
    } else {
        AddFace(v3, b, a, cut);
        AddFace(v3, a, v2, cut);
        AddFace(b, v1, a, cut);
    }
}

// `newPos1` lies on the edge that begins at `endVertex` and `newPos2` inside the face. The edge
// point makes the outline four-sided, and each side is joined to the inner point.
void Object3D::BreakFaceInFour(int facePos, const DVector3& newPos1, const DVector3& newPos2,
                               const SolidraVertex& endVertex) {
    SolidraFace& face = TakeFace(facePos);
    SolidraVertex& a = CutVertex(face, newPos1);
    SolidraVertex& b = CutVertex(face, newPos2);
    SolidraVertex &v1 = *face.v1, &v2 = *face.v2, &v3 = *face.v3;
    const bool cut = face.cuttingSurface;
    if (endVertex.Equals(v1)) {
        AddFace(v1, a, b, cut);
        AddFace(a, v2, b, cut);
        AddFace(v2, v3, b, cut);
        AddFace(v3, v1, b, cut);
    } else if (endVertex.Equals(v2)) {
        AddFace(v2, a, b, cut);
        AddFace(a, v3, b, cut);
        AddFace(v3, v1, b, cut);
        AddFace(v1, v2, b, cut);
    } else {
        AddFace(v3, a, b, cut);
        AddFace(a, v1, b, cut);
        AddFace(v1, v2, b, cut);
        AddFace(v2, v3, b, cut);
    }
}

// Both points lie inside the face. `newPos1` is joined to the edge opposite the lined corner and
// `newPos2` to the two edges that meet at it; two thin triangles on either side of the cut fill
// the space between.
void Object3D::BreakFaceInFive(int facePos, const DVector3& newPos1, const DVector3& newPos2, int linedVertex) {
    SolidraFace& face = TakeFace(facePos);
    SolidraVertex& a = CutVertex(face, newPos1);
    SolidraVertex& b = CutVertex(face, newPos2);
    SolidraVertex &v1 = *face.v1, &v2 = *face.v2, &v3 = *face.v3;
    const bool cut = face.cuttingSurface;
    if (linedVertex == 1) {
        AddFace(v2, v3, a, cut);
        // This piece and the next share the side from a to b, which makes the cut itself an edge
        // of the mesh.
        AddFace(v2, a, b, cut);
        AddFace(v3, b, a, cut);
        AddFace(v2, b, v1, cut);
        AddFace(v3, v1, b, cut);
    } else if (linedVertex == 2) {
        AddFace(v3, v1, a, cut);
        AddFace(v3, a, b, cut);
        AddFace(v1, b, a, cut);
        AddFace(v3, b, v2, cut);
        AddFace(v1, v2, b, cut);
    } else {
        AddFace(v1, v2, a, cut);
        AddFace(v1, a, b, cut);
        AddFace(v2, b, a, cut);
        AddFace(v1, b, v3, cut);
        AddFace(v2, v3, b, cut);
    }
}

// Reads a texture coordinate along each edge, taken in winding order, and returns the mean of the
// three. Positions are narrowed to float first, so the work is done in single precision.
Vector2 Object3D::InterpolateUV(const SolidraVertex& v1, const SolidraVertex& v2, const SolidraVertex& v3,
                                const DVector3& position) {
    const auto narrow = [](const DVector3& v) {
        return Vector3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
    };
    const Vector3 p = narrow(position), a = narrow(v1.Position), b = narrow(v2.Position), c = narrow(v3.Position);
    // Each factor is the distance of the point's projection along the edge, in world units.
    const auto along = [&](Vector3 start, Vector3 end, Vector2 from, Vector2 to) {
        float k = Vector3::Dot(p - start, end - start) / (end - start).Magnitude();
        // Holds each edge's reading between the coordinates of its two corners, also for a point
        // whose projection falls beyond an end.
        if (k < 0)
            k = 0;
        else if (k > 1)
            k = 1;
        return from + (to - from) * k;
    };
    const Vector2 u1 = along(a, b, v1.UV, v2.UV);
    const Vector2 u2 = along(b, c, v2.UV, v3.UV);
    const Vector2 u3 = along(c, a, v3.UV, v1.UV);
    return (u1 + u2 + u3) / 3.0f;
}

}  // namespace qv::geometry
