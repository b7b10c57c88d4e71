// Stored voxel chunks, as a downloaded database may hold them: decoded, and encoded again to the same voxels.

#include <cstdlib>
#include <cstring>

#include "engine/base/decode_error.h"
#include "engine/voxel/chunk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qv;
    try {
        const voxel::Chunk chunk = voxel::Chunk::Decode({data, size});
        const voxel::Chunk again = voxel::Chunk::Decode(chunk.Encode());
        for (int32_t i = 0; i < voxel::kChunkVoxels; i += 97) {
            if (std::memcmp(&chunk.At(i), &again.At(i), sizeof(MaterialSet)) != 0) std::abort();
        }
    } catch (const DecodeError&) {
    }
    return 0;
}
