#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/math/bounds.h"

namespace qv::physics {

namespace internal {
class MeshData;
}

/// Triangles prepared for collision. Copies share the data, its hull and its search tree, so make one per mesh and
/// hand it to every collider that uses that mesh.
class CollisionMesh {
public:
    CollisionMesh() = default;

    /// Three indices make a triangle, whose front is the side from which it runs clockwise. Triangles with an index out
    /// of range, a vertex that is not finite or no area are dropped. Safe on any thread.
    CollisionMesh(std::span<const Vector3> vertices, std::span<const uint32_t> indices);

    bool IsEmpty() const { return data_ == nullptr; }
    Bounds GetBounds() const;

    std::span<const Vector3> Vertices() const;
    std::span<const uint32_t> Indices() const;

    bool operator==(const CollisionMesh&) const = default;

private:
    friend class MeshCollider;

    std::shared_ptr<internal::MeshData> data_;
};

}  // namespace qv::physics
