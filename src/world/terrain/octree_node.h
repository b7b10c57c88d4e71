#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_set>

#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace qv {

class Node;
class VolumeRenderer;
class VolumeCollider;

/// The scene object of one node of a volume's octree: it mirrors the node's children, and carries its render mesh and
/// its collider. Main thread only.
class OctreeNode final : public Component {
public:
    /// Times of the library's clock at which this object last caught up with the node.
    uint32_t structureLastSynced = 0;
    uint32_t propertiesLastSynced = 0;
    uint32_t meshLastSynced = 1;
    uint32_t nodeAndChildrenLastSynced = 0;

    bool renderThisNode = false;
    /// The node's lower corner in the volume's space, in voxels.
    Vector3 lowerCorner;
    uint32_t height = 0;
    /// The material slots of the node's mesh, once it has one.
    std::optional<std::array<int32_t, 4>> topFourMaterials;

    Node* GetChild(int x, int y, int z) const;
    void SetChild(int x, int y, int z, Node* child);

    /// The node objects of a volume whose meshes are up to date, made empty on first use.
    static std::unordered_set<Handle<OctreeNode>>& GetSyncedNodeSet(Node& volumeObject);
    /// Forgets the sets of volumes that are gone.
    static void Clear();

    /// A new node object under `parent`, named for the node's corner.
    static Node& CreateOctreeNode(uint32_t nodeHandle, Node& parent);
    /// Brings the tree of node objects below this one up to date with the library's, at no cost to the budget.
    static void syncNodeStructure(Node& nodeObject, uint32_t nodeHandle, Node& volumeObject);
    /// Brings meshes up to date, spending one of `budget` for each mesh made.
    static void syncNode(uint32_t& budget, Node& nodeObject, uint32_t nodeHandle, Node& volumeObject, bool holdMesh,
                         bool clearMesh);
    static void syncNodeWithVolumeRenderer(Node& nodeObject, VolumeRenderer* renderer, bool processChildren);
    static void syncNodeWithVolumeCollider(Node& nodeObject, VolumeCollider* collider, bool processChildren);

private:
    std::array<Handle<Node>, 8> children_;
};

}  // namespace qv
