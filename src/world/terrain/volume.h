#pragma once

#include <cstdint>
#include <memory>

#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv {

class TerrainVolumeData;
class VolumeRenderer;
class VolumeCollider;

/// Mirrors an open terrain volume's octree as child nodes of its own, each with a render mesh and a collider, a few
/// meshes a frame. Main thread only.
class TerrainVolume final : public Behaviour {
public:
    /// Meshes made in a frame of a game, and of the editor.
    static constexpr uint32_t maxSyncOperationsInPlayMode = 4;
    static constexpr uint32_t maxSyncOperationsInEditMode = 16;

    const std::shared_ptr<TerrainVolumeData>& data() const { return mData; }
    /// Another object throws away the node objects, which the next frames build again.
    void setData(std::shared_ptr<TerrainVolumeData> data);

    Handle<VolumeRenderer> volumeRenderer;
    Handle<VolumeCollider> volumeCollider;
    /// Selects the editor's budget, and keeps the library's copies of meshes.
    bool InEditorMode = false;
    /// Whether collision meshes may be dropped once baked, which they may unless navigation meshes are built.
    bool ClearMesh = false;

    /// Whether every node has its latest mesh.
    bool isMeshSyncronized() const { return mIsMeshSyncronized; }
    /// In play: the meshes have come up to date, or fallen behind.
    Signal<> OnMeshSyncComplete;
    Signal<> OnMeshSyncLost;

    /// Node objects are thrown away at the start of the next frame.
    void RequestFlushInternalData() { flushRequested = true; }
    Node* rootOctreeNodeObject() const { return rootOctreeNodeObject_.Get(); }

    /// Brings the node objects up to date with at most `availableOperations` new meshes; true when the octree is up
    /// to date and the budget was not used up.
    bool SynchronizeOctree(uint32_t availableOperations);

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    void RegisterData();
    void UnregisterData();
    void FlushInternalData();

    std::shared_ptr<TerrainVolumeData> mData;
    bool mIsMeshSyncronized = false;
    Handle<Node> rootOctreeNodeObject_;
    int previousLayer = -1;
    bool flushRequested = false;
};

/// Where the camera that draws the world last stood, or the origin.
namespace CameraUtils {
Vector3 getCurrentCameraPosition();
}

}  // namespace qv
