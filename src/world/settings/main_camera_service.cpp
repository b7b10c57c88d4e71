/*
 * Decides which camera object holds the one main camera, and connects cameras with the entities
 * that show their pictures. Awake cameras are listed in `cameras_`; viewers are kept by world and
 * camera guid, so they may bind before their camera wakes. The current camera is kept as a guid,
 * which may name a camera that is yet to appear, and as a handle to the one that was activated.
 * When the current camera leaves, another of its world is named in the workspace, or a new one is
 * made.
 */
#include "world/settings/main_camera_service.h"

#include "core/object_model/class_index.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "net/room/messages/media_messages.h"
#include "net/room/output_msg_system.h"
#include "world/parts/containers/workspace.h"
#include "world/settings/camera_entity.h"

namespace qv {
namespace {

// Only names the camera in the workspace; the main camera is not moved here.
void NameInWorkSpace(const CameraEntity& camera) {
    if (auto* workspace = dynamic_cast<QVWorkSpace*>(CoreFunction::GetWorkSpaceEntity(camera.owner))) {
        workspace->MapCamera.CurCamera.Set(camera.GetGuid());
    }
}

IRenderTexHandle* AsViewer(QVEntity* entity) {
    return dynamic_cast<IRenderTexHandle*>(entity);
}

/// Null while no class is registered for cameras.
CameraEntity* CreateCamera(int32_t owner) {
    auto* camera = dynamic_cast<CameraEntity*>(QVEntitySerializerHelper::MakeEntityByIndex(QVCameraIndex, owner));
    if (camera) {
        camera->EnterWorld();
        CoreFunction::SetParentWorkSpace(*camera);
    }
    return camera;
}

}  // namespace

QVGameMainCameraService& QVGameMainCameraService::Instance() {
    static QVGameMainCameraService service;
    return service;
}

void QVGameMainCameraService::SetCurrCamera(int32_t guid) {
    // The guid is kept even if no such camera exists yet; RegisterCamera activates the camera once
    // it registers.
    if (std::exchange(currentGuid_, guid) == guid) return;
    if (CameraEntity* camera = GetCurrCamera(QVEntityManager::CurSceneType())) ActiveCamera(*camera);
}

CameraEntity* QVGameMainCameraService::GetCurrCamera(int32_t owner) const {
    return QVEntityManager::GetQVEntityByGuid<CameraEntity>(currentGuid_, owner);
}

// In the scene being shown, the main camera is moved, except on a game server. Otherwise a camera
// that is already current needs nothing, a server camera is recorded and announced to every
// player, and anything else is logged as an error.
void QVGameMainCameraService::ActiveCamera(CameraEntity& camera) {
    if (camera.owner == QVEntityManager::CurSceneType() && !CoreFunction::IsGameServer()) {
        render::Camera* main = MainCamera();
        // The previous holder lets go before the new one takes the main camera. Activating the
        // same camera again skips this and just hands it the main camera once more.
        if (CameraEntity* previous = current_.Get(); previous && previous != &camera) previous->RemoveUCamera();
        if (main) camera.AddUCamera(*main);
        currentGuid_ = camera.GetGuid();
        current_ = camera;
    } else if (camera.GetGuid() == currentGuid_) {
        return;
    } else if (camera.IsServerEntity()) {
        currentGuid_ = camera.GetGuid();
        OutputMsgSystem::SendToPlayer(kEveryPlayer, SCMsg_ActiveCamera{currentGuid_});
    } else {
        LogService::LogError("<ActiveCamera> 不应该出现的情况，在非运行模式下激活非运行场景的相机");
    }
}

void QVGameMainCameraService::ActiveCamera(int32_t guid, int32_t owner) {
    if (auto* camera = QVEntityManager::GetQVEntityByGuid<CameraEntity>(guid, owner)) {
        ActiveCamera(*camera);
    } else {
        LogService::LogError("<ActiveCamera> no found camera. guid:{0}", guid);
    }
}

// With no current camera, the newcomer is offered to the workspace; if it is the one already
// named, it is activated; otherwise it is only listed.
void QVGameMainCameraService::RegisterCamera(CameraEntity& camera) {
    if (!GuidHelper::IsGuidValid(currentGuid_)) {
        NameInWorkSpace(camera);
    } else if (currentGuid_ == camera.GetGuid()) {
        ActiveCamera(camera);
    }
    cameras_.emplace_back(camera);

    const auto bound = viewers_[camera.owner].find(camera.GetGuid());
    if (bound == viewers_[camera.owner].end()) return;
    // Walks a copy, since a viewer may bind or unbind while it is called, which would change the
    // list. Handles to viewers that are gone give null and are passed over.
    for (const Handle<QVEntity>& entity : Viewers(bound->second)) {
        if (IRenderTexHandle* viewer = AsViewer(entity.Get())) viewer->ModifyMaterial(camera);
    }
}

void QVGameMainCameraService::UnregisterCamera(CameraEntity& camera) {
    // A camera that is not listed is ignored, so a second call does nothing. Delisting it first
    // also keeps Replace from choosing it again.
    if (std::erase_if(cameras_, [&](const Handle<CameraEntity>& entry) { return entry.Get() == &camera; }) == 0) return;
    camera.RemoveUCamera();

    // The list is taken out of the map before viewers are called, so one that rebinds meanwhile
    // starts a new list and leaves this one alone.
    if (const auto bound = viewers_[camera.owner].extract(camera.GetGuid())) {
        for (const Handle<QVEntity>& entity : bound.mapped()) {
            if (IRenderTexHandle* viewer = AsViewer(entity.Get())) viewer->RevertMaterial(&camera);
        }
        camera.DeleteRenderTexCamera();
    }

    // Both records of the current camera are cleared before a replacement is sought, so neither
    // still points to the one leaving. While everything is being destroyed, no replacement is
    // made.
    if (current_.Get() == &camera && camera.owner == QVEntityManager::CurSceneType()) {
        currentGuid_ = kNoCamera;
        current_ = {};
        if (!CoreFunction::IsDestroyAlling) Replace(camera);
    }
}

void QVGameMainCameraService::Replace(const CameraEntity& removed) {
    // The earliest registered camera of the same world wins; one is created only if there is none.
    for (const Handle<CameraEntity>& other : cameras_) {
        if (other && other->owner == removed.owner) return NameInWorkSpace(*other.Get());
    }
    if (CameraEntity* created = CreateCamera(removed.owner)) {
        created->TakeOverFrom(removed);
        NameInWorkSpace(*created);
    }
}

// Moving from 7 to 9, both valid, unbinds 7 and binds 9. From 7 to 7, only Bind runs: it adds no
// second entry but applies the material again.
void QVGameMainCameraService::BindRenderTexWithCamera(int32_t oldGuid, int32_t newGuid, QVEntity& viewer) {
    if (GuidHelper::IsGuidValid(oldGuid) && oldGuid != newGuid) Unbind(oldGuid, viewer);
    if (GuidHelper::IsGuidValid(newGuid)) Bind(newGuid, viewer);
}

// Records the viewer even if the camera is not awake; RegisterCamera then applies the material
// later. `viewer` has to be an IRenderTexHandle, as the result of the cast is used directly.
void QVGameMainCameraService::Bind(int32_t guid, QVEntity& viewer) {
    Viewers& bound = viewers_[viewer.owner][guid];
    if (std::ranges::none_of(bound, [&](const Handle<QVEntity>& entry) { return entry.Get() == &viewer; })) {
        bound.emplace_back(viewer);
    }
    if (CameraEntity* camera = FindRegistered(guid, viewer.owner)) AsViewer(&viewer)->ModifyMaterial(*camera);
}

void QVGameMainCameraService::Unbind(int32_t guid, QVEntity& viewer) {
    auto& world = viewers_[viewer.owner];
    const auto bound = world.find(guid);
    if (bound == world.end()) return;

    const bool wasBound =
        std::erase_if(bound->second, [&](const Handle<QVEntity>& entry) { return entry.Get() == &viewer; }) > 0;
    // Noted before the erase, after which `bound` is no longer valid. The camera drops its picture
    // only when its last viewer has gone.
    const bool wasLast = bound->second.empty();
    if (wasLast) world.erase(bound);

    CameraEntity* camera = FindRegistered(guid, viewer.owner);
    if (wasBound) AsViewer(&viewer)->RevertMaterial(camera);
    if (wasLast && camera) camera->DeleteRenderTexCamera();
}

void QVGameMainCameraService::ClearCameraState() {
    if (render::Camera* main = MainCamera()) {
        // The main camera hangs under a camera object, so it is detached before the records are
        // reset.
        main->GetNode().SetParent(nullptr);
        if (CoreFunction::IsStudioAppType()) main->GetNode().MoveToScene(Scene::Persistent());
    }
    *this = {};
}

render::Camera* QVGameMainCameraService::MainCamera() {
    if (!main_) main_ = render::Camera::Main();
    return main_.Get();
}

// Finds awake cameras only, whereas GetCurrCamera asks the entity manager. Guid and owner must
// both match.
CameraEntity* QVGameMainCameraService::FindRegistered(int32_t guid, int32_t owner) const {
    for (const Handle<CameraEntity>& camera : cameras_) {
        if (camera && camera->GetGuid() == guid && camera->owner == owner) return camera.Get();
    }
    return nullptr;
}

CameraEntity* CoreFunction::GetCurrentCamera(int32_t owner) {
    return QVGameMainCameraService::Instance().GetCurrCamera(owner);
}

}  // namespace qv
