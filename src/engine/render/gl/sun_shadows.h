#pragma once

#include "engine/render/gl/mesh_batcher.h"

namespace qv::render::gl {

/// The sun's cascaded shadow maps.
class SunShadows {
public:
    /// Draws the maps, describes them in `frame` and returns the features that read them.
    uint32_t Draw(const View& view, const PlacedLight& sun, MeshBatcher& batcher, FrameBlock& frame);

private:
    ShadowMaps maps_;
};

}  // namespace qv::render::gl
