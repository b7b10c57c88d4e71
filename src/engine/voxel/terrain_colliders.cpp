/*
 * Mirrors the drawn octree nodes of a terrain volume as scene nodes with mesh colliders, reading
 * the octree and its meshes through the C interface. Sync walks down from the root with the time
 * of the previous Sync and skips branches without later changes. The map from octree handles to
 * scene nodes lets a changed mesh replace the shape in place, and lets a node that is no longer
 * drawn lose its scene node.
 */
#include "engine/voxel/terrain_colliders.h"

#include <fmt/format.h>

#include "engine/physics/collider.h"
#include "engine/scene/node.h"
#include "engine/voxel/errors.h"
#include "engine/voxel/voxel_api.h"

namespace qv::voxel {
namespace {

void Check(int32_t status) {
    if (status != VX_SUCCESS) throw VoxelError(static_cast<VxStatus>(status), vxGetLastErrorMessage());
}

}  // namespace

TerrainColliders::TerrainColliders(Node& parent, uint32_t volume) : parent_(&parent), volume_(volume) {}

TerrainColliders::~TerrainColliders() {
    for (auto& [handle, node] : colliders_) {
        if (node) node->Destroy();
    }
}

void TerrainColliders::SetMaterial(const physics::Material& material) {
    material_ = material;
    for (auto& [handle, node] : colliders_) {
        if (node) node->GetComponent<physics::MeshCollider>()->SetMaterial(material);
    }
}

void TerrainColliders::Sync() {
    // The clock is read before the walk but stored after it, so when a call throws, lastSync_
    // stays put and the next Sync covers the same changes again.
    uint32_t now = 0, root = 0;
    Check(vxGetCurrentTime(&now));
    Check(vxGetRootOctreeNode(volume_, &root));
    SyncNode(root, lastSync_);
    lastSync_ = now;
}

void TerrainColliders::SyncNode(uint32_t handle, uint32_t since) {
    VxOctreeNode record{};
    Check(vxGetOctreeNode(handle, &record));
    if (record.nodeOrChildrenLastChanged <= since) return;

    const auto existing = colliders_.find(handle);
    const bool wanted = record.hasMesh && record.renderThisNode;
    const bool changed = record.meshLastChanged > since || record.propertiesLastChanged > since;
    if (!wanted) {
        if (existing != colliders_.end()) {
            if (existing->second) existing->second->Destroy();
            colliders_.erase(existing);
        }
    } else if (changed || existing == colliders_.end() || !existing->second) {
        uint16_t vertexCount = 0;
        uint32_t indexCount = 0;
        const void* vertices = nullptr;
        const uint16_t* indices = nullptr;
        Check(vxGetMesh(handle, &vertexCount, &vertices, &indexCount, &indices, nullptr));
        std::vector<Vector3> points(vertexCount);
        const auto* terrain = static_cast<const TerrainVertex*>(vertices);
        for (uint16_t i = 0; i < vertexCount; ++i) {
            // Vertex positions count 1/256 of a voxel from the node's corner, so 384 becomes 1.5.
            points[i] = {terrain[i].x / 256.0f, terrain[i].y / 256.0f, terrain[i].z / 256.0f};
        }
        std::vector<uint32_t> triangles(indices, indices + indexCount);
        if (vertexCount > 0) {
            // Null when there is no entry or when the handle has gone empty; both lead to a new
            // scene node.
            Node* node = existing != colliders_.end() ? existing->second.Get() : nullptr;
            if (!node) {
                node = &Node::Create(
                    fmt::format("Terrain Collider ({}, {}, {})", record.posX, record.posY, record.posZ), parent_.Get());
                node->SetLocalPosition({static_cast<float>(record.posX), static_cast<float>(record.posY),
                                        static_cast<float>(record.posZ)});
                auto& collider = node->AddComponent<physics::MeshCollider>();
                if (material_) collider.SetMaterial(*material_);
                colliders_[handle] = Handle<Node>(node);
            }
            node->GetComponent<physics::MeshCollider>()->SetMesh(physics::CollisionMesh(points, triangles));
        }
    }

    const uint32_t* children = &record.childHandle000;
    // Goes on below a drawn node too: when a coarser node takes over, the colliders of its
    // descendants must still be found and destroyed.
    for (int i = 0; i < 8; ++i) {
        if (children[i] != VX_NO_HANDLE) SyncNode(children[i], since);
    }
}

}  // namespace qv::voxel
