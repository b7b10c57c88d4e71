/*
 * Keeps the triangles that can collide, packs the vertices they use and holds both in shared data.
 * The accessors read that data, and return empty results if no triangle was kept.
 */
#include "engine/physics/collision_mesh.h"

#include <algorithm>

#include "engine/physics/internal/mesh_data.h"

namespace qv::physics {
namespace {

bool IsUsable(std::span<const uint32_t> triangle, std::span<const Vector3> vertices) {
    // The index is tested first, since only one within range may be used to read a vertex.
    const bool valid = std::ranges::all_of(
        triangle, [&](uint32_t index) { return index < vertices.size() && internal::IsInRange(vertices[index]); });
    if (!valid) {
        return false;
    }
    const Vector3 first = vertices[triangle[0]];
    // A repeated corner, or three in a line, gives a zero cross product.
    return Vector3::Cross(vertices[triangle[1]] - first, vertices[triangle[2]] - first).SqrMagnitude() > 0;
}

}  // namespace

CollisionMesh::CollisionMesh(std::span<const Vector3> vertices, std::span<const uint32_t> indices) {
    constexpr uint32_t kUnused = UINT32_MAX;
    std::vector<uint32_t> renumbered(vertices.size(), kUnused);
    std::vector<Vector3> keptVertices;
    std::vector<uint32_t> keptIndices;
    // One or two indices left over at the end are ignored.
    for (size_t first = 0; first + 3 <= indices.size(); first += 3) {
        const auto triangle = indices.subspan(first, 3);
        if (!IsUsable(triangle, vertices)) {
            continue;
        }
        // Vertices are numbered by first use: triangles 7 2 4 and 4 2 9 become 0 1 2 and 2 1 3.
        for (const uint32_t index : triangle) {
            if (renumbered[index] == kUnused) {
                renumbered[index] = static_cast<uint32_t>(keptVertices.size());
                keptVertices.push_back(vertices[index]);
            }
            keptIndices.push_back(renumbered[index]);
        }
    }
    // Without data the mesh is empty, and `MeshCollider::MakeShape` returns no shape.
    if (!keptIndices.empty()) {
        data_ = std::make_shared<internal::MeshData>(std::move(keptVertices), std::move(keptIndices));
    }
}

Bounds CollisionMesh::GetBounds() const {
    return data_ ? internal::FromBullet(data_->GetBounds()) : Bounds{};
}

std::span<const Vector3> CollisionMesh::Vertices() const {
    return data_ ? data_->Vertices() : std::span<const Vector3>{};
}

std::span<const uint32_t> CollisionMesh::Indices() const {
    return data_ ? data_->Indices() : std::span<const uint32_t>{};
}

}  // namespace qv::physics
