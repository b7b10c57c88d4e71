#pragma once

#include "engine/render/gl/depth_pyramid.h"
#include "engine/render/gl/local_lights.h"
#include "engine/render/gl/post_processor.h"
#include "engine/render/gl/sky.h"
#include "engine/render/gl/sun_shadows.h"
#include "engine/render/image.h"

namespace qv::render::gl {

/// The passes of one camera, in order: shadows, opaque objects, sky, transparent objects, post-processing.
class Pipeline {
public:
    Device device;
    RenderStats stats;
    /// Otherwise edges are smoothed by a filter afterwards.
    bool multisampling = !device.IsSoftware();

    explicit Pipeline(std::filesystem::path shaderFolder) : device(std::move(shaderFolder)) {}

    void BeginFrame();
    /// `output` must be a target of the size that the view expects.
    void Draw(const View& view, const DrawList& list, const Texture& output);

    /// Fills the pyramid from the depth of the camera drawn last.
    void BuildDepthPyramid(const HiZPyramid& pyramid);
    /// Draws a level of the pyramid as grey into `target`.
    void ShowDepthPyramid(const HiZPyramid& pyramid, int chainIndex, const Texture& target);

    /// Makes a target opaque black.
    void Clear(const Texture& target);
    Image ReadPixels(const Texture& target);

private:
    /// Fills in the lights of `frame`, drawing their shadows, and returns the features that lit materials need.
    uint32_t PrepareLights(const View& view, const DrawList& list, FrameBlock& frame);

    MeshBatcher batcher_{device, stats};
    DepthPyramids pyramids_;
    Sky sky_{device};
    SunShadows sunShadows_;
    LocalLights localLights_;
    PostProcessor postProcessor_{device};
};

}  // namespace qv::render::gl
