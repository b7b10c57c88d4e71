/*
 * Mirrors the voxel library's octree as a tree of scene nodes, with a render mesh, a collider or
 * both where a node has a surface. Each OctreeNode remembers when its properties, structure, mesh
 * and subtree were last synced, and compares these with the change times in the library's record
 * to skip what is up to date. syncNode walks down from a node and spends a shared budget of
 * meshes, so a large change can spread over several calls. syncNodeStructure makes only the nodes,
 * and the two syncNodeWith functions carry the volume's settings over to them.
 */
#include "world/terrain/octree_node.h"

#include <fmt/format.h>

#include <unordered_map>

#include "core/runtime/app_service.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "world/physics/navigation/nav_mesh_builder.h"
#include "world/terrain/volume_renderer.h"
#include "world/terrain/voxelith_dll.h"

namespace qv {
namespace {

// Vertex positions arrive in steps of 1/256 of a unit: 384 becomes 1.5.
constexpr float OneDiv256 = 0.00390625f;
/// Smaller meshes make no collider: they are slivers along a node's border.
constexpr size_t kMinColliderVertices = 8, kMinColliderIndices = 12;

// The handle to the volume is kept beside its nodes so that Clear can tell when the volume is
// gone.
struct SyncedSet {
    Handle<Node> volume;
    std::unordered_set<Handle<OctreeNode>> nodes;
};

std::unordered_map<uint64_t, SyncedSet>& SetMap() {
    static std::unordered_map<uint64_t, SyncedSet> sets;
    return sets;
}

int ChildIndex(int x, int y, int z) {
    // x is the lowest bit and z the highest: (1, 0, 1) gives 4 + 0 + 1 = 5. The slots of children_
    // and the handles in the record are both counted this way.
    return z * 4 + y * 2 + x;
}

uint32_t ChildHandle(const VxOctreeNode& record, int index) {
    // Relies on the record holding its eight child handles one after another from childHandle000,
    // in the order of ChildIndex. The index must be from 0 to 7.
    return (&record.childHandle000)[index];
}

bool IsPlaying() {
    return !QVAppService::sharedInstance().IsStudioAndNonePlay();
}

/// The vertices of the library's mesh, in the node's space.
std::vector<Vector3> PositionsOf(const NodeMesh& mesh) {
    std::vector<Vector3> positions;
    positions.reserve(mesh.vertices.size());
    for (const TerrainVertex& v : mesh.vertices) positions.push_back(Vector3(v.x, v.y, v.z) * OneDiv256);
    return positions;
}

render::MeshPtr BuildMeshForTerrainVolume(const NodeMesh& mesh, bool onlyPositions, std::string name) {
    render::Geometry geometry;
    geometry.positions = PositionsOf(mesh);
    geometry.subMeshes.emplace_back(mesh.indices.begin(), mesh.indices.end());
    if (!onlyPositions) {
        geometry.colors.reserve(mesh.vertices.size());
        for (const TerrainVertex& v : mesh.vertices) {
            // m0 to m3 travel to the material as the vertex colour, scaled down by 255: 51 becomes
            // 0.2.
            geometry.colors.push_back(Color(v.m0 / 255.0f, v.m1 / 255.0f, v.m2 / 255.0f, v.m3 / 255.0f));
        }
        // Normals are worked out from the triangles, so positions and indices must be filled in
        // before.
        geometry.RecalculateNormals();
    }
    return std::make_shared<render::Mesh>(std::move(geometry), std::move(name));
}

physics::CollisionMesh CollisionMeshOf(const NodeMesh& mesh) {
    // Falling short of either limit is enough to give an empty collision mesh. A mesh of 8
    // vertices and 12 indices, which is four triangles, just passes.
    if (mesh.vertices.size() < kMinColliderVertices || mesh.indices.size() < kMinColliderIndices) return {};
    const std::vector<Vector3> positions = PositionsOf(mesh);
    const std::vector<uint32_t> indices(mesh.indices.begin(), mesh.indices.end());
    return physics::CollisionMesh(positions, indices);
}

void DropMesh(Node& nodeObject) {
    if (auto* collider = nodeObject.GetComponent<physics::MeshCollider>()) collider->DestroyImmediate();
    if (auto* drawn = nodeObject.GetComponent<render::MeshRenderer>()) {
        // Only nodes with a renderer were handed to the navigation builder, see SyncMesh, so only
        // they are taken out again.
        QVNavMeshBuilder::Instance().PopTerrianMeshObj(&nodeObject);
        drawn->DestroyImmediate();
    }
}

/// The children that the node has now, made or destroyed to match it.
void SyncChildren(OctreeNode& self, Node& nodeObject, const VxOctreeNode& record) {
    if (self.structureLastSynced >= record.structureLastChanged) return;
    for (int z = 0; z < 2; ++z) {
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) {
                const uint32_t child = ChildHandle(record, ChildIndex(x, y, z));
                Node* existing = self.GetChild(x, y, z);
                if (child == VX_NO_HANDLE) {
                    if (existing) existing->Destroy();
                    self.SetChild(x, y, z, nullptr);
                } else if (!existing) {
                    self.SetChild(x, y, z, &OctreeNode::CreateOctreeNode(child, nodeObject));
                }
            }
        }
    }
    // Taken from the library's own clock, so that it can be compared with the change times in its
    // records.
    self.structureLastSynced = VoxelithDLL::GetCurrentTime();
}

