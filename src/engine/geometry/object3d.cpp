/*
 * Turns a solid's positions and indices into faces over welded vertices, and looks up, measures
 * and flips those faces. Construction passes each position through AddVertex, which merges
 * near-equal ones with the help of the grid, and then each index triple through AddFace, which
 * drops degenerate triangles. The arenas own the objects, while the lists hold pointers to them.
 * InvertInsideFaces acts on statuses that must have been set beforehand.
 */
#include "engine/geometry/object3d.h"

#include <stdexcept>

#include "engine/geometry/mesh_utils.h"

namespace qv::geometry {

namespace {

// Cells of ten vertex tolerances: a weld query touches one to eight of them.
constexpr double kWeldCellSize = 10 * SolidraVertex::EqualityTolerance;

}  // namespace

Object3D::Object3D() : vertexGrid_(kWeldCellSize) {}

Object3D::Object3D(const Solid& solid) : vertexGrid_(kWeldCellSize) {
    const std::span<const DVector3> positions = solid.Vertices();
    const std::span<const int32_t> indices = solid.Indices();
    const std::vector<Vector2> uvs = solid.getUVs();
    const std::vector<Color> colors = solid.getColor();
    const std::unordered_set<int32_t> cutting = MeshUtils::GetCuttingSurface(positions, indices);

    // Maps each input index to its vertex; positions that were merged share one pointer.
    std::vector<SolidraVertex*> welded;
    welded.reserve(positions.size());
    // Declared outside the loop so that the last value carries over; an empty channel leaves the
    // defaults.
    Vector2 uv;
    Color color;
    for (size_t i = 0; i < positions.size(); ++i) {
        // Short channels repeat their last element.
        if (i < uvs.size()) uv = uvs[i];
        if (i < colors.size()) color = colors[i];
        welded.push_back(&AddVertex(positions[i], Status::UNKNOWN, uv, color));
    }
    if (indices.size() % 3 != 0) throw std::out_of_range("a triangle is incomplete");
    for (size_t k = 0; 3 * k < indices.size(); ++k) {
        SolidraVertex* corners[3];
        for (int c = 0; c < 3; ++c) {
            const int32_t index = indices[3 * k + c];
            if (index < 0 || static_cast<size_t>(index) >= welded.size())
                throw std::out_of_range("a triangle index lies outside the positions");
            corners[c] = welded[index];
        }
        // k numbers the input triangles. Dropped triangles leave no gap in faces_, so the flag has
        // to be handed over here, while k is still known.
        AddFace(*corners[0], *corners[1], *corners[2], cutting.contains(static_cast<int32_t>(k)));
    }
    bound_ = SolidraBound(positions);
}

SolidraVertex& Object3D::AddVertex(const DVector3& position, Status status, Vector2 uv, Color color) {
    const SolidraVertex vertex(position, status, uv, color);
    // The reach only gathers candidates, and Equals decides. Among several matches the earliest
    // vertex wins.
    const int32_t found = vertexGrid_.First(position, 2 * SolidraVertex::EqualityTolerance,
                                            [&](int32_t number) { return vertex.Equals(*vertices_[number]); });
    if (found < 0) {
        SolidraVertex& added = vertexArena_.emplace_back(vertex);
        // The number stored must be the vertex's index in vertices_, so this comes before the
        // push_back. The grid skips positions that are not finite, so those are not found again.
        vertexGrid_.Insert(static_cast<int32_t>(vertices_.size()), position);
        vertices_.push_back(&added);
        return added;
    }
    SolidraVertex& existing = *vertices_[found];
    existing.SetStatus(status);
    return existing;
}

SolidraFace* Object3D::AddFace(SolidraVertex& v1, SolidraVertex& v2, SolidraVertex& v3, bool cuttingSurface) {
    if (v1.Equals(v2) || v1.Equals(v3) || v2.Equals(v3)) return nullptr;
    SolidraFace& face = faceArena_.emplace_back(v1, v2, v3);
    // Written as a negation so that a NaN area is rejected too. Taking the face off the end of the
    // deque leaves the addresses of the others valid.
    if (!(face.GetArea() > EqualityTolerance)) {
        faceArena_.pop_back();
        return nullptr;
    }
    face.cuttingSurface = cuttingSurface;
    faces_.push_back(&face);
    return &face;
}

SolidraFace* Object3D::GetFace(int index) const {
    if (index < 0 || index >= GetNumFaces()) return nullptr;
    return faces_[index];
}

double Object3D::ComputeDistance(const SolidraVertex& vertex, SolidraFace& face) {
    const DVector3 normal = face.GetNormal();
    // Positive on the side the normal points to; v1 stands for the whole plane.
    return DVector3::Dot(normal, vertex.Position) - DVector3::Dot(normal, face.v1->Position);
}

void Object3D::InvertInsideFaces() {
    for (SolidraFace* face : faces_)
        if (face->GetStatus() == Status::INSIDE) face->Invert();
}

}  // namespace qv::geometry
