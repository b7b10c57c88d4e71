/*
 * Draws the parts below a panel through a secondary camera into a picture that the panel then
 * shows. Descendant events collect the parts in records_ and move them to a render-to-texture
 * layer, and Refresh turns the records into the engine's draw entries. ModifyMaterial binds a
 * camera to the engine side and RevertMaterial releases it. Records can gather while the viewport
 * sleeps, since Refresh does nothing without an engine side and Awake calls it once more.
 */
#include "ui/containers/ui_viewport.h"

#include <algorithm>

#include "core/runtime/layer_define.h"
#include "engine/base/console.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/tasks/clock.h"
#include "engine/ui/viewport_pass.h"
#include "world/parts/scene_primitive.h"
#include "world/physics/game_update_service.h"
#include "world/rendering/camera/camera.h"

namespace qv {
namespace {

/// Meshes and materials of the collected parts are read again this often, in frames.
constexpr int kRefreshFrames = 60;

render::MeshRenderer* RendererOf(QVEntity& entity) {
    auto* part = entity.As<QVScenePrimitive>();
    return part ? part->MeshRender.Renderer() : nullptr;
}

void SetLayer(QVEntity& entity, int layer) {
    auto* part = entity.As<QVScenePrimitive>();
    if (Node* node = part ? part->GetGameObject() : nullptr) node->SetLayer(layer);
    // The mesh may hang on a node of its own below the part's.
    if (render::MeshRenderer* renderer = RendererOf(entity)) renderer->GetNode().SetLayer(layer);
}

}  // namespace

void QVUiViewPort::Awake() {
    QVUiPanel::Awake();
    if (Node* node = GetGameObject()) {
        auto& engine = node->GetOrAddComponent<ui::ViewportPicture>();
        // The picture outlives sleep, so the engine side gets the earlier one back.
        if (picture_) engine.SetTexture(picture_);
        engine_ = &engine;
    }
    ViewColor.OnAwake();
    // Needs engine_ to be set already, as OnColorChanged ignores a colour that comes without it.
    OnColorChanged(ViewColor.GetColor());
    Texture.ActiveRenderTexture();
    Refresh();
    // A part's mesh or material that changes shows within a second; its moves show at once.
    refreshing_ = QVGameUpdateService::AddCustomUpdate(owner, [this] {
        // Frames 120 and 180 refresh, for instance, and those between them do not.
        if (Clock::FrameCount() % kRefreshFrames == 0) Refresh();
    });
}

void QVUiViewPort::OnColorChanged(Color color) {
    if (ui::ViewportPicture* engine = engine_.Get()) engine->clearColor = color;
}

void QVUiViewPort::Asleep() {
    // Comes before the reset of engine_, because RevertMaterial can unbind the camera only while
    // engine_ still resolves.
    Texture.UnactiveRenderTexture();
    engine_.Reset();
    refreshing_.Disconnect();
    QVUiPanel::Asleep();
}

void QVUiViewPort::DoDescendantAdded(QVEntity& moved, QVEntity& descendant) {
    QVUiPanel::DoDescendantAdded(moved, descendant);
    auto* part = descendant.As<QVScenePrimitive>();
    if (!part) return;
    Node* node = part->GetGameObject();
    if (!node) {
        console::Info("DoDescendantAdded: the placed object {} has no engine object", descendant.Name());
        return;
    }
    // The layer is read before SetLayer overwrites it; in the other order the removal would
    // restore the render layer.
    records_.push_back({&descendant, node->Layer()});
    SetLayer(descendant, LayerDefine::RenderToTexture1Layer);
    Refresh();
}

void QVUiViewPort::DoDescendantRemoved(QVEntity& moved, QVEntity& descendant) {
    QVUiPanel::DoDescendantRemoved(moved, descendant);
    const auto found =
        std::ranges::find_if(records_, [&](const Record& record) { return record.entity.Get() == &descendant; });
    if (found == records_.end()) return;
    if (descendant.As<QVScenePrimitive>()) SetLayer(descendant, found->oldLayer);
    records_.erase(found);
    Refresh();
}

void QVUiViewPort::Refresh() {
    ui::ViewportPicture* engine = engine_.Get();
    if (!engine) return;
    // Records whose entity is gone must go first, since the loop below dereferences each handle
    // unchecked.
    std::erase_if(records_, [](const Record& record) { return !record.entity; });
    engine->entries.clear();
    for (const Record& record : records_) {
        render::MeshRenderer* renderer = RendererOf(*record.entity);
        // A part without a renderer yet keeps its record, so a later refresh can still pick it up.
        if (!renderer) continue;
        engine->entries.push_back({&renderer->GetNode(), renderer->mesh, renderer->GetMaterial()});
    }
}

void QVUiViewPort::ModifyMaterial(CameraEntity& camera) {
    // The cast is unchecked: whoever calls this must pass a QVCamera.
    auto& entity = static_cast<QVCamera&>(camera);
    if (!entity.GenRenderTexture()) return;
    render::Camera* secondary = entity.GetSecondaryCamera();
    ui::ViewportPicture* engine = engine_.Get();
    if (!secondary || !engine) return;
    // Taken at the first binding only; later bindings show the same picture.
    if (!picture_) picture_ = engine->Texture();
    engine->Bind(*secondary);
    boundTo_ = secondary;
    Texture.ShowOnWidget(*this, picture_);
}

// Unbinds the camera remembered in boundTo_, whatever the argument says. The texture is reverted
// even if the camera or the engine side is already gone.
void QVUiViewPort::RevertMaterial(CameraEntity* /*camera*/) {
    ui::ViewportPicture* engine = engine_.Get();
    if (render::Camera* camera = boundTo_.Get(); camera && engine) engine->Unbind(*camera);
    boundTo_.Reset();
    Texture.Revert();
}

}  // namespace qv
