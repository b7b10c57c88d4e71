#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/bytes.h"
#include "engine/voxel/region.h"
#include "engine/voxel/voxel_api.h"

namespace qv::voxel {

/// The edge of a stored chunk, in voxels.
inline constexpr int32_t kChunkEdge = 32;
inline constexpr int32_t kChunkVoxels = kChunkEdge * kChunkEdge * kChunkEdge;

/// The chunk that holds a voxel.
inline Int3 ChunkOf(Int3 p) {
    const auto down = [](int32_t v) { return v >= 0 ? v / kChunkEdge : -((-v - 1) / kChunkEdge) - 1; };
    return {down(p.x), down(p.y), down(p.z)};
}

/// A voxel's place within its chunk, x fastest.
inline int32_t IndexInChunk(Int3 p) {
    const auto in = [](int32_t v) { return ((v % kChunkEdge) + kChunkEdge) % kChunkEdge; };
    return (in(p.z) * kChunkEdge + in(p.y)) * kChunkEdge + in(p.x);
}

/// 32 x 32 x 32 voxels. A chunk of one voxel repeated (all air, all rock) keeps that voxel alone, which is what most
/// chunks of a terrain are.
class Chunk {
public:
    /// Every voxel is `fill`.
    explicit Chunk(const MaterialSet& fill = {}) : voxels_(1, fill) {}

    const MaterialSet& At(int32_t index) const { return voxels_.size() == 1 ? voxels_[0] : voxels_[index]; }
    /// False when it already held that voxel.
    bool Set(int32_t index, const MaterialSet& voxel);

    bool IsUniform() const { return voxels_.size() == 1; }
    /// Gives back the memory of a chunk that edits have made uniform again.
    void Compact();
    /// Bytes of voxels held, for the memory ceiling.
    size_t MemoryBytes() const { return voxels_.size() * sizeof(MaterialSet); }

    /// Runs of equal voxels: a format byte, then for each run a LEB128 length and the 28-byte voxel.
    Bytes Encode() const;
    /// Throws `DecodeError` unless the runs cover the chunk exactly.
    static Chunk Decode(ByteView bytes);

private:
    std::vector<MaterialSet> voxels_;
};

/// The density of a voxel: the sum of its weights, at most 255. The surface lies between 127 and 128.
inline uint8_t DensityOf(const MaterialSet& voxel) {
    const auto* weights = &voxel.weight0;
    unsigned sum = 0;
    for (int i = 0; i < 24; ++i) sum += weights[i];
    return static_cast<uint8_t>(std::min(sum, 255u));
}

inline constexpr uint8_t kSolidDensity = 128;

}  // namespace qv::voxel
