#pragma once

#include <deque>
#include <vector>

#include "engine/geometry/face.h"
#include "engine/geometry/point_grid.h"
#include "engine/geometry/solid.h"

namespace qv::geometry {

class Segment;

/// One operand of a boolean operation in the modeller's working form: faces over welded vertices. Faces refer to
/// vertices, and vertices to each other, by address, so both live in arenas that never move them; a face taken out
/// of the list stays alive and may be put back.
class Object3D {
public:
    /// The smallest face area kept, and the plane-distance threshold of face splitting.
    static constexpr double EqualityTolerance = kEqualityTolerance;

    /// Welds the solid's vertices, drops degenerate triangles and marks the faces of flat regions. Throws
    /// std::out_of_range for a solid without positions, an index outside them or a partial triangle.
    explicit Object3D(const Solid& solid);
    /// No faces, no vertices, and a bound of zeros.
    Object3D();
    Object3D(const Object3D&) = delete;
    Object3D& operator=(const Object3D&) = delete;

    /// The vertex at this position within the vertex tolerance, made when there is none; a vertex found takes the
    /// status and keeps its position, texture coordinate and colour.
    SolidraVertex& AddVertex(const DVector3& position, Status status, Vector2 uv, Color color);
    /// Appends a face, or nothing when two corners coincide or the area is not above the tolerance.
    SolidraFace* AddFace(SolidraVertex& v1, SolidraVertex& v2, SolidraVertex& v3, bool cuttingSurface);
    /// Null outside the list.
    SolidraFace* GetFace(int index) const;
    int32_t GetNumFaces() const { return static_cast<int32_t>(faces_.size()); }
    /// Of all input positions, as built; splitting does not change it.
    const SolidraBound& GetBound() const { return bound_; }
    /// Signed distance of the vertex from the face's plane.
    static double ComputeDistance(const SolidraVertex& vertex, SolidraFace& face);

    /// Cuts every face of this object that crosses a face of the other along the crossing.
    void SplitFaces(Object3D& object);
    /// Classifies every face against the other object; `random` nudges rays that run along a plane.
    void ClassifyFaces(Object3D& object, PerturbationRandom& random);
    /// Reverses the winding of every INSIDE face.
    void InvertInsideFaces();

    /// The texture coordinate at a point of a face, from its corners, in single precision.
    static Vector2 InterpolateUV(const SolidraVertex& v1, const SolidraVertex& v2, const SolidraVertex& v3,
                                 const DVector3& position);

    /// The containment windows of the faces, in face order, as the last ClassifyFaces of another object left them.
    const std::vector<SolidraFace::Window>& RayWindows() const { return rayWindows_; }

    const std::vector<SolidraFace*>& Faces() const { return faces_; }
    const std::vector<SolidraVertex*>& Vertices() const { return vertices_; }

    // The cuts of face splitting. Each takes the face at `facePos` out of the list, makes its new corners as
    // BOUNDARY vertices and appends the pieces. An edge is numbered 1 (v1-v2), 2 (v2-v3) or 3 (v3-v1); a corner
    // argument names one of the face's own corners, and the edge of a cut that takes one starts at it.

    /// Chooses and applies the cut of the face at that position along the overlap of the two segments.
    void SplitFace(int facePos, Segment& segment1, Segment& segment2);
    void BreakFaceInTwo(int facePos, const DVector3& newPos, int splitEdge);
    void BreakFaceInTwo(int facePos, const DVector3& newPos, const SolidraVertex& endVertex);
    void BreakFaceInThree(int facePos, const DVector3& newPos, const SolidraVertex& endVertex);
    void BreakFaceInThree(int facePos, const DVector3& newPos);
    void BreakFaceInThree(int facePos, const DVector3& newPos1, const DVector3& newPos2, int splitEdge);
    void BreakFaceInThree(int facePos, const DVector3& newPos1, const DVector3& newPos2,
                          const SolidraVertex& startVertex, const SolidraVertex& endVertex);
    void BreakFaceInFour(int facePos, const DVector3& newPos1, const DVector3& newPos2, const SolidraVertex& endVertex);
    void BreakFaceInFive(int facePos, const DVector3& newPos1, const DVector3& newPos2, int linedVertex);

private:
    /// Takes the face out of the list and makes the boundary vertices of a cut at the given points.
    SolidraFace& TakeFace(int facePos);
    SolidraVertex& CutVertex(const SolidraFace& face, const DVector3& position);

    SolidraBound bound_;
    std::vector<SolidraFace*> faces_;
    std::vector<SolidraVertex*> vertices_;
    std::vector<SolidraFace::Window> rayWindows_;
    std::deque<SolidraVertex> vertexArena_;
    std::deque<SolidraFace> faceArena_;
    PointGrid vertexGrid_;
};

}  // namespace qv::geometry
