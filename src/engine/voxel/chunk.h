#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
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
/// chunks of a terrain are. Meshing workers share its voxels and densities; an edit copies them first if they are
/// shared, so what a worker reads never changes under it.
class Chunk {
public:
    using Voxels = std::vector<MaterialSet>;
    using Densities = std::vector<uint8_t>;

    /// Every voxel is `fill`.
    explicit Chunk(const MaterialSet& fill = {}) : voxels_(std::make_shared<Voxels>(1, fill)) {}

    const MaterialSet& At(int32_t index) const { return voxels_->size() == 1 ? voxels_->front() : (*voxels_)[index]; }
    /// False when it already held that voxel.
    bool Set(int32_t index, const MaterialSet& voxel);

    bool IsUniform() const { return voxels_->size() == 1; }
    /// Gives back the memory of a chunk that edits have made uniform again.
    void Compact();
    /// Bytes of voxels held, for the memory ceiling.
    size_t MemoryBytes() const { return voxels_->size() * sizeof(MaterialSet); }

    /// The voxels as they are now, one or `kChunkVoxels` of them, for a worker to keep.
    std::shared_ptr<const Voxels> Share() const { return voxels_; }
    /// The density of each voxel (one for a uniform chunk), worked out once after each change. Main thread.
    std::shared_ptr<const Densities> ShareDensities() const;

    /// Runs of equal voxels: a format byte, then for each run a LEB128 length and the 28-byte voxel.
    Bytes Encode() const;
    /// Throws `DecodeError` unless the runs cover the chunk exactly.
    static Chunk Decode(ByteView bytes);

private:
    std::shared_ptr<Voxels> voxels_;
    mutable std::shared_ptr<const Densities> densities_;
};

/// The density of a voxel: the sum of its weights, at most 255. The surface lies between 127 and 128.
inline uint8_t DensityOf(const MaterialSet& voxel) {
    // The 24 weights as three words, summed in 16-bit lanes, which cannot overflow at six bytes a lane.
    uint64_t words[3];
    std::memcpy(words, &voxel, sizeof words);
    constexpr uint64_t kEven = 0x00FF00FF00FF00FFull;
    uint64_t lanes = 0;
    for (uint64_t word : words) lanes += (word & kEven) + ((word >> 8) & kEven);
    const auto sum = static_cast<unsigned>((lanes * 0x0001000100010001ull) >> 48);
    return static_cast<uint8_t>(std::min(sum, 255u));
}

inline constexpr uint8_t kSolidDensity = 128;

}  // namespace qv::voxel
