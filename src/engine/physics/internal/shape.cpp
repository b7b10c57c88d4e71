/*
 * Clamps the sizes a caller gives into a usable shape, then answers geometric queries about it in
 * its own frame: bounds, farthest core point, facing polygon and mass properties. The factories
 * run first and settle `size` and `margin`; the queries rely on those limits when they divide by
 * the scale or the volume. What `size` and `margin` mean depends on the kind: a box's size already
 * includes its margin, while capsules and hulls grow outward by theirs.
 */
#include "engine/physics/internal/shape.h"

namespace qv::physics::internal {
namespace {

constexpr float kMinHalfSize = 5e-4f;
constexpr float kMinScale = 1e-5f;

// Margins keep the cores of resting shapes apart, where the distance between them is cheap and exact.
constexpr float kBoxMargin = 0.01f;
constexpr float kHullMargin = 0.003f;

float HalfSize(float value) {
    return Limited(std::abs(value), kMinHalfSize, kMaxCoordinate);
}

btVector3 Signs(const btVector3& v) {
    return {Sign(v.x()), Sign(v.y()), Sign(v.z())};
}

btMatrix3x3 Diagonal(const btVector3& v) {
    return btMatrix3x3::getIdentity().scaled(v);
}

// The corner starts as the face normal, so its main coordinate is already ±1 and only the other
// two take u and v. With half (1, 2, 3) and a direction mostly along -y, the first corner is (1,
// -1, 1) * half = (1, -2, 3).
Polygon BoxFace(const btVector3& half, const btVector3& direction) {
    const int axis = direction.closestAxis();
    Polygon face;
    face.normal[axis] = Sign(direction[axis]);
    for (const auto& [u, v] : {std::pair{1.0f, 1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}}) {
        btVector3 corner = face.normal;
        corner[(axis + 1) % 3] = u;
        corner[(axis + 2) % 3] = v;
        face.Add(corner * half);
    }
    return face;
}

Polygon HullFace(const Hull& hull, const btVector3& scale, const btVector3& direction) {
    Polygon polygon;
    const Hull::Face* best = nullptr;
    for (const Hull::Face& face : hull.faces) {
        // Normals scale inversely to points, or they would tilt off a stretched face: under scale
        // (2, 1, 1), one along (1, 1, 0) turns toward (0.5, 1, 0).
        const btVector3 normal = (face.normal / scale).normalized();
        if (!best || normal.dot(direction) > polygon.normal.dot(direction)) {
            best = &face;
            polygon.normal = normal;
        }
    }
    const size_t count = best ? best->corners.size() : 0;
    // Half the capacity leaves room for clipping. Larger faces are thinned evenly around the
    // outline: 20 corners keep 16, with indices 0, 1, 2, 3, 5 and so on. A hull without faces
    // yields an empty polygon.
    const size_t kept = std::min<size_t>(count, Polygon::kCapacity / 2);
    for (size_t i = 0; i < kept; ++i) {
        polygon.Add(hull.vertices[best->corners[i * count / kept]] * scale + polygon.normal * kHullMargin);
    }
    return polygon;
}

Solid MeasureBox(const Aabb& box) {
    const btVector3 half = box.Extents();
    // Covariance is per unit of volume and about the centre: a coordinate spread evenly over [-h,
    // h] has variance h² / 3.
    return {8 * half.x() * half.y() * half.z(), box.Center(), Diagonal(half * half / 3)};
}

Solid MeasureCapsule(const btVector3& halfSegment, float radius) {
    const float half = halfSegment.length();
    const float squared = radius * radius;
    const float cylinder = kPi * squared * 2 * half;
    const float caps = kPi * squared * radius * 4 / 3;
    const float volume = cylinder + caps;
    const float share = cylinder / volume;
    const float across = LerpUnclamped(squared / 5, squared / 4, share);
    // Each half ball's centroid lies 3/8 of the radius beyond its end of the segment, which gives
    // the mixed term 2 * half * 3/8 * radius. At zero length the share is 0 and both values become
    // the sphere's squared / 5.
    const float along = LerpUnclamped(squared / 5 + half * half + half * radius * 3 / 4, half * half / 3, share);
    const btVector3 axis = NormalizedOr(halfSegment, Splat(0));
    return {volume, Splat(0), Diagonal(Splat(across)) + Outer(axis, axis) * (along - across)};
}

}  // namespace

Shape Shape::Box(Vector3 halfExtents) {
    const btVector3 half(HalfSize(halfExtents.x), HalfSize(halfExtents.y), HalfSize(halfExtents.z));
    // Thin boxes get a smaller margin so that a core remains: a smallest half extent of 0.004
    // gives a margin of 0.002.
    return {.size = half, .margin = std::min(kBoxMargin, half[half.minAxis()] / 2), .kind = Kind::Box};
}

Shape Shape::Capsule(Vector3 halfSegment, float radius) {
    return {.size = ToBullet(Limited(halfSegment, kMaxCoordinate)), .margin = HalfSize(radius), .kind = Kind::Capsule};
}

Shape Shape::OfMesh(MeshData& mesh, Vector3 scale, bool convex) {
    Shape shape{.mesh = &mesh, .margin = convex ? kHullMargin : 0, .kind = convex ? Kind::Hull : Kind::Mesh};
    for (int axis = 0; axis < 3; ++axis) {
        // The farther the mesh reaches from its origin, the lower the cap on its scale, so scaled
        // vertices stay within kMaxCoordinate. The sign survives, so mirroring works, and a zero
        // scale becomes kMinScale.
        const float reach = std::max({1.0f, -mesh.GetBounds().min[axis], mesh.GetBounds().max[axis]});
        shape.size[axis] =
            std::copysign(Limited(std::abs(scale[axis]), kMinScale, kMaxCoordinate / reach), scale[axis]);
    }
    return shape;
}

Shape Shape::OfTriangle(const Triangle& triangle) {
    return {.triangle = &triangle, .kind = Kind::Triangle};
}

Aabb Shape::LocalBounds() const {
    switch (kind) {
        case Kind::Box: return {-size, size};
        case Kind::Capsule: return Aabb::Around(Splat(0), size.absolute() + Splat(margin));
        case Kind::Hull:
        case Kind::Mesh: return mesh->GetBounds().Scaled(size).Grown(Splat(margin));
        case Kind::Triangle: break;
    }
    Aabb bounds{(*triangle)[0], (*triangle)[0]};
    for (const btVector3& corner : *triangle) {
        bounds.min.setMin(corner);
        bounds.max.setMax(corner);
    }
    return bounds;
}

btVector3 Shape::Support(const btVector3& direction) const {
    float reach = 0;
    switch (kind) {
        case Kind::Box: return (size - Splat(margin)) * Signs(direction);
        case Kind::Capsule: return size * Sign(size.dot(direction));
        case Kind::Triangle: return (*triangle)[std::max(0L, direction.maxDot(triangle->data(), 3, reach))];
        case Kind::Hull:
        case Kind::Mesh: break;
    }
    const std::vector<btVector3>& vertices = mesh->GetHull().vertices;
    // Scaling the direction once gives the same dot products as scaling each vertex. maxDot can
    // return -1 when nothing compares greater, hence the floor at index 0.
    const long farthest = (direction * size).maxDot(vertices.data(), static_cast<long>(vertices.size()), reach);
    return vertices[std::max(0L, farthest)] * size;
}

Polygon Shape::FaceToward(const btVector3& direction) const {
    Polygon face;
    switch (kind) {
        case Kind::Box: return BoxFace(size, direction);
        case Kind::Hull:
        case Kind::Mesh: return HullFace(mesh->GetHull(), size, direction);
        case Kind::Capsule:
            face.Add(direction * margin + size);
            if (!IsSphere()) face.Add(direction * margin - size);
            break;
        case Kind::Triangle:
            for (const btVector3& corner : *triangle) face.Add(corner);
            face.normal =
                NormalizedOr((face.corners[1] - face.corners[0]).cross(face.corners[2] - face.corners[0]), Splat(0));
            // Triangles are two-sided: the normal turns toward the asker, while the corner order
            // stays.
            face.normal *= Sign(face.normal.dot(direction));
            break;
    }
    return face;
}

Solid Shape::Measure() const {
    if (kind == Kind::Capsule) {
        return MeasureCapsule(size, margin);
    }
    if (kind != Kind::Hull) {
        return MeasureBox(LocalBounds());
    }
    // Volume takes the scale's magnitude, so mirroring cannot make it negative. Covariance takes
    // the scale on both sides: (2, 1, -1) multiplies xx by 4 and xz by -2.
    const Solid& unscaled = mesh->GetHull().solid;
    return {unscaled.volume * std::abs(size.x() * size.y() * size.z()), unscaled.centroid * size,
            Diagonal(size) * unscaled.covariance * Diagonal(size)};
}

}  // namespace qv::physics::internal
