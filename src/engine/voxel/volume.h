#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/voxel/chunk.h"
#include "engine/voxel/database.h"
#include "engine/voxel/mesher.h"

namespace qv::voxel {

/// Throws `VoxelError` for a region with more finest nodes than a volume may have (every node exists from the open
/// on, so a region read from a file must not decide how much memory that takes).
void CheckRegionSize(const Region& region, int32_t baseNodeSize);

/// The library's clock: every change takes the next tick, so change times only grow. Any thread.
uint32_t Tick();
uint32_t CurrentTime();

/// One node of a volume's octree. The finest nodes (height 0) are `baseNodeSize` voxels wide; each level above
/// doubles that. Every node that meets the region exists from the open on, so the structure never changes.
struct OctreeNode {
    uint32_t handle = VX_NO_HANDLE;
    Int3 lower;
    uint8_t height = 0;
    int32_t parent = -1;
    std::array<int32_t, 8> children{-1, -1, -1, -1, -1, -1, -1, -1};  ///< z * 4 + y * 2 + x.

    uint32_t structureLastChanged = 0, propertiesLastChanged = 0, meshLastChanged = 0, nodeOrChildrenLastChanged = 0,
             dataLastChanged = 0;
    bool renderThisNode = false;
    bool hasMesh = false;
    /// The data time that the mesh shows; 0 before the first.
    uint32_t meshedDataTime = 0;
    bool meshing = false;
    std::shared_ptr<const TerrainMesh> mesh;
};

/// An open terrain volume: its database, the chunks read from it, the edits not yet accepted, and the octree whose
/// nodes are meshed on worker threads. Main thread only, apart from the meshing, which owns what it works on.
class Volume {
public:
    Volume(std::unique_ptr<Database> database, int32_t baseNodeSize);
    ~Volume();

    const Region& GetRegion() const { return database_->GetRegion(); }
    Database& GetDatabase() { return *database_; }
    int32_t BaseNodeSize() const { return baseNodeSize_; }

    /// Air outside the region.
    MaterialSet Get(Int3 p);
    /// Throws `VoxelError` outside the region.
    void Set(Int3 p, const MaterialSet& voxel, bool markAsModified);
    /// Calls `edit` for every voxel of the region that lies in the volume; it returns true when it changed the voxel.
    /// The nodes around the changes are meshed again.
    void Edit(const Region& region, const std::function<bool(Int3, MaterialSet&)>& edit);
    /// Every voxel stored or held, chunk by chunk (used by edits of the whole volume).
    void EditAll(const std::function<bool(Int3, MaterialSet&)>& edit);

    void Accept();
    void Discard();
    /// The nodes over these voxels are meshed again.
    void MarkModified(const Region& region);

    // Octree
    void SetLodRange(int32_t minimum, int32_t maximum);
    /// Picks the drawn nodes for the eye, takes finished meshes and starts new ones. True when nothing is left.
    bool Update(float eyeX, float eyeY, float eyeZ, float lodThreshold);
    const OctreeNode& Root() const { return nodes_.front(); }
    const OctreeNode* FindNode(uint32_t handle) const;
    OctreeNode* FindNode(uint32_t handle);
    const std::vector<OctreeNode>& Nodes() const { return nodes_; }
    /// The chunks under one node's samples, as they are now.
    ChunkSamples GatherSamples(const OctreeNode& node);

    /// Bytes of voxels held in memory.
    size_t MemoryBytes() const { return memoryBytes_; }
    /// Drops chunks, oldest use first, until at most `bytes` are held; edited ones are written aside first, or kept
    /// when the database is read-only.
    void ShrinkTo(size_t bytes);

private:
    struct CachedChunk {
        Chunk chunk;
        bool edited = false;
        std::list<Int3>::iterator use;
    };
    struct Finished;

    CachedChunk& Load(Int3 key);
    void Touch(CachedChunk& cached);
    void BuildOctree();
    void MarkData(const Region& region, uint32_t time);
    void MarkUp(int32_t index, uint32_t time);
    void SelectLod(int32_t index, float eyeX, float eyeY, float eyeZ, float threshold, bool parentDrawn);
    bool MayBeEmpty(const OctreeNode& node);
    Region SampleRegion(const OctreeNode& node) const;

    std::unique_ptr<Database> database_;
    int32_t baseNodeSize_;
    int32_t minLod_ = 0, maxLod_ = 0;
    std::unordered_map<Int3, CachedChunk, Int3Hash> chunks_;
    std::list<Int3> uses_;                         ///< Front: the chunk used longest ago.
    std::unordered_set<Int3, Int3Hash> setAside_;  ///< Edited chunks now only in the override table.
    size_t memoryBytes_ = 0;
    std::vector<OctreeNode> nodes_;
    std::unordered_map<uint32_t, int32_t> nodeIndex_;
    std::shared_ptr<Finished> finished_;
    int32_t meshing_ = 0;
};

/// The ceiling that `vxSetMaxMemoryUsage` set, 0 for none.
void SetMemoryCeiling(size_t bytes);
size_t MemoryCeiling();
/// The bits of `vxSetMaterialBits` and the type of `vxSetMeshGenerateType`.
void SetMaterialBits(uint32_t material, uint32_t bits);
std::array<uint32_t, 24> MaterialBits();
void SetMeshGenerateType(uint8_t type);
uint8_t MeshGenerateType();

}  // namespace qv::voxel
