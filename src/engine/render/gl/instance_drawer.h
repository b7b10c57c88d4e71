#pragma once

#include <limits>

#include "engine/render/gl/asset_cache.h"
#include "engine/render/gl/objects.h"
#include "engine/render/gl/program_library.h"
#include "engine/render/instancing/instance_batch.h"

namespace qv::render::gl {

/// Keeps each instance batch on the GPU and lists its visible instances there before an indirect draw: a culling
/// pass writes a record for each slot, a listing pass appends the drawn slots to the list of their level of detail,
/// and the list's length becomes the draw's instance count. In texture mode a last pass copies the listed instances'
/// values into a float texture, which the vertex stage reads by instance number; otherwise it reads the buffers.
class InstanceDrawer {
public:
    /// What one pass asks of the listing.
    struct Pass {
        Matrix4x4 viewProjection;
        Vector3 cameraPosition;
        float minDistance = 0;                                  ///< Nearer instances are left out.
        float maxDistance = std::numeric_limits<float>::max();  ///< Farther ones take the far level of detail.
        bool shadow = false;                                    ///< Lists for a shadow pass.
        bool matrixOnly = false;                                ///< The draw reads no colours or placements.
        bool onTexture = false;  ///< The draw reads the instances from a float texture, not from the buffers.
        uint32_t hiZ = 0;        ///< A depth pyramid of what the camera drew last, or 0 to test no occlusion.
        Vector2 hiZSize;         ///< Its top level, in pixels.
    };

    /// Brings the batch's GPU copy up to date, lists what the pass draws and fills the draw's arguments for
    /// `indexCount` indices from `firstIndex`. Binds the arguments as the indirect buffer and the instance data where
    /// surface.vert reads them, and returns the feature that selects that reading.
    uint32_t List(ProgramLibrary& programs, const InstanceBatch& batch, const Pass& pass, size_t firstIndex,
                  size_t indexCount);

    void BeginFrame() { batches_.Sweep(); }

private:
    struct DeviceBatch {
        Object matrices;
        Object variations;
        Object records;   ///< Four floats a slot, from the culling pass.
        Object counters;  ///< The length of each level's list.
        Object listed;    ///< The slots of level 0 that the pass draws.
        Object arguments;
        Object texture;        ///< Seven rows a band.
        Object shadowTexture;  ///< Four rows a band: the matrix alone.
        int capacity = 0;
    };

    void Upload(const InstanceBatch& batch, DeviceBatch& device);
    const Object& Placeholder();

    AssetCache<DeviceBatch> batches_;
    Object placeholder_;
};

}  // namespace qv::render::gl
