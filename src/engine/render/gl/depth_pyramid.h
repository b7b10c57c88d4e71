#pragma once

#include <vector>

#include "engine/render/gl/asset_cache.h"
#include "engine/render/gl/device.h"
#include "engine/render/gl/objects.h"
#include "engine/render/gl/program_library.h"
#include "engine/render/instancing/hiz_generator.h"

namespace qv::render::gl {

/// The textures of the cameras' depth pyramids, and the passes that fill them.
class DepthPyramids {
public:
    /// Fills the pyramid from `depth`, the depth texture of the camera that has just drawn: its reversed depth is
    /// copied into the top level as conventional depth, then each level is reduced into the next through the chain.
    /// Nothing happens when the depth has another size.
    void Build(ProgramLibrary& programs, const HiZPyramid& pyramid, uint32_t depth, Vector2Int depthSize);
    /// The pyramid's texture once it has been filled, else 0.
    uint32_t Find(const HiZPyramid& pyramid);
    /// Draws the top level (`chainIndex` -1) or a texture of the chain as grey over the whole of `framebuffer`.
    void Show(Device& device, const HiZPyramid& pyramid, int chainIndex, uint32_t framebuffer, Vector2Int size);

    void BeginFrame() { pyramids_.Sweep(); }

private:
    struct DevicePyramid {
        Object texture;
        std::vector<Object> chain;
        bool filled = false;
    };

    DevicePyramid& Get(const HiZPyramid& pyramid);

    AssetCache<DevicePyramid> pyramids_;
};

}  // namespace qv::render::gl
