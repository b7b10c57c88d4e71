/*
 * Keeps the child nodes of a terrain volume in step with the octree that the voxel library holds.
 * A frame either carries out a requested flush, or lets the library update its octree for the
 * camera's position and then spends a limited budget on the node objects. Attaching data records
 * this volume as its user in a table shared by all volumes. Disabling closes the database, and the
 * next update that asks for the handle opens it again.
 */
#include "world/terrain/volume.h"

#include <map>

#include "core/runtime/app_service.h"
#include "engine/base/console.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/scene/node.h"
#include "world/terrain/octree_node.h"
#include "world/terrain/volume_data.h"
#include "world/terrain/volume_renderer.h"
#include "world/terrain/voxelith_dll.h"

namespace qv {
namespace {

/// Which volume uses each data object: one volume data belongs to one volume.
std::map<int32_t, uint64_t>& VolumeDataAndVolumes() {
    static std::map<int32_t, uint64_t> volumes;
    return volumes;
}

bool IsPlaying() {
    return !QVAppService::sharedInstance().IsStudioAndNonePlay();
}

}  // namespace

Vector3 CameraUtils::getCurrentCameraPosition() {
    static Vector3 currentCameraPosition;
    if (const render::Camera* camera = render::Camera::Main()) currentCameraPosition = camera->GetNode().Position();
    return currentCameraPosition;
}

void TerrainVolume::setData(std::shared_ptr<TerrainVolumeData> data) {
    if (data == mData) return;
    // Must come before the member changes, since it finds the table entry by the old data's id.
    // Setting the same object again returns earlier and so costs no rebuild.
    UnregisterData();
    mData = std::move(data);
    RegisterData();
    flushRequested = true;
}

void TerrainVolume::OnCreate() {
    RegisterData();
}

void TerrainVolume::OnEnable() {
    flushRequested = true;
}

void TerrainVolume::OnDisable() {
    if (!mData) return;
    // Only what may be written is committed; the volume closes either way, so the file is never left open.
    try {
        // The commit has to come before the shutdown, which in play discards whatever has not been
        // accepted. Catching its failure here lets the closing below still run.
        if (mData->writePermissions() == WritePermissions::ReadWrite) mData->CommitChanges();
    } catch (const std::exception& failure) {
        console::Error("The terrain's changes could not be saved: {}", failure.what());
    }
    mData->ShutdownVoxelithVolume();
}

void TerrainVolume::OnDestroy() {
    UnregisterData();
    FlushInternalData();
}

void TerrainVolume::RegisterData() {
    if (!mData) return;
    const uint64_t self = Handle<TerrainVolume>(this).Id().Pack();
    // An existing entry is left alone: if volume A and then volume B take the same data, the table
    // keeps A, and B gets the warning but still uses the data.
    const auto [entry, added] = VolumeDataAndVolumes().try_emplace(mData->InstanceId(), self);
    if (!added && entry->second != self) {
        console::Warning("Multiple use of one volume data: volume {} and volume {} both use data {}", entry->second,
                         self, mData->InstanceId());
    }
}

void TerrainVolume::UnregisterData() {
    if (!mData) return;
    const auto found = VolumeDataAndVolumes().find(mData->InstanceId());
    // A second user of the data has no entry of its own, so it must not erase the first one's.
    if (found != VolumeDataAndVolumes().end() && found->second == Handle<TerrainVolume>(this).Id().Pack()) {
        VolumeDataAndVolumes().erase(found);
    }
}

void TerrainVolume::FlushInternalData() {
    // Takes every child of the volume's node, whether or not it belongs to the octree, so nothing
    // that should outlast a flush can be parented here.
    for (Node* child : GetNode().Children()) child->Destroy();
    rootOctreeNodeObject_ = {};
    OctreeNode::GetSyncedNodeSet(GetNode()).clear();
}

void TerrainVolume::Update() {
    // A flush takes up the whole frame; the nodes are built again from the next update on.
    if (flushRequested) {
        FlushInternalData();
        flushRequested = false;
        return;
    }
    Node& node = GetNode();
    if (node.Layer() != previousLayer) {
        node.SetLayerRecursively(node.Layer());
        previousLayer = node.Layer();
    }
    if (volumeRenderer && mData) {
        // Both corners belong to the region, hence the added 1: an axis from 0 to 63 is 64 voxels
        // long.
        const VoxelRegion region = mData->enclosingRegion();
        volumeRenderer->PlaceInVolume({static_cast<float>(region.upperCorner[0] - region.lowerCorner[0] + 1),
                                       static_cast<float>(region.upperCorner[1] - region.lowerCorner[1] + 1),
                                       static_cast<float>(region.upperCorner[2] - region.lowerCorner[2] + 1), 0},
                                      node.WorldToLocal());
    }
    const bool was = mIsMeshSyncronized;
    // This request is what opens the database after the volume is enabled. Without a handle the
    // synchronised flag stays as it was.
    if (mData && mData->volumeHandle()) {
        mIsMeshSyncronized =
            SynchronizeOctree(InEditorMode ? maxSyncOperationsInEditMode : maxSyncOperationsInPlayMode);
    }
    if (was != mIsMeshSyncronized && IsPlaying()) (mIsMeshSyncronized ? OnMeshSyncComplete : OnMeshSyncLost).Emit();
}

bool TerrainVolume::SynchronizeOctree(uint32_t availableOperations) {
    const Vector3 eye = CameraUtils::getCurrentCameraPosition();
    const float threshold = volumeRenderer ? volumeRenderer->lodThreshold() : 1.0f;
    // The handle is dereferenced unchecked, so callers need data whose volume opens, which Update
    // has tested before it calls.
    const uint32_t handle = *mData->volumeHandle();
    VoxelithDLL::SetLodRange(handle, 0, 0);
    // The library works in the volume's space.
    const Vector3 local = GetNode().WorldToLocal().MultiplyPoint(eye);
    const bool upToDate = VoxelithDLL::UpdateVolume(handle, local.x, local.y, local.z, threshold);
    uint32_t budget = availableOperations;
    if (VoxelithDLL::HasRootOctreeNode(handle)) {
        const uint32_t root = VoxelithDLL::GetRootOctreeNode(handle);
        if (!rootOctreeNodeObject_)
            rootOctreeNodeObject_ = Handle<Node>(&OctreeNode::CreateOctreeNode(root, GetNode()));
        Node& rootObject = *rootOctreeNodeObject_;
        OctreeNode::syncNodeStructure(rootObject, root, GetNode());
        OctreeNode::syncNode(budget, rootObject, root, GetNode(), InEditorMode, ClearMesh);
        if (volumeRenderer && volumeRenderer->hasChanged) {
            OctreeNode::syncNodeWithVolumeRenderer(rootObject, volumeRenderer.Get(), true);
        }
        if (volumeCollider && volumeCollider->hasChanged) {
            OctreeNode::syncNodeWithVolumeCollider(rootObject, volumeCollider.Get(), true);
        }
    }
    if (volumeRenderer) volumeRenderer->hasChanged = false;
    if (volumeCollider) volumeCollider->hasChanged = false;
    // Running out of budget counts as unfinished, even if the last mesh was just made. With a
    // budget of 4, three new meshes leave 1 and can report true; four leave 0 and report false
    // until a later call finds nothing left to do.
    return upToDate && budget > 0;
}

}  // namespace qv
