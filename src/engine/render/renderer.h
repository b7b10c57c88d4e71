#pragma once

#include "engine/render/draw_list.h"
#include "engine/render/image.h"
#include "engine/render/render_stats.h"
#include "engine/render/surface.h"
#include "engine/scene/signal.h"

namespace qv::render {

class Camera;
struct GPUDrivenDevice;
struct HiZPyramid;

namespace gl {
class Pipeline;
}

/// Draws the cameras in the Render phase of every frame, for as long as it lives. A process has one at most; the room
/// server has none, and all else in this folder works without it. Drawing throws GraphicsError if a shader is broken.
class Renderer {
public:
    /// Emitted around each camera's drawing.
    Signal<Camera&> beforeCamera;
    Signal<Camera&> afterCamera;
    /// Emitted when all cameras of a frame have drawn, before the screen is shown.
    Signal<> beforePresent;

    /// Throws GraphicsError if the shaders are missing.
    explicit Renderer(std::unique_ptr<Surface> surface);
    ~Renderer();

    /// Null when nothing is drawn in this process.
    static Renderer* Current();

    Surface& GetSurface() const { return *surface_; }
    const std::string& DeviceName() const;
    /// Whether anti-aliasing takes several samples a pixel. Off by default on a software driver, which filters instead.
    void SetMultisampling(bool on);

    /// Draws the cameras with a target, then the others, each group by its order; then shows the screen.
    void RenderFrame();
    /// Draws one camera now, even a disabled one.
    void Render(Camera& camera);
    /// Draws a list of the caller's choosing to the view's target, or to the screen.
    void Draw(const View& view, const DrawList& list);
    /// The active drawables and lights that a view's culling mask lets through, and the post-processing in force.
    static DrawList Collect(const View& view);

    /// Fills a depth pyramid from the depth of the camera drawn last, if it has the pyramid's size.
    void BuildDepthPyramid(const HiZPyramid& pyramid);
    /// Draws the pyramid's top level (`chainIndex` -1) or a texture of its chain as grey, black near, into `target`,
    /// a texture made by Texture::MakeTarget.
    void ShowDepthPyramid(const HiZPyramid& pyramid, int chainIndex, const Texture& target);
    /// What the graphics device offers to GPU-driven instancing.
    GPUDrivenDevice ComputeDevice() const;

    /// What was last drawn to a target; a picture's own pixels for any other texture.
    Image ReadPixels(const Texture& texture);
    /// The screen as it was last drawn, opaque.
    Image ReadScreen();

    const RenderStats& Stats() const;

private:
    void FollowSurfaceSize();

    std::unique_ptr<Surface> surface_;
    std::unique_ptr<gl::Pipeline> pipeline_;
    TexturePtr screen_;
    Subscription onRender_;
};

}  // namespace qv::render
