#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "engine/physics/material.h"
#include "engine/scene/handle.h"

namespace qv {
class Node;
}

namespace qv::voxel {

/// Triangle colliders for the drawn nodes of an open volume: one child node of `parent` per octree node that has a
/// mesh, placed at the node's corner, so that the volume's space is the parent's. Main thread only.
class TerrainColliders {
public:
    TerrainColliders(Node& parent, uint32_t volume);
    /// Destroys the child nodes it made.
    ~TerrainColliders();
    TerrainColliders(const TerrainColliders&) = delete;
    TerrainColliders& operator=(const TerrainColliders&) = delete;

    /// Colliders made from now on, and those already made, use this material.
    void SetMaterial(const physics::Material& material);

    /// Replaces the colliders of the nodes whose meshes changed since the last call and removes those of nodes no
    /// longer drawn. Call it after `vxUpdateVolume` and before `vxClearMesh`. Throws `VoxelError` for a closed volume.
    void Sync();

    /// The colliders held now.
    size_t Count() const { return colliders_.size(); }

private:
    void SyncNode(uint32_t node, uint32_t since);

    Handle<Node> parent_;
    uint32_t volume_;
    uint32_t lastSync_ = 0;
    std::optional<physics::Material> material_;
    std::unordered_map<uint32_t, Handle<Node>> colliders_;
};

}  // namespace qv::voxel