// Visits the children that exist both as a node and in the record. When `visit` returns false the
// whole walk ends, not just the inner loop; syncNode stops this way once the budget is spent.
template <class Visit>
void ForEachChild(const OctreeNode& self, const VxOctreeNode& record, Visit visit) {
    for (int z = 0; z < 2; ++z) {
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) {
                const uint32_t child = ChildHandle(record, ChildIndex(x, y, z));
                if (Node* object = self.GetChild(x, y, z); object && child != VX_NO_HANDLE) {
                    if (!visit(*object, child)) return;
                }
            }
        }
    }
}

/// The collider keeps its own copy of a collision mesh, so `clearMesh` has nothing more to free here.
void SyncMesh(OctreeNode& self, uint32_t& budget, Node& nodeObject, uint32_t handle, const VxOctreeNode& record,
              Node& volumeObject, bool holdMesh) {
    // Removing a mesh returns before the budget is touched, so it costs nothing.
    if (!record.hasMesh) {
        DropMesh(nodeObject);
        return;
    }
    auto* renderer = volumeObject.GetComponent<VolumeRenderer>();
    auto* collider = volumeObject.GetComponent<VolumeCollider>();
    if (renderer) {
        const NodeMesh data = VoxelithDLL::GetMesh(handle);
        // Must be set before syncNodeWithVolumeRenderer below, which chooses the material from it.
        self.topFourMaterials = data.materials;
        render::MeshPtr mesh = BuildMeshForTerrainVolume(data, false, "Terrain Mesh ");
        if (collider) {
            auto& meshCollider = nodeObject.GetOrAddComponent<physics::MeshCollider>();
            meshCollider.SetMesh(CollisionMeshOf(data));
            meshCollider.SetMaterial(collider->physicMaterial);
        }
        auto& drawn = nodeObject.GetOrAddComponent<render::MeshRenderer>();
        drawn.mesh = mesh;
        drawn.SetEnabled(renderer->IsEnabled() && self.renderThisNode);
        OctreeNode::syncNodeWithVolumeRenderer(nodeObject, renderer, false);
        // Takes out the node's earlier mesh before the new one is entered.
        QVNavMeshBuilder::Instance().PopTerrianMeshObj(&nodeObject);
        QVNavMeshBuilder::Instance().StatshTerrianMeshObj(&nodeObject, mesh);
    } else if (collider && (collider->useInEditMode() || IsPlaying())) {
        const NodeMesh data = VoxelithDLL::GetMesh(handle);
        auto& meshCollider = nodeObject.GetOrAddComponent<physics::MeshCollider>();
        meshCollider.SetMesh(CollisionMeshOf(data));
        meshCollider.SetMaterial(collider->physicMaterial);
    }
    if (!holdMesh) VoxelithDLL::ClearMesh(handle);
    // The caller has checked that the budget is above 0, so the unsigned count cannot wrap around.
    --budget;
}

}  // namespace

Node* OctreeNode::GetChild(int x, int y, int z) const {
    return children_[static_cast<size_t>(ChildIndex(x, y, z))].Get();
}

void OctreeNode::SetChild(int x, int y, int z, Node* child) {
    children_[static_cast<size_t>(ChildIndex(x, y, z))] = Handle<Node>(child);
}

std::unordered_set<Handle<OctreeNode>>& OctreeNode::GetSyncedNodeSet(Node& volumeObject) {
    // The first request for a volume makes its entry. The returned reference survives later
    // insertions for other volumes, but not the entry's removal by Clear.
    SyncedSet& set = SetMap()[Handle<Node>(&volumeObject).Id().Pack()];
    set.volume = Handle<Node>(&volumeObject);
    return set.nodes;
}

void OctreeNode::Clear() {
    // A handle that has become null means that the volume no longer exists, so its set goes too.
    std::erase_if(SetMap(), [](const auto& entry) { return !entry.second.volume; });
}

Node& OctreeNode::CreateOctreeNode(uint32_t nodeHandle, Node& parent) {
    const VxOctreeNode record = VoxelithDLL::GetOctreeNode(nodeHandle);
    Node& object = Node::Create(fmt::format("OctreeNode({} ,{} ,{})", record.posX, record.posY, record.posZ), &parent);
    object.SetLayer(parent.Layer());
    object.SetLocalRotation(Quaternion::Identity());
    object.SetLocalScale(Vector3::One());
    auto& node = object.AddComponent<OctreeNode>();
    node.lowerCorner = Vector3(record.posX, record.posY, record.posZ);
    const auto* above = parent.GetComponent<OctreeNode>();
    // Corners are given in the volume's space, but a local position counts from the parent: corner
    // (32, 0, 16) below a parent at (32, 0, 0) gives (0, 0, 16). The topmost node has no
    // OctreeNode above it and uses its corner unchanged.
    object.SetLocalPosition(above ? node.lowerCorner - above->lowerCorner : node.lowerCorner);
    return object;
}

