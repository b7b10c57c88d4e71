// Pieces of a mesh, the order of its triangles, and its flat regions.

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/base/console.h"
#include "engine/geometry/mesh_utils.h"
#include "engine/geometry/point_grid.h"
#include "engine/geometry/tolerances.h"

namespace qv::geometry::MeshUtils {

namespace {

// Keys are ordered triples: (1,2,3) and (2,3,1) are different entries even though they name the
// same triangle. Hash collisions do no harm, because the set still compares the arrays themselves.
struct TripleHash {
    size_t operator()(const std::array<int32_t, 3>& t) const {
        return static_cast<size_t>(t[0]) * 73856093u ^ static_cast<size_t>(t[1]) * 19349663u ^
               static_cast<size_t>(t[2]) * 83492791u;
    }
};
using TripleSet = std::unordered_set<std::array<int32_t, 3>, TripleHash>;

std::array<int32_t, 3> TripleAt(std::span<const int32_t> indices, size_t triangle) {
    return {indices[3 * triangle], indices[3 * triangle + 1], indices[3 * triangle + 2]};
}

// The points of a growing piece, answering what a scan of them with TOL would.
class PiecePoints {
public:
    PiecePoints() : grid_(10.0 * TOL) {}

    void Add(Vector3 point) {
        // The grid stores the index the point is about to get in points_, so the size must be read
        // before push_back.
        grid_.Insert(static_cast<int32_t>(points_.size()), DVector3(point));
        points_.push_back(point);
    }
    bool Contains(Vector3 point) const {
        bool found = false;
        // The query reaches twice as far as the tolerance and only gathers candidates; the strict
        // distance test decides, so a point exactly TOL away does not count.
        grid_.Query(DVector3(point), 2.0 * TOL,
                    [&](int32_t number) { found = found || Vector3::Distance(points_[number], point) < TOL; });
        return found;
    }

private:
    PointGrid grid_;
    std::vector<Vector3> points_;
};

struct Piece {
    std::vector<int32_t> indices;
    TripleSet triples;
};

// Grows one piece from the first remaining triangle: one pass over the rest in order, taking each triangle that
// touches what the piece holds so far by position.
Piece GrowPiece(const std::vector<int32_t>& remaining, std::span<const Vector3> positions) {
    // Needs at least three indices. The first triangle is taken unconditionally, which is what
    // makes the callers' loops shrink and end. A skipped triangle is not looked at again: in the
    // order A, C, B, where only B touches both others, C is passed over before B joins and is left
    // for a later piece.
    Piece piece;
    PiecePoints points;
    const auto take = [&](size_t triangle) {
        for (int c = 0; c < 3; ++c) piece.indices.push_back(remaining[3 * triangle + c]);
        piece.triples.insert(TripleAt(remaining, triangle));
    };
    take(0);
    for (int c = 0; c < 3; ++c) points.Add(positions[remaining[c]]);
    if (remaining.size() > 5) {
        for (size_t triangle = 1; 3 * triangle + 2 < remaining.size(); ++triangle) {
            const Vector3 corners[3] = {positions[remaining[3 * triangle]], positions[remaining[3 * triangle + 1]],
                                        positions[remaining[3 * triangle + 2]]};
            if (!points.Contains(corners[0]) && !points.Contains(corners[1]) && !points.Contains(corners[2])) continue;
            take(triangle);
            // Corners are added only after the touch test, since otherwise each triangle would
            // match itself. Points already held within TOL are not stored again.
            for (const Vector3 corner : corners)
                if (!points.Contains(corner)) points.Add(corner);
        }
    }
    return piece;
}

float AngleDegrees(Vector3 from, Vector3 to) {
    const float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denominator < 1e-15f) return 0;
    float cosine = Vector3::Dot(from, to) / denominator;
    // Rounding can push the cosine just past 1 or -1, where acos gives NaN. A NaN input fails both
    // comparisons and passes through.
    cosine = cosine < -1 ? -1 : cosine > 1 ? 1 : cosine;
    return std::acos(cosine) * (180.0f / 3.14159265358979f);
}

}  // namespace

