/*
 * Draws sets of meshes into pictures of their own each time a camera they are bound to renders.
 * Bind records the picture under the camera's handle in one process-wide table and joins the
 * renderer's beforeCamera signal; that signal runs DrawPictures, which asks the table for the
 * camera's living, enabled pictures. Bind also marks the camera with kViewportRenderer, without
 * which DrawPictures passes it by. Unbind, also reached from OnDestroy, takes that mark off with
 * the last picture.
 */
#include "engine/ui/viewport_pass.h"

#include <algorithm>
#include <map>

#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"

namespace qv::ui {
namespace {

struct Pass {
    /// By camera, the pictures bound to it. Both sides are weak: a camera or picture that goes counts as absent.
    std::map<uint64_t, std::pair<Handle<render::Camera>, std::vector<Handle<ViewportPicture>>>> bound;
    // The renderer last joined. It is compared by address and not read through, since it may be
    // gone.
    render::Renderer* connected = nullptr;
    Subscription beforeCamera;
};

Pass& ThePass() {
    // Never deleted, so it is still there for components destroyed late. A frame loop reset
    // empties the bindings but keeps the connection to the renderer.
    static auto* pass = [] {
        auto* made = new Pass;
        static const Subscription onReset = FrameLoop::Resetting().Connect([made] { made->bound.clear(); });
        return made;
    }();
    return *pass;
}

void DrawPictures(render::Renderer& renderer, render::Camera& camera) {
    if (camera.rendererIndex != render::kViewportRenderer) return;
    for (ViewportPicture* picture : ViewportPicture::FindViewport(camera)) {
        // A copy, so the changes below leave the camera's own target, background and renderer
        // alone.
        render::View view = camera.GetView();
        view.target = picture->Texture();
        view.viewport = {0, 0, 1, 1};
        view.background = render::Background::Color;
        view.backgroundColor = picture->clearColor;
        view.shadows = false;
        view.postProcessing = false;
        view.rendererIndex = -1;
        render::DrawList list;
        for (const ViewportPicture::Entry& entry : picture->entries) {
            const Node* node = entry.node.Get();
            if (!node || !entry.mesh || !entry.material) continue;
            list.Add(*entry.mesh, std::span(&entry.material, 1), node->LocalToWorld(), node->Layer());
        }
        renderer.Draw(view, list);
    }
}

/// Joins the renderer of the process, once for each renderer that comes.
void Connect() {
    Pass& pass = ThePass();
    render::Renderer* renderer = render::Renderer::Current();
    // An ended connection under the same address means that a new renderer stands there, so both
    // are tested.
    if (!renderer || (renderer == pass.connected && pass.beforeCamera.IsConnected())) return;
    pass.connected = renderer;
    pass.beforeCamera =
        renderer->beforeCamera.Connect([renderer](render::Camera& camera) { DrawPictures(*renderer, camera); });
}

}  // namespace

const render::TexturePtr& ViewportPicture::Texture() {
    if (!texture_) texture_ = render::Texture::MakeTarget(kSize, kSize);
    return texture_;
}

void ViewportPicture::Bind(render::Camera& camera) {
    Connect();
    auto& [held, pictures] = ThePass().bound[camera.GetHandleId().Pack()];
    held = &camera;
    // Expired pictures go first, so that a size of 1 below means the first living picture. Binding
    // one twice keeps its earlier place in the order.
    std::erase_if(pictures, [](const Handle<ViewportPicture>& picture) { return !picture; });
    if (std::ranges::find(pictures, Handle<ViewportPicture>(this)) != pictures.end()) return;
    pictures.emplace_back(this);
    if (pictures.size() == 1) {
        camera.shadows = false;
        camera.rendererIndex = render::kViewportRenderer;
    }
}

void ViewportPicture::Unbind(render::Camera& camera) {
    Pass& pass = ThePass();
    const auto found = pass.bound.find(camera.GetHandleId().Pack());
    if (found == pass.bound.end()) return;
    std::vector<Handle<ViewportPicture>>& pictures = found->second.second;
    std::erase_if(pictures, [this](const Handle<ViewportPicture>& picture) { return !picture || picture == this; });
    if (!pictures.empty()) return;
    pass.bound.erase(found);
    camera.shadows = true;
    camera.rendererIndex = -1;
}

std::vector<ViewportPicture*> ViewportPicture::FindViewport(const render::Camera& camera) {
    std::vector<ViewportPicture*> pictures;
    const auto found = ThePass().bound.find(camera.GetHandleId().Pack());
    if (found == ThePass().bound.end()) return pictures;
    for (const Handle<ViewportPicture>& picture : found->second.second) {
        if (ViewportPicture* live = picture.Get(); live && live->IsActiveAndEnabled()) pictures.push_back(live);
    }
    return pictures;
}

void ViewportPicture::OnDestroy() {
    // A camera that this was the last picture of goes back to its own renderer.
    for (auto& [id, binding] : std::map(ThePass().bound)) {
        // The loop runs over a copy of the table because Unbind erases from the table itself.
        if (render::Camera* camera = binding.first.Get()) Unbind(*camera);
    }
}

}  // namespace qv::ui