// Creates and destroys nodes down the whole subtree without meshes or a budget. It leaves
// nodeAndChildrenLastSynced alone, so a later syncNode still comes by to fetch the meshes.
void OctreeNode::syncNodeStructure(Node& nodeObject, uint32_t nodeHandle, Node& volumeObject) {
    auto* self = nodeObject.GetComponent<OctreeNode>();
    if (!self) return;
    const VxOctreeNode record = VoxelithDLL::GetOctreeNode(nodeHandle);
    if (record.nodeOrChildrenLastChanged <= self->nodeAndChildrenLastSynced) return;
    SyncChildren(*self, nodeObject, record);
    ForEachChild(*self, record, [&](Node& child, uint32_t handle) {
        syncNodeStructure(child, handle, volumeObject);
        return true;
    });
}

// Updates a node before its children, building at most `budget` meshes in all. Meshes that are
// done carry their own time stamp and are skipped on the next call: with five changed meshes and a
// fresh budget of 2 each time, three calls build 2, 2 and 1.
void OctreeNode::syncNode(uint32_t& budget, Node& nodeObject, uint32_t nodeHandle, Node& volumeObject, bool holdMesh,
                          bool clearMesh) {
    auto* self = nodeObject.GetComponent<OctreeNode>();
    if (!self) return;
    const VxOctreeNode record = VoxelithDLL::GetOctreeNode(nodeHandle);
    if (record.nodeOrChildrenLastChanged <= self->nodeAndChildrenLastSynced) return;

    bool propertiesChanged = false;
    // Comes before the mesh step, because SyncMesh uses renderThisNode and height to show the node
    // and pick its material.
    if (self->propertiesLastSynced < record.propertiesLastChanged) {
        self->renderThisNode = record.renderThisNode != 0;
        self->height = record.height;
        self->propertiesLastSynced = VoxelithDLL::GetCurrentTime();
        propertiesChanged = true;
    }
    if (self->meshLastSynced < record.meshLastChanged && budget > 0) {
        SyncMesh(*self, budget, nodeObject, nodeHandle, record, volumeObject, holdMesh);
        self->meshLastSynced = VoxelithDLL::GetCurrentTime();
    }
    // Needed even when no mesh was built, since the existing renderer and collider must still
    // follow the new properties.
    if (propertiesChanged) {
        if (auto* renderer = volumeObject.GetComponent<VolumeRenderer>()) {
            syncNodeWithVolumeRenderer(nodeObject, renderer, false);
        }
        if (auto* collider = volumeObject.GetComponent<VolumeCollider>()) {
            syncNodeWithVolumeCollider(nodeObject, collider, false);
        }
    }
    // Done before the descent, so that children made here are synced in the same call.
    SyncChildren(*self, nodeObject, record);
    ForEachChild(*self, record, [&](Node& child, uint32_t handle) {
        if (budget == 0) return false;
        syncNode(budget, child, handle, volumeObject, holdMesh, clearMesh);
        return true;
    });
    if (record.meshLastChanged > record.dataLastChanged) GetSyncedNodeSet(volumeObject).insert(Handle(self));
    // With the budget at 0 some children may have been left out. Stamping the node then would make
    // the early return above hide them from the next call.
    if (budget > 0) self->nodeAndChildrenLastSynced = VoxelithDLL::GetCurrentTime();
}

void OctreeNode::syncNodeWithVolumeRenderer(Node& nodeObject, VolumeRenderer* renderer, bool processChildren) {
    if (!renderer) return;
    auto* self = nodeObject.GetComponent<OctreeNode>();
    if (auto* drawn = nodeObject.GetComponent<render::MeshRenderer>(); drawn && self) {
        drawn->SetEnabled(renderer->IsEnabled() && self->renderThisNode);
        drawn->receivesShadows = renderer->receiveShadows();
        drawn->castsShadows = renderer->castShadows();
        const std::array<int32_t, 4>* slots = self->topFourMaterials ? &*self->topFourMaterials : nullptr;
        // When the volume's renderer offers no material, the node keeps the one it has.
        if (const render::MaterialPtr material = renderer->MaterialFor(slots, self->height)) {
            drawn->SetMaterial(material);
        }
    }
    if (!processChildren) return;
    // Reached also for a node that draws nothing itself, because nodes below it may.
    for (Node* child : nodeObject.Children()) syncNodeWithVolumeRenderer(*child, renderer, true);
}

void OctreeNode::syncNodeWithVolumeCollider(Node& nodeObject, VolumeCollider* collider, bool processChildren) {
    if (!collider) return;
    // A node without a collider is passed over, but its children are still visited when
    // processChildren is set.
    if (auto* meshCollider = nodeObject.GetComponent<physics::MeshCollider>()) {
        meshCollider->SetEnabled(collider->IsEnabled());
        meshCollider->SetMaterial(collider->physicMaterial);
    }
    if (!processChildren) return;
    for (Node* child : nodeObject.Children()) syncNodeWithVolumeCollider(*child, collider, true);
}

}  // namespace qv
