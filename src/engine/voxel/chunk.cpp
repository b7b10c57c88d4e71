/*
 * Edits chunks of terrain voxels in memory and turns them into bytes and back. A chunk's vector
 * holds either one voxel or all kChunkVoxels of them, and its size is what tells the two forms
 * apart. Set and Compact put a new vector in place of one that must not change, and drop the
 * cached densities, which ShareDensities rebuilds on demand. Encode writes runs of equal voxels
 * and Decode restores them, going back to the one-voxel form for a single full run.
 */
#include "engine/voxel/chunk.h"

#include <cstring>

#include "engine/base/decode_error.h"

namespace qv::voxel {
namespace {

constexpr uint8_t kFormat = 1;

// Compares raw bytes, the same bytes that Encode writes.
bool Same(const MaterialSet& a, const MaterialSet& b) {
    return std::memcmp(&a, &b, sizeof(MaterialSet)) == 0;
}

// Writes seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes
// 0xAC 0x02.
void PutLength(Bytes& out, uint32_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<uint8_t>(value));
}

}  // namespace

bool Chunk::Set(int32_t index, const MaterialSet& voxel) {
    if (Same(At(index), voxel)) return false;
    // A uniform chunk has no slot per voxel, so it is spread out first. This makes a new vector,
    // so sharers of the old one need no separate check.
    if (voxels_->size() == 1) {
        voxels_ = std::make_shared<Voxels>(kChunkVoxels, voxels_->front());
    } else if (voxels_.use_count() > 1) {
        // A worker still reads these; only the main thread adds sharers, so the count cannot rise meanwhile.
        voxels_ = std::make_shared<Voxels>(*voxels_);
    }
    (*voxels_)[index] = voxel;
    // Only this chunk's pointer is dropped; a worker that holds the old densities keeps them.
    densities_ = nullptr;
    return true;
}

void Chunk::Compact() {
    if (IsUniform()) return;
    for (const MaterialSet& voxel : *voxels_) {
        if (!Same(voxel, voxels_->front())) return;
    }
    voxels_ = std::make_shared<Voxels>(1, voxels_->front());
    densities_ = nullptr;
}

std::shared_ptr<const Chunk::Densities> Chunk::ShareDensities() const {
    if (!densities_) {
        auto densities = std::make_shared<Densities>(voxels_->size());
        for (size_t i = 0; i < voxels_->size(); ++i) (*densities)[i] = DensityOf((*voxels_)[i]);
        densities_ = std::move(densities);
    }
    return densities_;
}

Bytes Chunk::Encode() const {
    Bytes out{kFormat};
    int32_t index = 0;
    while (index < kChunkVoxels) {
        const MaterialSet& voxel = At(index);
        int32_t end = index + 1;
        if (IsUniform()) {
            end = kChunkVoxels;
        } else {
            while (end < kChunkVoxels && Same((*voxels_)[end], voxel)) ++end;
        }
        PutLength(out, static_cast<uint32_t>(end - index));
        const auto* raw = reinterpret_cast<const uint8_t*>(&voxel);
        out.insert(out.end(), raw, raw + sizeof(MaterialSet));
        index = end;
    }
    return out;
}

Chunk Chunk::Decode(ByteView bytes) {
    if (bytes.empty() || bytes[0] != kFormat) throw DecodeError("a voxel chunk of an unknown format");
    size_t at = 1;
    std::vector<MaterialSet> voxels;
    int32_t filled = 0;
    while (filled < kChunkVoxels) {
        uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            // A length may take five bytes at most, with shifts 0 to 28.
            if (at >= bytes.size() || shift > 28) throw DecodeError("a voxel chunk ends inside a run length");
            const uint8_t byte = bytes[at++];
            length |= static_cast<uint32_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) break;
        }
        if (length == 0 || length > static_cast<uint32_t>(kChunkVoxels - filled)) {
            throw DecodeError("a voxel chunk run overflows the chunk");
        }
        if (bytes.size() - at < sizeof(MaterialSet)) throw DecodeError("a voxel chunk ends inside a voxel");
        MaterialSet voxel;
        std::memcpy(&voxel, bytes.data() + at, sizeof(MaterialSet));
        at += sizeof(MaterialSet);
        // The check above lets a full-length run through only when nothing is filled yet, so no
        // earlier run is lost here.
        if (length == static_cast<uint32_t>(kChunkVoxels)) {
            voxels.assign(1, voxel);
        } else {
            voxels.insert(voxels.end(), length, voxel);
        }
        filled += static_cast<int32_t>(length);
    }
    if (at != bytes.size()) throw DecodeError("a voxel chunk has bytes after its last run");
    Chunk chunk;
    chunk.voxels_ = std::make_shared<Voxels>(std::move(voxels));
    return chunk;
}

}  // namespace qv::voxel
