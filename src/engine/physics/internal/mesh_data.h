#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/physics/internal/hull.h"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace qv::physics::internal {

using Triangle = std::array<btVector3, 3>;
using TriangleVisitor = std::function<void(const Triangle&)>;

/// The inside of a CollisionMesh. The hull and the search tree are built when first needed.
class MeshData {
public:
    /// Takes at least one triangle, all of them valid.
    MeshData(std::vector<Vector3> vertices, std::vector<uint32_t> indices);
    ~MeshData();

    std::span<const Vector3> Vertices() const { return vertices_; }
    std::span<const uint32_t> Indices() const { return indices_; }
    const Aabb& GetBounds() const { return bounds_; }
    const Hull& GetHull();

    /// Visits the triangles that may touch a box, with the mesh scaled by `scale`.
    void VisitNear(const btVector3& scale, const Aabb& box, const TriangleVisitor& visitor);

    /// Likewise for a box that moves by `travel`.
    void VisitAlong(const btVector3& scale, const Aabb& box, const btVector3& travel, const TriangleVisitor& visitor);

private:
    btBvhTriangleMeshShape& Tree();

    std::vector<Vector3> vertices_;
    std::vector<uint32_t> indices_;
    Aabb bounds_;
    std::optional<Hull> hull_;
    std::unique_ptr<btTriangleIndexVertexArray> triangles_;
    std::unique_ptr<btBvhTriangleMeshShape> tree_;
};

}  // namespace qv::physics::internal