bool isContains(std::span<const Vector3> points, Vector3 point) {
    for (const Vector3 candidate : points)
        if (Vector3::Distance(candidate, point) < TOL) return true;
    return false;
}

bool isContains(std::span<const int32_t> indices, const Triangle& triangle) {
    // Compares corners in stored order, so a rotated copy of the same triangle does not match.
    for (size_t m = 0; 3 * m + 2 < indices.size(); ++m)
        if (indices[3 * m] == triangle.v0 && indices[3 * m + 1] == triangle.v1 && indices[3 * m + 2] == triangle.v2)
            return true;
    return false;
}

std::vector<TriangleMesh> SplitMesh(const TriangleMesh* mesh) {
    std::vector<TriangleMesh> pieces;
    if (mesh == nullptr) return pieces;
    std::vector<int32_t> remaining = mesh->triangles;
    while (!remaining.empty()) {
        const Piece piece = GrowPiece(remaining, mesh->positions);
        std::vector<int32_t> rest;
        // Removal goes by index triple, so copies with the same corner order leave together.
        for (size_t triangle = 0; 3 * triangle + 2 < remaining.size(); ++triangle)
            if (!piece.triples.contains(TripleAt(remaining, triangle)))
                rest.insert(rest.end(), remaining.begin() + 3 * triangle, remaining.begin() + 3 * triangle + 3);
        remaining = std::move(rest);

        // The rank of an old index in the sorted unique list becomes its new index. Piece indices
        // 7,2,9, 9,2,4 give the list 2,4,7,9 and the new triangles 2,0,3, 3,0,1.
        std::vector<int32_t> used = piece.indices;
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        TriangleMesh out{.name = "SplitMesh"};
        for (const int32_t index : used) out.positions.push_back(mesh->positions[index]);
        for (const int32_t index : piece.indices)
            out.triangles.push_back(
                static_cast<int32_t>(std::lower_bound(used.begin(), used.end(), index) - used.begin()));
        // Counts distinct indices, not distinct positions, so a lone triangle is dropped while two
        // triangles touching through duplicated vertices count six. The remaining list is already
        // replaced here, so continue moves on to the next piece.
        if (out.positions.size() <= 3) {
            console::Info("此区块只有4个点，无法形成模型,故舍弃");
            continue;
        }
        pieces.push_back(std::move(out));
    }
    return pieces;
}

std::vector<TriangleMesh> CheckSplitMesh(const std::vector<TriangleMesh>& meshes) {
    std::vector<TriangleMesh> kept;
    for (const TriangleMesh& mesh : meshes) {
        const std::vector<Vector3>& v = mesh.positions;
        // The first three points are read without further checks below, so this guard must come
        // first.
        if (v.size() < 4) continue;
        const Vector3 e1 = v[0] - v[1];
        const Vector3 n = Vector3::Cross(e1, v[0] - v[2]);
        bool decided = false;
        for (size_t j = 3; j < v.size() && !decided; ++j) {
            const float angle = AngleDegrees(n, Vector3::Cross(e1, v[0] - v[j]));
            decided = !std::isnan(angle) && angle < 179.8f && angle >= 0;
        }
        if (!decided) continue;
        float area = 0;
        for (size_t t = 0; 3 * t + 2 < mesh.triangles.size(); ++t) {
            const Vector3 a = v[mesh.triangles[3 * t]], b = v[mesh.triangles[3 * t + 1]],
                          c = v[mesh.triangles[3 * t + 2]];
            const float ab = Vector3::Distance(a, b), bc = Vector3::Distance(b, c), ca = Vector3::Distance(c, a);
            const float s = (ab + bc + ca) / 2;
            // Heron's formula: sides 0.3, 0.4 and 0.5 give s = 0.6 and an area of 0.06, enough on
            // its own to pass the limit below.
            area += std::sqrt(s * (s - ab) * (s - bc) * (s - ca));
        }
        // Written as a negation so that a NaN sum, which rounding on a sliver can cause, keeps the
        // mesh.
        if (!(area <= 0.05f)) kept.push_back(mesh);
    }
    return kept;
}

