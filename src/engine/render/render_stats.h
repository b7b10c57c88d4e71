#pragma once

#include <cstddef>

namespace qv::render {

/// The work of the last frame, over all its cameras.
struct RenderStats {
    int drawCalls = 0;  ///< Of meshes in the cameras' own passes.
    int shadowPasses = 0;
    int shadowDrawCalls = 0;
    size_t instances = 0;       ///< Sub-meshes that the cameras saw.
    size_t triangles = 0;       ///< In all passes.
    size_t residentAssets = 0;  ///< Meshes and textures on the device.
};

}  // namespace qv::render
