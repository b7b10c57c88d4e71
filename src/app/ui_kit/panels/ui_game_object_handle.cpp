/*
 * Keeps one program-wide reference to the behaviour that carries the screen interface, and uses it
 * to find, show and wake the map's widgets. Creating the behaviour records it and subscribes it to
 * scene changes, and such a change shows or hides the widget root that UIRoot looks up. CreateIn
 * builds the objects that this lookup relies on.
 */
#include "app/ui_kit/panels/ui_game_object_handle.h"

#include "core/object_model/class_index.h"
#include "core/object_model/entity.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/owner.h"
#include "core/object_model/placed/scene_info.h"
#include "core/runtime/app_service.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "ui/widgets/screen_root.h"

namespace qv {

UIGameObjectHandle* UIGameObjectHandle::Instance() {
    if (!instance_ && QVAppService::sharedInstance().IsStudioAndNonePlay()) {
        // The editor's scene brings no handle: it goes on the screen interface of the world on view, whose
        // "GameUIRoot" holds the map's widgets that are being edited.
        if (Node* screen = UiScreenRoot(QVEntityManager::CurSceneType()).Parent()) {
            instance_ = &screen->GetOrAddComponent<UIGameObjectHandle>();
        }
    }
    return instance_.Get();
}

void UIGameObjectHandle::OnCreate() {
    instance_ = this;
    // The lambda captures this, so the registration is kept for OnDestroy to remove; a callback
    // left behind would run on a dead object.
    sceneChanged_ = QVEventService::RegisterCallBack(SERVER_OWNER, EventTypeQVEntitySceneChanged,
                                                     [this](QVEntity*, const std::any&) { OnQVEntitySceneChanged(); });
}

void UIGameObjectHandle::OnDestroy() {
    QVEventService::RemoveCallBack(sceneChanged_);
}

Node* UIGameObjectHandle::UIRoot() {
    // A failed search is not remembered, so a root added later is still found by the next call.
    if (!uiRoot_ && GetNode().ChildCount() > 0) uiRoot_ = GetNode().Find("GameUIRoot");
    return uiRoot_.Get();
}

void UIGameObjectHandle::OnQVEntitySceneChanged() {
    if (Node* root = UIRoot()) root->SetActive(QVEntityManager::CurSceneType() == CLIENT_OWNER);
}

void UIGameObjectHandle::CreateUIByEntities(const std::vector<QVEntity*>& entities) {
    for (QVEntity* entity : entities) {
        if (!entity) continue;
        const FrameWorkType tree = entity->GoTree.ServiceType();
        if (tree != FrameWorkType::WorkSpace && tree != FrameWorkType::GameUI && tree != FrameWorkType::PlayerUI) {
            continue;
        }
        const auto* placed = entity->As<QVSceneInfo>();
        // An entity that is neither placed nor a layout is left alone, and so is a placed one that
        // already has its engine object, unless it is also a layout.
        if ((placed && !placed->GetGameObject()) || entity->IsKindOf(QVBaseUiLayoutIndex)) entity->Awake();
    }
}

UIGameObjectHandle& UIGameObjectHandle::CreateIn(Scene& scene, SmallScreen small) {
    Node& screen = Node::Create("UIRoot", scene);
    ui::Canvas& canvas = screen.AddComponent<ui::Canvas>();
    canvas.SetRenderMode(ui::RenderMode::ScreenOverlay);
    ScaleAsScreenInterface(canvas, small);
    // The name must stay the one that UIRoot searches for.
    Node& root = Node::Create("GameUIRoot", &screen);
    auto& rect = root.AddComponent<ui::RectTransform>();
    // Anchors at opposite corners with no size delta or offset make the root cover its parent
    // exactly, whatever the screen size.
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    rect.SetAnchoredPosition({0, 0});
    // The map's widgets keep their pixels; the panels beside them scale with the screen.
    root.AddComponent<ScreenPixels>();
    return screen.AddComponent<UIGameObjectHandle>();
}

}  // namespace qv
