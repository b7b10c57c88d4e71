#pragma once

#include "engine/physics/internal/mesh_data.h"

namespace qv::physics::internal {

/// A convex polygon, a segment or a point.
struct Polygon {
    /// Faces have at most half of this, so that one clipped by another still fits.
    static constexpr int kCapacity = 32;

    void Add(const btVector3& corner) {
        if (count < kCapacity) corners[count++] = corner;
    }

    std::array<btVector3, kCapacity> corners;
    int count = 0;
    btVector3 normal = Splat(0);  ///< Outward; zero for a segment or a point.
};

/// Geometry about the origin, with its scale applied. A convex shape is a core grown by `margin`.
/// The factories accept any numbers and never make a degenerate shape.
struct Shape {
    enum class Kind : uint8_t { Box, Capsule, Hull, Mesh, Triangle };

    static Shape Box(Vector3 halfExtents);
    /// A sphere if `halfSegment` is zero.
    static Shape Capsule(Vector3 halfSegment, float radius);
    static Shape OfMesh(MeshData& mesh, Vector3 scale, bool convex);
    /// Refers to the triangle, which must outlive it.
    static Shape OfTriangle(const Triangle& triangle);

    bool operator==(const Shape&) const = default;

    bool IsSphere() const { return kind == Kind::Capsule && size.isZero(); }
    Aabb LocalBounds() const;

    /// The point of the core that lies farthest in a direction.
    btVector3 Support(const btVector3& direction) const;

    /// The flat part of the surface that best faces a unit direction.
    Polygon FaceToward(const btVector3& direction) const;

    /// An exact mesh counts as its bounding box.
    Solid Measure() const;

    btVector3 size = Splat(0);  ///< Box: half extents. Capsule: half its segment. Hull and mesh: the scale.
    MeshData* mesh = nullptr;
    const Triangle* triangle = nullptr;
    float margin = 0;
    Kind kind = Kind::Box;
};

/// A shape somewhere in the world.
struct Placed {
    Aabb WorldBounds() const { return shape.LocalBounds().Transformed(pose); }

    const Shape& shape;
    const btTransform& pose;
};

}  // namespace qv::physics::internal
