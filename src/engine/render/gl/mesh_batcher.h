#pragma once

#include <algorithm>

#include "engine/render/draw_list.h"
#include "engine/render/gl/device.h"
#include "engine/render/gl/instance_drawer.h"
#include "engine/render/gl/material_state.h"
#include "engine/render/gl/uniform_blocks.h"
#include "engine/render/render_stats.h"

namespace qv::render::gl {

/// A camera's depth pyramid, for culling instance batches by what it drew last.
struct DepthPyramidView {
    uint32_t texture = 0;  ///< 0 when there is none yet.
    Vector2 size;          ///< Of its top level, in pixels.
};

/// Sorts a camera's items once, then draws them for each pass: culled, and with runs of equal items instanced.
class MeshBatcher {
public:
    MeshBatcher(Device& device, RenderStats& stats);

    /// The items must stay until the last pass is drawn.
    void Prepare(const View& view, std::span<const DrawItem> items, DepthPyramidView pyramid = {});

    /// Draws depth only, into the bound shadow map. With `reach`, only what touches that box.
    void DrawShadowCasters(const Matrix4x4& viewProjection, uint32_t layers, const Bounds* reach = nullptr);

    /// `lighting` holds the features that the pass adds to lit materials.
    void DrawOpaque(const FrameBlock& frame, uint32_t lighting);
    /// With `softParticles`, the scene's depth is bound, and materials that soften fade into it.
    void DrawTransparent(const FrameBlock& frame, uint32_t lighting, bool softParticles = false);

    void BeginFrame() {
        materials_.Sweep();
        instanced_.BeginFrame();
    }

    /// True when a transparent item of the camera has a material that fades into the surfaces behind it.
    bool HasSoftSurfaces() const {
        return std::ranges::any_of(transparent_, [](const Entry& entry) { return entry.material->softens; });
    }

private:
    struct Entry {
        const DrawItem* item;
        const MaterialState* material;
        const DeviceMesh* mesh;
        uint64_t meshId;
        float distance;
        bool mirrored;
    };

    struct Instance {
        Vector4 worldRows[3];
        Color tint;
        Vector4 placement;
        Vector3 emission;
        float inflation;
        float layer;
    };

    struct Batch {
        DrawState state;
        const Entry* first;
        size_t firstInstance;
        size_t instances;
    };

    void DrawColors(std::span<const Entry> entries, const FrameBlock& frame, uint32_t lighting, bool softParticles);
    void Append(const Entry& entry, const DrawState& state);
    /// Draws what was appended, and returns the number of draw calls.
    int Flush(const FrameBlock& frame);
    void Apply(const DrawState& state, bool mirrored);
    /// Culls a batch that lives on the GPU and draws what it lists, in one indirect call.
    void DrawBatch(const Batch& batch, const DrawState& state, const DeviceMesh::Range& range,
                   const Matrix4x4& viewProjection);

    Device& device_;
    RenderStats& stats_;
    AssetCache<MaterialState> materials_;
    std::unordered_map<uint32_t, uint32_t> programs_;  ///< By features.
    Object vertexArray_ = MakeVertexArray();
    Object instanceBuffer_ = MakeBuffer();
    Object frameBuffer_ = MakeBuffer();

    std::vector<Entry> opaque_;
    std::vector<Entry> transparent_;
    std::vector<Instance> instances_;
    std::vector<Batch> batches_;
    InstanceDrawer instanced_;
    /// The camera that the items were prepared for, as its instance batches are culled.
    InstanceDrawer::Pass cameraPass_;
};

}  // namespace qv::render::gl