void SortMesh(std::span<const Vector3> positions, std::vector<int32_t>& indices) {
    if (positions.empty() || indices.empty()) return;
    std::vector<int32_t> remaining = indices;
    std::vector<int32_t> ordered;
    ordered.reserve(indices.size());
    while (!remaining.empty()) {
        const Piece piece = GrowPiece(remaining, positions);
        const Vector3 a = positions[remaining[0]], b = positions[remaining[1]], c = positions[remaining[2]];
        const Vector3 normal = Vector3::Cross(b - a, c - a).Normalized();
        // Subtracting this offset turns a dot product into a signed height over the seed's plane.
        // For a seed at z = 2 facing up, a point at z = 0.5 has height -1.5.
        const float offset = Vector3::Dot(normal, a);
        // The next seed is the remaining triangle with the point lowest below the seed's plane.
        std::vector<int32_t> rest;
        ptrdiff_t marker = -1;
        float lowest = std::numeric_limits<float>::infinity();
        for (size_t triangle = 0; 3 * triangle + 2 < remaining.size(); ++triangle) {
            if (!piece.triples.contains(TripleAt(remaining, triangle)))
                rest.insert(rest.end(), remaining.begin() + 3 * triangle, remaining.begin() + 3 * triangle + 3);
            for (int corner = 0; corner < 3; ++corner) {
                const float distance = Vector3::Dot(normal, positions[remaining[3 * triangle + corner]]) - offset;
                if (distance < lowest) {
                    lowest = distance;
                    marker = static_cast<ptrdiff_t>(rest.size()) - 3;
                    break;
                }
            }
        }
        // The marker counts indices, not triangles. With three triangles left and marker 6, the
        // order T0 T1 T2 becomes T2 T0 T1. At 0 the seed is already in front, and a negative
        // marker leaves the order alone.
        if (marker >= 3) std::rotate(rest.begin(), rest.begin() + marker, rest.end());
        ordered.insert(ordered.end(), piece.indices.begin(), piece.indices.end());
        remaining = std::move(rest);
    }
    indices = std::move(ordered);
}

// Returns the numbers of triangles whose normal agrees with that of every triangle sharing a
// vertex index with them. Vertices duplicated at one position do not connect triangles, and a
// triangle without neighbours counts as flat. All normals are computed first, because a triangle
// may be compared with a later one.
std::unordered_set<int32_t> GetCuttingSurface(std::span<const DVector3> positions, std::span<const int32_t> indices) {
    const size_t count = indices.size() / 3;
    std::vector<DVector3> normals(count);
    std::vector<std::vector<int32_t>> trianglesAt(positions.size());
    for (size_t i = 0; i < count; ++i) {
        int32_t corner[3];
        for (int c = 0; c < 3; ++c) {
            corner[c] = indices[3 * i + c];
            if (corner[c] < 0 || static_cast<size_t>(corner[c]) >= positions.size())
                throw std::out_of_range("a triangle index lies outside the positions");
        }
        // The sign follows the winding, so coplanar triangles wound in opposite directions do not
        // agree.
        normals[i] =
            DVector3::Cross(positions[corner[1]] - positions[corner[0]], positions[corner[2]] - positions[corner[0]]);
        normals[i].Normalize();
        for (int c = 0; c < 3; ++c) {
            std::vector<int32_t>& at = trianglesAt[corner[c]];
            // Triangles arrive in ascending order, so checking the last entry is enough to keep
            // one that repeats a vertex from being listed twice.
            if (at.empty() || at.back() != static_cast<int32_t>(i)) at.push_back(static_cast<int32_t>(i));
        }
    }
    std::unordered_set<int32_t> flat;
    for (size_t i = 0; i < count; ++i) {
        bool same = true;
        for (int c = 0; c < 3 && same; ++c)
            for (const int32_t j : trianglesAt[indices[3 * i + c]])
                if (j != static_cast<int32_t>(i) && !normals[j].Equals(normals[i], kVertexTolerance)) {
                    same = false;
                    break;
                }
        if (same) flat.insert(static_cast<int32_t>(i));
    }
    return flat;
}

}  // namespace qv::geometry::MeshUtils
