/*
 * Runs each frame from the Render phase: the offscreen screen texture is fitted to the surface and
 * cleared, the active cameras draw in order, and the texture is presented. For each camera, a view
 * is turned into a DrawList of matching drawables, lights and post-processing, which the pipeline
 * draws into the camera's target or the screen. Signals around these steps let other code act, and
 * even destroy cameras, in mid-frame.
 */
#include "engine/render/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/io/folders.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/gl/pipeline.h"
#include "engine/render/instancing/gpu_driven_settings.h"
#include "engine/render/light.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/settings.h"
#include "engine/render/texture.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"

namespace qv::render {
namespace {

Renderer* current = nullptr;

}  // namespace

Renderer::Renderer(std::unique_ptr<Surface> surface)
    : surface_(std::move(surface)), pipeline_(std::make_unique<gl::Pipeline>(ContentFolder() / "shaders")) {
    // Every picture needs this program, so a broken installation fails here and not in each frame.
    pipeline_->device.programs.Get("fullscreen.vert", "grade.frag");
    // Render, Draw and ReadScreen dereference screen_, so it must exist before the first frame.
    FollowSurfaceSize();
    onRender_ = FrameLoop::On(Phase::Render).Connect([this] { RenderFrame(); });
    // Set last, since a constructor that throws runs no destructor to clear the pointer.
    current = this;
}

Renderer::~Renderer() {
    current = nullptr;
}

Renderer* Renderer::Current() {
    return current;
}

const std::string& Renderer::DeviceName() const {
    return pipeline_->device.Name();
}

void Renderer::SetMultisampling(bool on) {
    pipeline_->multisampling = on;
}

const RenderStats& Renderer::Stats() const {
    return pipeline_->stats;
}

void Renderer::FollowSurfaceSize() {
    if (!screen_ || screen_->Size() != surface_->Size()) {
        screen_ = Texture::MakeTarget(surface_->Size().x, surface_->Size().y);
    }
    SetScreenSize(screen_->Size());
}

void Renderer::RenderFrame() {
    FollowSurfaceSize();
    pipeline_->BeginFrame();
    pipeline_->Clear(*screen_);

    // A copy in handles, because signal handlers may enable, disable or destroy cameras while the
    // loop runs; each is checked again before it draws.
    std::vector<Handle<Camera>> cameras(Camera::Active().begin(), Camera::Active().end());
    // False sorts before true, so cameras with a target come first and the screen can show their
    // textures. Orders 5 and 0 with a target and -1 without one draw as 0, 5, -1; equal orders
    // keep their active order.
    std::ranges::stable_sort(
        cameras, {}, [](const Handle<Camera>& camera) { return std::pair(camera->target == nullptr, camera->order); });
    for (const Handle<Camera>& camera : cameras) {
        if (camera && camera->IsActiveAndEnabled()) {
            Render(*camera);
        }
    }
    // Must precede Present: handlers such as the screen recorder read the finished screen here.
    beforePresent.EmitGuarded();
    surface_->Present(pipeline_->device.TextureOf(*screen_).framebuffer, screen_->Size());
}

void Renderer::Render(Camera& camera) {
    beforeCamera.EmitGuarded(camera);
    // A beforeCamera handler may have destroyed the camera.
    if (camera.IsDestroyed()) {
        return;
    }
    const View view = camera.GetView();
    Draw(view, Collect(view));
    afterCamera.EmitGuarded(camera);
}

void Renderer::Draw(const View& view, const DrawList& list) {
    if (view.target && !view.target->IsTarget()) {
        throw std::invalid_argument("a camera can draw only into a texture made by Texture::MakeTarget");
    }
    pipeline_->Draw(view, list, view.target ? *view.target : *screen_);
}

DrawList Renderer::Collect(const View& view) {
    DrawList list;
    list.items.reserve(Drawable::Active().size());
    for (Drawable* drawable : Drawable::Active()) {
        // The shift binds tighter than the &, so this tests the layer's bit: mask 0b101 passes
        // layers 0 and 2 but not 1.
        if (view.cullingMask >> drawable->GetNode().Layer() & 1) {
            drawable->Collect(view, list);
        }
    }
    for (const Light* light : Light::Active()) {
        // One shared bit is enough; the layer of the light's own node plays no part.
        if (light->cullingMask & view.cullingMask) {
            list.lights.push_back(light->Placed());
        }
    }
    for (const PostProcessVolume* volume : PostProcessVolume::Active()) {
        // A later volume replaces an earlier one, but a volume without a profile leaves the
        // earlier choice in force.
        list.postProcessing = volume->profile ? volume->profile : list.postProcessing;
    }
    return list;
}

void Renderer::BuildDepthPyramid(const HiZPyramid& pyramid) {
    pipeline_->BuildDepthPyramid(pyramid);
}

void Renderer::ShowDepthPyramid(const HiZPyramid& pyramid, int chainIndex, const Texture& target) {
    if (!target.IsTarget()) {
        throw std::invalid_argument("a depth pyramid can be shown only in a texture made by Texture::MakeTarget");
    }
    pipeline_->ShowDepthPyramid(pyramid, chainIndex, target);
}

GPUDrivenDevice Renderer::ComputeDevice() const {
    // glGetString returns null on failure, which must not reach a string parameter.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    GPUDrivenDevice device{.platform = GPUDrivenSettings::DeterminePlatform(version ? version : ""),
                           .name = DeviceName()};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &device.maxTextureSize);
    glGetIntegerv(GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS, &device.vertexComputeBuffers);
    glGetIntegerv(GL_MAX_FRAGMENT_SHADER_STORAGE_BLOCKS, &device.fragmentComputeBuffers);
    // Core profiles render into four-channel float textures.
    device.rendersToFloatTextures = true;
    return device;
}

Image Renderer::ReadPixels(const Texture& texture) {
    return texture.IsTarget() ? pipeline_->ReadPixels(texture) : texture.GetImage();
}

Image Renderer::ReadScreen() {
    Image image = ReadPixels(*screen_);
    for (Color32& pixel : image.Pixels()) pixel.a = UINT8_MAX;
    return image;
}

}  // namespace qv::render
