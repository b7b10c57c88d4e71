/*
 * Composes the union, intersection or difference of two solids by choosing faces according to
 * their status against the other solid. The constructor does the splitting and classifying;
 * ComposeSolid then gathers the chosen faces of both objects into one Composition, gives flat
 * regions their own corners, closes the seams and builds the Solid. GetDifference is the one
 * result that changes an operand, and it changes it back before returning.
 */
#include "engine/geometry/boolean_modeller.h"

#include <algorithm>

#include "engine/geometry/point_grid.h"
#include "engine/geometry/seams.h"

namespace qv::geometry {

BooleanModeller::BooleanModeller(const Solid& solid1, const Solid& solid2)
    : object1_(std::make_unique<Object3D>(solid1)), object2_(std::make_unique<Object3D>(solid2)) {
    // Both splits come before either classification, because a status holds for a whole face. The
    // second object is split against the first as already split.
    object1_->SplitFaces(*object2_);
    object2_->SplitFaces(*object1_);
    object1_->ClassifyFaces(*object2_, random_);
    object2_->ClassifyFaces(*object1_, random_);
}

Solid BooleanModeller::GetUnion() {
    // SAME faces lie on both surfaces, so they are taken from the first object alone; taking them
    // from both would double them.
    return ComposeSolid(Status::OUTSIDE, Status::SAME, Status::OUTSIDE);
}

Solid BooleanModeller::GetIntersection() {
    return ComposeSolid(Status::INSIDE, Status::SAME, Status::INSIDE);
}

Solid BooleanModeller::GetDifference() {
    if (!object2_) return {};
    // The second solid's inside faces become the walls of the cavity and must face the other way
    // there. The second call turns them back, so that a later intersection finds them as they
    // were.
    object2_->InvertInsideFaces();
    Solid result = ComposeSolid(Status::OUTSIDE, Status::OPPOSITE, Status::INSIDE);
    object2_->InvertInsideFaces();
    return result;
}

Solid BooleanModeller::ComposeSolid(Status status1, Status status2, Status status3) {
    if (!object1_ || !object2_) return {};
    Composition composition;
    GroupObjectComponents(*object1_, composition, status1, status2);
    // Passing status3 twice selects a single status for the second object. Vertices are numbered
    // by pointer, so coincident vertices of the two objects still have separate numbers here.
    GroupObjectComponents(*object2_, composition, status3, status3);
    std::vector<DVector3> positions;
    std::vector<int32_t> indices;
    std::vector<Color> colors;
    SplitCuttingSurface(composition, positions, indices, colors);
    CloseSeams(positions, indices, colors);
    return Solid(positions, indices, {}, colors);
}

void BooleanModeller::GroupObjectComponents(const Object3D& object, Composition& composition, Status status1,
                                            Status status2) {
    for (const SolidraFace* face : object.Faces()) {
        if (face->GetStatus() != status1 && face->GetStatus() != status2) continue;
        for (SolidraVertex* corner : {face->v1, face->v2, face->v3}) {
            // The number is the list's size before the push, so it equals the index the new vertex
            // gets in both vertices and colors.
            const auto [found, added] =
                composition.vertexNumbers.try_emplace(corner, static_cast<int32_t>(composition.vertices.size()));
            if (added) {
                composition.vertices.push_back(corner);
                composition.colors.push_back(corner->Color);
            }
            composition.indices.push_back(found->second);
        }
        // One flag for each kept face, so flag k belongs to indices 3k to 3k + 2.
        // SplitCuttingSurface relies on this.
        composition.cuttingSurfaces.push_back(face->cuttingSurface);
    }
}

void BooleanModeller::SplitCuttingSurface(const Composition& composition, std::vector<DVector3>& positions,
                                          std::vector<int32_t>& indices, std::vector<Color>& colors) {
    constexpr double kTolerance = kVertexTolerance;
    positions.clear();
    indices.clear();
    colors.clear();
    for (size_t i = 0; i < composition.vertices.size(); ++i) {
        positions.push_back(composition.vertices[i]->Position);
        colors.push_back(composition.colors[i]);
    }

    // Each triangle of a flat region gets three corners of its own.
    std::vector<int32_t> cuttingTriangles;
    const std::vector<int32_t>& grouped = composition.indices;
    // Each triangle writes exactly three indices, so triangle k stays at 3k in the output. With
    // four grouped vertices, a first flat triangle gets the new corners 4, 5 and 6.
    for (size_t k = 0; 3 * k < grouped.size(); ++k) {
        if (composition.cuttingSurfaces[k]) {
            for (int c = 0; c < 3; ++c) {
                const int32_t source = grouped[3 * k + c];
                positions.push_back(positions[source]);
                colors.push_back(colors[source]);
                indices.push_back(static_cast<int32_t>(positions.size() - 1));
            }
            cuttingTriangles.push_back(static_cast<int32_t>(k));
        } else {
            for (int c = 0; c < 3; ++c) indices.push_back(grouped[3 * k + c]);
        }
    }

    // Then triangles that face the same way share their coincident corners again. The normals go in a grid so that
    // a triangle meets only the triangles of its own orientation, still in record order.
    const size_t count = cuttingTriangles.size();
    std::vector<DVector3> normals(count);
    PointGrid normalGrid(10 * kTolerance);
    for (size_t r = 0; r < count; ++r) {
        const int32_t k = cuttingTriangles[r];
        const DVector3& q0 = positions[indices[3 * k]];
        const DVector3& q1 = positions[indices[3 * k + 1]];
        const DVector3& q2 = positions[indices[3 * k + 2]];
        normals[r] = DVector3::Cross(q1 - q0, q2 - q0);
        normals[r].Normalize();
        normalGrid.Insert(static_cast<int32_t>(r), normals[r]);
    }
    std::vector<int32_t> alike;
    for (size_t r = 0; r < count; ++r) {
        const int32_t t = cuttingTriangles[r];
        const int32_t original[3] = {indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]};
        alike.clear();
        // The grid only proposes candidates, with a radius twice the tolerance; Equals makes the
        // decision.
        normalGrid.Query(normals[r], 2 * kTolerance, [&](int32_t other) {
            if (static_cast<size_t>(other) != r && normals[other].Equals(normals[r], kTolerance))
                alike.push_back(other);
        });
        // Later matches overwrite earlier ones below, so the order of the candidates affects the
        // result and is fixed by sorting.
        std::sort(alike.begin(), alike.end());
        for (const int32_t other : alike) {
            const int32_t u = cuttingTriangles[other];
            const int32_t w[3] = {indices[3 * u], indices[3 * u + 1], indices[3 * u + 2]};
            // Take a flat square with triangles 4, 5, 6 and 7, 8, 9, where 4 coincides with 7 and
            // 6 with 8. The first becomes 7, 5, 8; the second then finds 7 and 8 already shared
            // and keeps its corners. Positions 4 and 6 are left unused.
            for (int m = 0; m < 3; ++m) {
                const int32_t own = original[m];
                if (own == w[0] || own == w[1] || own == w[2]) continue;
                for (const int32_t candidate : w) {
                    // The colours must match as well, so a border between two colours keeps
                    // separate corners.
                    if (positions[candidate].Equals(positions[own], kTolerance) && colors[candidate] == colors[own]) {
                        indices[3 * t + m] = candidate;
                        break;
                    }
                }
            }
        }
    }

    // Keep only the positions that a triangle uses, in their order.
    std::vector<int32_t> renumbered(positions.size(), -1);
    // Here 0 only marks a position as used; the loop below replaces it with the new number. Used
    // positions 5, 7, 8 and 9 become 0 to 3, which turns triangle 7, 5, 8 into 1, 0, 2.
    for (const int32_t index : indices) renumbered[index] = 0;
    std::vector<DVector3> keptPositions;
    std::vector<Color> keptColors;
    for (size_t i = 0; i < positions.size(); ++i) {
        if (renumbered[i] < 0) continue;
        renumbered[i] = static_cast<int32_t>(keptPositions.size());
        keptPositions.push_back(positions[i]);
        keptColors.push_back(colors[i]);
    }
    for (int32_t& index : indices) index = renumbered[index];
    positions = std::move(keptPositions);
    colors = std::move(keptColors);
}

void BooleanModeller::SplitCuttingSurface_1(const Composition& composition, std::vector<DVector3>& positions,
                                            std::vector<int32_t>& indices) {
    positions.clear();
    for (const SolidraVertex* vertex : composition.vertices) positions.push_back(vertex->Position);
    indices = composition.indices;
}

}  // namespace qv::geometry
