#pragma once

#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/geometry/axis_aligned_bounding_box.h"
#include "engine/math/bounds.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/ray.h"

namespace qv::geometry {

/// Single-precision positions and triangles, three indices each, wound as the engine draws them.
struct TriangleMesh {
    std::string name;
    std::vector<Vector3> positions;
    std::vector<int32_t> triangles;

    bool operator==(const TriangleMesh&) const = default;
};

/// Functions on triangle meshes: pieces, triangle order and flat regions, and predicates in single precision.
namespace MeshUtils {

/// Positions nearer than this are one point.
inline constexpr float TOL = 1e-5f;

/// Whether some position of the list lies nearer than TOL to the point.
bool isContains(std::span<const Vector3> points, Vector3 point);
/// Whether the triangle's indices stand, in this order, at a triangle's place in the list.
bool isContains(std::span<const int32_t> indices, const Triangle& triangle);

/// One mesh per piece of triangles that touch by position; pieces of three positions or fewer are dropped.
std::vector<TriangleMesh> SplitMesh(const TriangleMesh* mesh);
/// The pieces that can serve as a collider: not flat along a line, and of more than 0.05 area.
std::vector<TriangleMesh> CheckSplitMesh(const std::vector<TriangleMesh>& meshes);
/// Reorders the triangles so that each piece is one run; the positions do not change.
void SortMesh(std::span<const Vector3> positions, std::vector<int32_t>& indices);
/// The triangles whose every neighbour through a shared index faces the same way within 1e-5: the flat regions.
/// Throws std::out_of_range for an index outside the positions.
std::unordered_set<int32_t> GetCuttingSurface(std::span<const DVector3> positions, std::span<const int32_t> indices);

/// 0 within 1e-5 of zero, else the sign.
int dcmp(float x);
/// Twice the triangle's area.
float Area2(Vector3 a, Vector3 b, Vector3 c);
/// For a point in the triangle's plane.
bool PointInTri(Vector3 p, Vector3 p0, Vector3 p1, Vector3 p2);
/// Whether the segment crosses the triangle; `p` receives the crossing with the plane.
bool TriSegIntersection(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 a, Vector3 b, Vector3& p);
bool TriTriIntersection(Vector3 t11, Vector3 t12, Vector3 t13, Vector3 t21, Vector3 t22, Vector3 t23);
/// Widens the box by the three points.
void getTriangleMinMax(Vector3 v0, Vector3 v1, Vector3 v2, Vector3& min, Vector3& max);
void checkVertex(Vector3 v, Vector3& min, Vector3& max);
/// Unit length, or zero for a triangle of (almost) no area.
Vector3 getTriangleNormal(Vector3 v1, Vector3 v2, Vector3 v3);
/// Whether the tetrahedron of the four points is flat: six times its volume at most 0.1.
bool pointCoplane(Vector3 a, Vector3 b, Vector3 c, Vector3 p);
/// Whether p lies on c's side of the line a-b, or on it.
bool sameSide(Vector3 a, Vector3 b, Vector3 c, Vector3 p);
/// By barycentric coordinates.
bool pointInTriangle(Vector3 a, Vector3 b, Vector3 c, Vector3 p);
/// Whether the world point lies on a triangle of the mesh; `triangle` receives its first index's place or -1.
bool pointInMesh(const TriangleMesh& mesh, const Matrix4x4& localToWorld, Vector3 p, int& triangle);
/// A hit behind the origin counts; t, u and v are -1 without a hit.
bool IsRayIntersectTriangle(const Ray& ray, Vector3 v0, Vector3 v1, Vector3 v2, float& t, float& u, float& v);
/// The world points where the ray meets the mesh, in triangle order.
bool IsRayIntersectMesh(const Ray& ray, const TriangleMesh& mesh, const Matrix4x4& localToWorld,
                        std::vector<Vector3>& points);
/// Whether a triangle of one mesh crosses a triangle of the other, both in world space.
bool isIntersection(const TriangleMesh& mesh1, const Matrix4x4& transform1, const TriangleMesh& mesh2,
                    const Matrix4x4& transform2);
/// Whether the box of some triangle meets the box; `triangle` receives the first such triangle's place or -1.
bool isMeshIntersectBound(const TriangleMesh& mesh, const Matrix4x4& matrix, const Bounds& box, int& triangle);
/// The signed volume of the tetrahedron of the origin and the three points, each scaled first.
float CalculateVolume(Vector3 pt0, Vector3 pt1, Vector3 pt2, Vector3 scale);

}  // namespace MeshUtils

}  // namespace qv::geometry
