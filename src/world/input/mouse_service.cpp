/*
 * Keeps the cursor's visibility, lock and picture in step with what scripts and the settings menu
 * ask for, and casts a ray from the main camera to tell what the mouse points at. The two sides'
 * requests are stored apart and weighed in ChangeMouseState, while ProcessMouseCursor brings the
 * system's cursor into line on each call. GetMouseHit depends on the filter list, which lasts
 * until it is changed or the worlds are cleared.
 */
#include "world/input/mouse_service.h"

#include "core/object_model/entity.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/app_service.h"
#include "core/runtime/layer_define.h"
#include "engine/input/cursor.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/world.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "resources/store/game_resource_manager.h"
#include "resources/store/per_run.h"
#include "world/input/input_hooks.h"
#include "world/settings/game_setting_service.h"
#include "world/terrain/terrain.h"
#include "world/terrain/terrain_utility.h"

namespace qv {
namespace {

bool IsCursorLocked() {
    return input::GetCursorLock() == input::CursorLock::Locked;
}

// Sets the lock before telling the editor, so that a listener that reads the lock finds the new
// value.
void ChangeLock(input::CursorLock lock) {
    input::SetCursorLock(lock);
    MouseService::OnCursorlockStateChange();
}

void ShowAsCursor(const render::Texture& texture) {
    const std::span<const Color32> pixels = texture.GetImage().Pixels();
    input::SetCursorImage(std::make_shared<input::CursorImage>(
        input::CursorImage{.size = texture.Size(), .pixels = {pixels.begin(), pixels.end()}}));
}

/// A collider on the terrain layer stands for the world's active terrain.
MouseHit Describe(const physics::Hit& hit) {
    const Node& node = hit.collider->GetNode();
    const QVEntity* entity = node.Layer() == LayerDefine::TerrainLayer ? TerrainUtility::GetActiveTerrain(CLIENT_OWNER)
                                                                       : GameObjectExtensions::GetQVEntity(&node);
    // A collider without an entity gives the same empty result as a miss, point and normal
    // included.
    return entity ? MouseHit{entity->GetGuid(), hit.point, hit.normal} : MouseHit{};
}

}  // namespace

MouseService& MouseService::ShareInstance() {
    return PerRun<MouseService>();
}

bool MouseService::IsMouseInGameView() {
    return QVEntityManager::CurSceneType() == CLIENT_OWNER && !QVGameSettingService::map.isShowSetting &&
           (!CoreFunction::IsStudioAppType() || QVAppService::sharedInstance().IsActive);
}

void MouseService::OnCursorlockStateChange() {
    if (CoreFunction::IsStudioAppType()) AppEventDispatcher::instance().Dispatch(AppEventID::OnCursorlockStateChange);
}

Vector2 MouseService::CursorPosition() {
    return IsCursorLocked() ? InputHooks::Get().GameView().Center() : input::MousePosition();
}

void MouseService::ProcessMouseCursor() {
    const bool locked = IsCursorLocked();
    if (locked) {
        // Goes past SetCursorActive, so cursorEnable_ does not record that the cursor is hidden.
        // LeaveMouseLockMode makes up for this by setting both together.
        input::SetCursorVisible(false);
    } else {
        // MouseVisible hides the cursor only over the game; elsewhere, such as under an open
        // settings menu, it is shown whatever the scripts wish.
        SetCursorActive(MouseVisible || !IsMouseInGameView());
    }
    // Called on each pass, also with false, so that the picture goes away once the lock ends.
    InputHooks::Get().showCursorImage(locked && MouseVisible, CursorPosition());
}

void MouseService::SetCursorActive(bool active) {
    if (std::exchange(cursorEnable_, active) != active) input::SetCursorVisible(active);
}

void MouseService::ChangeMouseState(Requester who, Request request) {
    (who == Requester::SettingsMenu ? menuRequest_ : scriptRequest_) = request;
    // With Lock from the menu and Unlock from the scripts the mouse is locked. When the menu goes
    // back to NoPreference, the stored script request takes hold and the mouse is released.
    const Request decision = menuRequest_ == Request::NoPreference ? scriptRequest_ : menuRequest_;
    if (decision == Request::Unlock && isMouseLocked_) LeaveMouseLockMode();
    if (decision == Request::Lock && !isMouseLocked_) EnterMouseLockMode();
}

void MouseService::EnterMouseLockMode() {
    isMouseLocked_ = true;
    if (!IsMouseInGameView() || IsCursorLocked()) return;
    // Read before the lock is set, because ProcessMouseCursor hides the system's cursor while it
    // is locked and the state to return to would be lost.
    MouseVisible = input::IsCursorVisible();
    ChangeLock(input::CursorLock::Locked);
}

void MouseService::LeaveMouseLockMode() {
    isMouseLocked_ = false;
    // Without writing the field as well, SetCursorActive could later compare against an outdated
    // wish, see no change and leave the cursor as it is.
    cursorEnable_ = MouseVisible;
    input::SetCursorVisible(MouseVisible);
    ChangeLock(input::CursorLock::None);
}

void MouseService::SetMouseIcon(const std::string& assetId) {
    if (CoreFunction::IsServerAppType()) return;
    wantedIcon_ = assetId;
    if (assetId.empty()) {
        mouseIcon_.clear();
        input::SetCursorImage(nullptr);
    } else if (assetId != mouseIcon_) {
        const auto onLoad = [assetId](const AssetPtr<render::Texture>& texture) {
            MouseService& mouse = ShareInstance();
            // Ask for A and then for B: if A answers late, it no longer matches and is dropped. An
            // empty id drops pending answers in the same way.
            if (assetId != mouse.wantedIcon_) return;
            // The id is recorded even when no texture came, so the former picture stays up and the
            // same id is not loaded again.
            mouse.mouseIcon_ = assetId;
            if (texture) ShowAsCursor(*texture);
        };
        GameResourceManager::Instance().LoadQVAsset<render::Texture>(
            assetId, onLoad, {.priority = PriorityEnum::Texture, .mipmap = false, .isCursor = true});
    }
}

void MouseService::AddFilterInstance(int32_t guid) {
    // Keeps this path free of duplicates; SetFilters takes its list as given.
    if (std::ranges::count(filters_, guid) == 0) filters_.push_back(guid);
}

MouseHit MouseService::GetMouseHit() const {
    const render::Camera* camera = render::Camera::Main();
    if (!camera) return {};
    const Ray ray = camera->ScreenPointToRay(input::MousePosition());
    physics::World& world = QVEntityManager::GetPhysicsScene(CLIENT_OWNER);
    // Without filters a single hit settles the answer. With them all hits are needed, since the
    // nearest may belong to a filtered entity.
    if (filters_.empty()) {
        const auto hit = world.Raycast(ray, kInfinity, {.layers = ~LayerDefine::CollisionLayerMask1});
        return hit ? Describe(*hit) : MouseHit{};
    }

    auto hits = world.RaycastAll(ray, kInfinity, {.layers = LayerDefine::NoIgnoreCollisionLayerMask});
    // Puts the nearest first: with hits at 9, 2 and 5, and the entity at 2 filtered, the one at 5
    // is returned.
    std::ranges::stable_sort(hits, {}, &physics::Hit::distance);
    for (const physics::Hit& hit : hits) {
        const MouseHit found = Describe(hit);
        // Colliders without an entity are passed through here rather than ending the search.
        if (found.guid != -1 && std::ranges::count(filters_, found.guid) == 0) return found;
    }
    return {};
}

}  // namespace qv
