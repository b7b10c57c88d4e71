// Geometric tests on points, triangles, rays, meshes and boxes, in single precision.

#include <cmath>
#include <limits>

#include "engine/geometry/mesh_utils.h"

namespace qv::geometry::MeshUtils {

namespace {

// Seeds the inverted starting bounds of Box.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Keeps the order of mesh.positions, so the mesh's triangle indices address the result unchanged.
std::vector<Vector3> ToWorld(const TriangleMesh& mesh, const Matrix4x4& transform) {
    std::vector<Vector3> world;
    world.reserve(mesh.positions.size());
    for (const Vector3 position : mesh.positions) world.push_back(transform.MultiplyPoint(position));
    return world;
}

// A running box: closed intervals on every axis.
struct Box {
    // Starts inverted, so the first point widened in sets both bounds. Left that way, the box
    // meets no finite box.
    Vector3 min{kInf, kInf, kInf};
    Vector3 max{-kInf, -kInf, -kInf};

    bool Intersects(const Box& other) const {
        return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y && other.min.y <= max.y &&
               min.z <= other.max.z && other.min.z <= max.z;
    }
};

Box BoxOf(const std::vector<Vector3>& points) {
    Box box;
    for (const Vector3 point : points) checkVertex(point, box.min, box.max);
    return box;
}

}  // namespace

// The limit is absolute, whatever the scale of x. NaN fails both comparisons and gives -1, which
// makes PointInTri and the range test on s return false.
int dcmp(float x) {
    if (std::abs(static_cast<double>(x)) < 1e-5) return 0;
    return x > 0 ? 1 : -1;
}

float Area2(Vector3 a, Vector3 b, Vector3 c) {
    return Vector3::Cross(b - a, c - a).Magnitude();
}

// Splits the triangle at p: the three parts add up to the whole when p is inside and to more when
// it is outside. For (0,0), (1,0), (0,1) the whole is 1; p = (1,1) gives 1 + 1 + 1 = 3, so it is
// rejected.
bool PointInTri(Vector3 p, Vector3 p0, Vector3 p1, Vector3 p2) {
    const float parts = Area2(p, p0, p1) + Area2(p, p1, p2) + Area2(p, p2, p0);
    return dcmp(parts - Area2(p0, p1, p2)) == 0;
}

bool TriSegIntersection(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 a, Vector3 b, Vector3& p) {
    const Vector3 n = Vector3::Cross(p1 - p0, p2 - p0);
    const float along = Vector3::Dot(n, b - a);
    // Zero when the segment runs parallel to the plane or lies in it, and also when the triangle
    // has no area. Returning here avoids the division below and leaves p untouched.
    if (dcmp(along) == 0) return false;
    // The fraction of the way from a to b. With n = (0,0,1), p0 at the origin, a at z = 1 and b at
    // z = -1, it is -1 / -2 = 0.5. The length of n cancels out.
    const float s = Vector3::Dot(n, p0 - a) / along;
    if (dcmp(s) < 0 || dcmp(s - 1) > 0) return false;
    // Written before the containment test, so p can change even when the result is false.
    p = a + (b - a) * s;
    return PointInTri(p, p0, p1, p2);
}

// Triangles that cross in different planes have an edge of one passing through the other, so both
// sets of edges are tried. For triangles in one plane, along is about zero for each edge, and
// overlap is not reported.
bool TriTriIntersection(Vector3 t11, Vector3 t12, Vector3 t13, Vector3 t21, Vector3 t22, Vector3 t23) {
    Vector3 crossing;
    return TriSegIntersection(t11, t12, t13, t21, t22, crossing) ||
           TriSegIntersection(t11, t12, t13, t22, t23, crossing) ||
           TriSegIntersection(t11, t12, t13, t23, t21, crossing) ||
           TriSegIntersection(t21, t22, t23, t11, t12, crossing) ||
           TriSegIntersection(t21, t22, t23, t12, t13, crossing) ||
           TriSegIntersection(t21, t22, t23, t13, t11, crossing);
}

void getTriangleMinMax(Vector3 v0, Vector3 v1, Vector3 v2, Vector3& min, Vector3& max) {
    checkVertex(v0, min, max);
    checkVertex(v1, min, max);
    checkVertex(v2, min, max);
}

void checkVertex(Vector3 v, Vector3& min, Vector3& max) {
    for (int axis = 0; axis < 3; ++axis) {
        // Two separate tests, not an else: the first point put into an inverted box has to set
        // both min and max.
        if (v[axis] < min[axis]) min[axis] = v[axis];
        if (v[axis] > max[axis]) max[axis] = v[axis];
    }
}

Vector3 getTriangleNormal(Vector3 v1, Vector3 v2, Vector3 v3) {
    const Vector3 cross = Vector3::Cross(v2 - v1, v3 - v1);
    const float length = cross.Magnitude();
    // The length is twice the area. Slivers give the zero vector instead of a division by almost
    // nothing, so callers must allow for a normal without direction.
    return length > 1e-5f ? cross / length : Vector3{};
}

bool pointCoplane(Vector3 a, Vector3 b, Vector3 c, Vector3 p) {
    // The triple product equals twice the area of a, b, c times the distance of p from their
    // plane, so the distance allowed shrinks as the triangle grows: about 0.1 for legs of 1, about
    // 0.001 for legs of 10.
    return std::abs(Vector3::Dot(a - p, Vector3::Cross(b - p, c - p))) <= 0.1f;
}

bool sameSide(Vector3 a, Vector3 b, Vector3 c, Vector3 p) {
    return Vector3::Dot(Vector3::Cross(b - a, c - a), Vector3::Cross(b - a, p - a)) >= 0;
}

// Solves p = a + u * (c - a) + v * (b - a) by dot products, so u belongs to c and v to b. Height
// above the plane is not tested; p counts as if projected onto it. With a = (0,0), b = (1,0), c =
// (0,1), p = (0.25,0.5) gives u = 0.5 and v = 0.25.
bool pointInTriangle(Vector3 a, Vector3 b, Vector3 c, Vector3 p) {
    const Vector3 e0 = c - a, e1 = b - a, e2 = p - a;
    const float d00 = Vector3::Dot(e0, e0), d01 = Vector3::Dot(e0, e1), d02 = Vector3::Dot(e0, e2);
    const float d11 = Vector3::Dot(e1, e1), d12 = Vector3::Dot(e1, e2);
    // A denominator of exactly zero makes u and v infinite or NaN, and the comparisons below then
    // end in false.
    const float k = 1 / (d00 * d11 - d01 * d01);
    const float u = (d11 * d02 - d01 * d12) * k;
    if (u < 0 || u > 1) return false;
    const float v = (d00 * d12 - d01 * d02) * k;
    if (v < 0 || v > 1) return false;
    return u + v <= 1;
}

bool pointInMesh(const TriangleMesh& mesh, const Matrix4x4& localToWorld, Vector3 p, int& triangle) {
    const std::vector<Vector3> world = ToWorld(mesh, localToWorld);
    // Adding to first, not subtracting from the unsigned size, keeps short lists from wrapping
    // round; a partial triangle at the end is ignored. The indices must lie within the positions.
    for (size_t first = 0; first + 2 < mesh.triangles.size(); first += 3) {
        const Vector3 a = world[mesh.triangles[first]], b = world[mesh.triangles[first + 1]],
                      c = world[mesh.triangles[first + 2]];
        if (pointCoplane(a, b, c, p) && sameSide(a, b, c, p) && sameSide(b, c, a, p) && sameSide(c, a, b, p)) {
            // An offset into the index list, not a triangle number: the second triangle gives 3.
            triangle = static_cast<int>(first);
            return true;
        }
    }
    triangle = -1;
    return false;
}

bool IsRayIntersectTriangle(const Ray& ray, Vector3 v0, Vector3 v1, Vector3 v2, float& t, float& u, float& v) {
    t = u = v = -1;
    const Vector3 e1 = v1 - v0, e2 = v2 - v0;
    const Vector3 p = Vector3::Cross(ray.direction, e2);
    float det = Vector3::Dot(e1, p);
    Vector3 offset;
    // Negating both offset and det leaves t, u and v the same, so both faces can be hit and the
    // limits below need only a positive det.
    if (det > 0) {
        offset = ray.origin - v0;
    } else {
        offset = v0 - ray.origin;
        det = -det;
    }
    if (det < 1e-5f) return false;
    const float uu = Vector3::Dot(offset, p);
    // uu and vv are still multiplied by det, which puts off the division until a hit is certain.
    if (uu < -1e-5f || uu > det) return false;
    const Vector3 q = Vector3::Cross(offset, e1);
    const float vv = Vector3::Dot(ray.direction, q);
    if (vv < -1e-5f || uu + vv > det + 1e-5f) return false;
    const float inverse = 1 / det;
    // Measured in lengths of ray.direction. Its sign is not tested, hence hits behind the origin.
    t = Vector3::Dot(e2, q) * inverse;
    u = uu * inverse;
    v = vv * inverse;
    return true;
}

bool IsRayIntersectMesh(const Ray& ray, const TriangleMesh& mesh, const Matrix4x4& localToWorld,
                        std::vector<Vector3>& points) {
    points.clear();
    const std::vector<Vector3> world = ToWorld(mesh, localToWorld);
    for (size_t first = 0; first + 2 < mesh.triangles.size(); first += 3) {
        const Vector3 v0 = world[mesh.triangles[first]], v1 = world[mesh.triangles[first + 1]],
                      v2 = world[mesh.triangles[first + 2]];
        float t, u, v;
        // Rebuilds the point from the corner weights. A ray through an edge shared by two
        // triangles can add the same point twice.
        if (IsRayIntersectTriangle(ray, v0, v1, v2, t, u, v)) points.push_back(v0 * (1 - u - v) + v1 * u + v2 * v);
    }
    return !points.empty();
}

// Narrows down by boxes before the costly test: mesh against mesh, triangle against mesh, then
// triangle against triangle. Only surfaces are compared, so a mesh wholly inside another without
// touching it gives false.
bool isIntersection(const TriangleMesh& mesh1, const Matrix4x4& transform1, const TriangleMesh& mesh2,
                    const Matrix4x4& transform2) {
    if (mesh1.positions.empty() || mesh2.positions.empty()) return false;
    const std::vector<Vector3> world1 = ToWorld(mesh1, transform1);
    const std::vector<Vector3> world2 = ToWorld(mesh2, transform2);
    const Box box1 = BoxOf(world1), box2 = BoxOf(world2);
    if (!box1.Intersects(box2)) return false;
    const auto corners = [](const std::vector<Vector3>& world, const std::vector<int32_t>& triangles, size_t first) {
        return std::array<Vector3, 3>{world[triangles[first]], world[triangles[first + 1]],
                                      world[triangles[first + 2]]};
    };
    for (size_t first1 = 0; first1 + 2 < mesh1.triangles.size(); first1 += 3) {
        const auto a = corners(world1, mesh1.triangles, first1);
        // Must be a new box for each triangle, since getTriangleMinMax only widens what it is
        // given.
        Box triangle1;
        getTriangleMinMax(a[0], a[1], a[2], triangle1.min, triangle1.max);
        if (!triangle1.Intersects(box2)) continue;
        for (size_t first2 = 0; first2 + 2 < mesh2.triangles.size(); first2 += 3) {
            const auto b = corners(world2, mesh2.triangles, first2);
            Box triangle2;
            getTriangleMinMax(b[0], b[1], b[2], triangle2.min, triangle2.max);
            if (triangle2.Intersects(triangle1) && TriTriIntersection(a[0], a[1], a[2], b[0], b[1], b[2])) return true;
        }
    }
    return false;
}

bool isMeshIntersectBound(const TriangleMesh& mesh, const Matrix4x4& matrix, const Bounds& box, int& triangle) {
    triangle = -1;
    if (mesh.positions.empty() || box.Size() == Vector3::Zero()) return false;
    const std::vector<Vector3> world = ToWorld(mesh, matrix);
    const Box given{box.Min(), box.Max()};
    if (!BoxOf(world).Intersects(given)) return false;
    for (size_t first = 0; first + 2 < mesh.triangles.size(); first += 3) {
        Box own;
        getTriangleMinMax(world[mesh.triangles[first]], world[mesh.triangles[first + 1]],
                          world[mesh.triangles[first + 2]], own.min, own.max);
        // Compares boxes, not the triangle itself: one with corners (0,0,0), (10,0,0) and (0,10,0)
        // is reported for a small box around (9,9,0), which it does not reach.
        if (own.Intersects(given)) {
            triangle = static_cast<int>(first);
            return true;
        }
    }
    return false;
}

// Summed over a closed, consistently wound mesh, the parts outside it cancel and the enclosed
// volume remains. Points at 1 on each axis give 1/6 in size; a negative scale on one axis flips
// the sign.
float CalculateVolume(Vector3 pt0, Vector3 pt1, Vector3 pt2, Vector3 scale) {
    const Vector3 a = Vector3::Scale(pt0, scale), b = Vector3::Scale(pt1, scale), c = Vector3::Scale(pt2, scale);
    return Vector3::Dot(a, Vector3::Cross(b, c)) * 0.16666667f;
}

}  // namespace qv::geometry::MeshUtils
