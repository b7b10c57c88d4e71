// Mesh brush files, read and sampled.

#include "engine/base/decode_error.h"
#include "engine/voxel/mesh_brush.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qv;
    try {
        const voxel::MeshBrush brush = voxel::ReadMeshBrush({data, size});
        // The three coordinates differ at each step: the first sample is (-1.2, 1.2, -0.6), and t
        // then grows by 0.3.
        for (float t = -1.2f; t <= 1.2f; t += 0.3f) brush.At(t, -t, t * 0.5f);
    } catch (const DecodeError&) {
    }
    return 0;
}
