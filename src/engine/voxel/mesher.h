#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/voxel/chunk.h"
#include "engine/voxel/region.h"
#include "engine/voxel/voxel_api.h"

namespace qv::voxel {

/// The voxels that one node's mesh is made from: (cells + 2)^3 samples, x fastest, `step` voxels apart, the first at
/// the node's lower corner. The node owns the sample edges whose lower end has every coordinate in 1..cells, so the
/// meshes of neighbouring nodes of one size meet without a gap or an overlap, and every vertex lies in
/// 0..cells + 1 samples from the corner.
struct MeshInput {
    int32_t cells = 0;
    int32_t step = 1;
    std::vector<MaterialSet> samples;
    /// `vxSetMaterialBits` as it stood when the samples were taken.
    std::array<uint32_t, 24> materialBits{};

    int32_t Side() const { return cells + 2; }
    MaterialSet& At(int32_t x, int32_t y, int32_t z) { return samples[(z * Side() + y) * Side() + x]; }
};

/// The same samples as the volume's chunks hold them, shared rather than copied: what a meshing worker gets.
struct ChunkSamples {
    int32_t cells = 0;
    int32_t step = 1;
    Int3 lower;     ///< The node's lower corner.
    Region region;  ///< The volume's; samples outside it are air.
    Int3 firstChunk, chunkCount;
    /// The chunks under the samples, x fastest.
    std::vector<std::shared_ptr<const Chunk::Voxels>> voxels;
    std::vector<std::shared_ptr<const Chunk::Densities>> densities;
    std::array<uint32_t, 24> materialBits{};
};

/// A node's triangles in the layout of `vxGetMesh`.
struct TerrainMesh {
    std::vector<TerrainVertex> vertices;
    std::vector<uint16_t> indices;
    /// The four slots whose weights the vertices carry, the most used first.
    std::array<int32_t, 4> materials{};

    bool IsEmpty() const { return indices.empty(); }
    std::size_t MemoryBytes() const {
        return vertices.size() * sizeof(TerrainVertex) + indices.size() * sizeof(uint16_t);
    }
};

/// Surface nets: one vertex in each cell that the surface crosses, at the mean of the crossings on its edges (or at
/// the cell's centre for voxels of a regular mesh type whose slot asks for it), and a quad around each crossed edge.
/// Pure; any thread.
TerrainMesh MeshTerrain(const MeshInput& input);
TerrainMesh MeshTerrain(const ChunkSamples& input);

/// The highest level of detail whose vertices fit the 16-bit positions of a node `baseNodeSize` voxels wide.
int32_t MaxMeshableHeight(int32_t baseNodeSize);

}  // namespace qv::voxel
