#pragma once

#include <list>

#include "engine/render/draw_list.h"
#include "engine/render/gl/device.h"

namespace qv::render::gl {

/// Lends a camera the linear buffers that it draws into, and turns them into the finished picture.
class PostProcessor {
public:
    explicit PostProcessor(Device& device) : device_(device) {}

    /// Binds and clears buffers of the size of the camera's viewport.
    void Begin(const View& view, bool multisample);
    /// Writes what was drawn since to the viewport of `output`.
    void Finish(const View& view, const std::optional<PostProcessProfile>& profile, const ColorTarget& output);

    /// A copy of the depth drawn so far, one sample a pixel, for surfaces that fade where they meet it. Leaves the
    /// scene's buffers bound.
    uint32_t CopyDepth();
    /// The size of the scene last begun, or zero before the first.
    Vector2Int SceneSize() const { return current_ ? current_->size : Vector2Int{}; }

    /// Frees buffers of sizes that have gone out of use.
    void BeginFrame();

private:
    struct Buffers {
        Vector2Int size;
        int samples = 1;
        int idleFrames = 0;
        ColorTarget scene;
        Object depth;
        ColorTarget resolved;  ///< The rest are made when first needed.
        Object depthCopy;
        Object depthCopyFramebuffer;
        ColorTarget graded;
        std::vector<ColorTarget> bloom;
    };

    Buffers& BuffersFor(Vector2Int size, int samples);
    const ColorTarget& Resolve();
    const ColorTarget& DrawBloom(const ColorTarget& scene, float threshold);

    Device& device_;
    std::list<Buffers> buffers_;
    Buffers* current_ = nullptr;
};

}  // namespace qv::render::gl
