#pragma once

#include "engine/math/color.h"
#include "engine/render/gl/asset_cache.h"
#include "engine/render/gl/objects.h"
#include "engine/render/gl/program_library.h"
#include "engine/render/instancing/instance_batch.h"

namespace qv::render::gl {

/// Keeps each instance batch on the GPU and lists its visible instances there before an indirect draw.
class InstanceDrawer {
public:
    /// What the compute pass adds to each instance from the material.
    struct Look {
        Color tint;
        Vector4 placement;
        Vector3 emission;
        float inflation = 0;
        float layer = 0;
    };

    /// The stride of a listed instance, which the vertex array's instance binding must use.
    explicit InstanceDrawer(size_t listedStride) : listedStride_(listedStride) {}

    /// Brings the batch's GPU copy up to date, culls its instances against the view and fills the buffer of listed
    /// instances and the draw's arguments for `indexCount` indices from `firstIndex`. Returns that buffer; the draw
    /// arguments are bound as the indirect buffer.
    uint32_t Cull(ProgramLibrary& programs, const InstanceBatch& batch, const Matrix4x4& viewProjection,
                  const Look& look, size_t firstIndex, size_t indexCount);

    void BeginFrame() { batches_.Sweep(); }

private:
    struct DeviceBatch {
        Object matrices;
        Object variations;
        Object listed;
        Object arguments;
        int capacity = 0;
    };

    void Upload(const InstanceBatch& batch, DeviceBatch& device);

    size_t listedStride_;
    AssetCache<DeviceBatch> batches_;
};

}  // namespace qv::render::gl
