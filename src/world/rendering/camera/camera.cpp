/*
 * Runs a viewpoint entity: it registers with the main camera service while awake, carries the main
 * engine camera between AddUCamera and RemoveUCamera, and can draw into a texture through a second
 * engine camera. The lens, the angles and the following belong to its QVCameraComponent, to which
 * both engine cameras are handed. Textures come from a pool shared by all cameras and go back
 * there on release. The CoreFunction queries at the end look a camera up by GUID and fall back to
 * a plain value when there is none.
 */
#include "world/rendering/camera/camera.h"

#include <algorithm>

#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/runtime/app_service.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "world/materials/profiler_helper.h"
#include "world/rendering/camera/starter_camera.h"
#include "world/settings/main_camera_service.h"

namespace qv {
namespace {

constexpr int16_t kEntityVersion = 2;
// All pooled textures have this one size, so any of them can serve any camera.
constexpr int kTextureSize = 1024;
constexpr float kStarterFarClip = 64;

/// Released camera textures, which the next camera to draw into one takes over. They are never freed.
std::vector<render::TexturePtr>& TexturePool() {
    static std::vector<render::TexturePtr> pool;
    return pool;
}

render::TexturePtr TakeTexture() {
    std::vector<render::TexturePtr>& pool = TexturePool();
    if (pool.empty()) return render::Texture::MakeTarget(kTextureSize, kTextureSize);
    // Moved out before the slot is removed, so the pool keeps no reference to a texture in use.
    // The one released last is reused first.
    render::TexturePtr texture = std::move(pool.back());
    pool.pop_back();
    return texture;
}

QVEntity* StarterPlayers(int32_t owner) {
    return RootObjService::GetRootEntityByType(FrameWorkType::StarterPlayers, owner);
}

// The cast is unchecked and relies on the index belonging to this component type. An entity
// without the component gives null.
const QVCameraComponent* CameraOf(const QVEntity& entity) {
    return static_cast<const QVCameraComponent*>(entity.FindComponent(CameraComponentIndex));
}

void MakeStarterCamera(const QVCamera& model) {
    auto* starter =
        dynamic_cast<QVStarterCamera*>(QVEntitySerializerHelper::MakeEntityByIndex(QVStarterCameraIndex, model.owner));
    if (!starter) return;
    model.Camera.Clone(starter->Camera);
    // Must follow the clone, which would otherwise put the model's far clip back.
    starter->Camera.FarClipPlane.Set(kStarterFarClip);
    starter->EnterWorld();
    starter->SetParent(StarterPlayers(model.owner));
}

}  // namespace

QVCamera::QVCamera() {
    EntityVersion = CurEntityVersion = kEntityVersion;
    CanSync = false;
}

void QVCamera::OnEntityDeserializered() {
    CameraEntity::OnEntityDeserializered();
    if (CoreFunction::IsStudioAppType() && CurEntityVersion < kEntityVersion) {
        Camera.FarClipPlane.Set(Camera.FarClipPlane() / 2);
    }
}

void QVCamera::Awake() {
    CameraEntity::Awake();
    QVGameMainCameraService::Instance().RegisterCamera(*this);
    // Only client entities place themselves every frame; elsewhere Update is not hooked up here.
    if (IsClientEntity()) AddEventRegist(EventTypeFinalUpdate, [this] { Camera.Update(); });
    AddEventRegist(EventTypeQVEntitySceneChanged, [this] {
        // The texture camera draws only while the scene of its own owner is the current one. It
        // may not exist yet, hence the check.
        if (secondary_) secondary_->SetEnabled(owner == QVEntityManager::CurSceneType());
    });
}

void QVCamera::Asleep() {
    QVGameMainCameraService::Instance().UnregisterCamera(*this);
    // Restores the parts that this camera has faded, since no further update would do so.
    Camera.Asleep();
    CameraEntity::Asleep();
}

void QVCamera::AfterParentChange(QVEntity*, QVEntity*) {
    if (GoTree.ServiceType() != FrameWorkType::StarterPlayers) return;
    if (QVStarterCamera::CheckStarterCameraExist(owner)) MakeStarterCamera(*this);
    Destroy();
}

void QVCamera::TakeOverFrom(const CameraEntity& removed) {
    QVStarterCamera::CloneCameraProperties(Camera);
    // Comes after the cloning so that the removed camera's subject is the one that stays. The
    // removed entity must have a camera component, as the result is not checked.
    Camera.Subject.Set(CameraOf(removed)->Subject());
}

void QVCamera::AddUCamera(render::Camera& main) {
    // Remembered so that RemoveUCamera, which gets no argument, knows which camera to give back.
    main_ = main;
    Camera.AddUCamera(main);
}

void QVCamera::RemoveUCamera() {
    // The handle is cleared first, so a second call finds null and does nothing.
    if (render::Camera* main = std::exchange(main_, nullptr).Get()) Camera.RemoveUCamera(*main);
}

render::TexturePtr QVCamera::GenRenderTexture() {
    // A repeated call returns the same texture and creates no second camera.
    if (secondary_) return secondary_->target;
    const render::Camera* main = render::Camera::Main();
    // Needs a main camera to copy from, and either a client entity or the studio while nothing
    // runs. Callers must expect null.
    if (!main || !(IsClientEntity() || CoreFunction::IsStudioAndNonRun())) return nullptr;

    // A copy of the main camera's settings; only the target, the viewport and the order are
    // changed, and the main camera itself is untouched.
    render::CameraSettings settings = *main;
    settings.target = TakeTexture();
    ProfilerHelper::AddTextureToProfiler(settings.target.get(), *this);
    settings.viewport = {0, 0, 1, 1};
    settings.order = main->order - 1;  // So that the screen shows this frame's picture.
    Node& node = Node::Create("CustomCamera", GetGameObject());
    node.SetTag("CustomCamera");
    secondary_ = node.AddComponent<render::Camera>(settings);
    // Gives the new camera this lens and also makes it the working one, so GetUCamera returns it
    // until it is removed or another is added.
    Camera.AddUCamera(*secondary_);
    return settings.target;
}

void QVCamera::DeleteRenderTexCamera() {
    if (!secondary_) return;
    // The texture is reached through the secondary camera, so it has to be saved before that
    // camera's node is destroyed.
    TexturePool().push_back(secondary_->target);
    ProfilerHelper::DeleteEntityTexture(*this, secondary_->target.get());
    // Also before the destruction, because removing a camera still detaches its node.
    Camera.RemoveUCamera(*secondary_);
    secondary_->GetNode().DestroyImmediate();
}

float CoreFunction::GetCameraRealtimeDistance(int32_t guid, int32_t owner) {
    const auto* camera = GetQVEntityByGuid<QVCamera>(guid, owner);
    return camera ? camera->Camera.GetRealtimeDistance() : 0;
}

Vector3 CoreFunction::GetCameraFollowPoint(int32_t guid, int32_t owner) {
    const auto* camera = GetQVEntityByGuid<QVCamera>(guid, owner);
    return camera ? camera->Camera.GetFollowPoint() : Vector3{};
}

float CoreFunction::GetLargerstBlockDistance(const QVEntity* entity, Vector3, Vector3, float maxDistance) {
    const auto* camera = entity ? entity->As<QVCamera>() : nullptr;
    if (!camera) return maxDistance;
    const float distance = camera->Camera.Distance();
    // With distance 5, a maxDistance of 3 gives 2, and one of 8 gives -3, raised to 0. The inner
    // max keeps the upper bound from falling below the lower one, which std::clamp requires.
    return std::clamp(distance - maxDistance, 0.0f, std::max(distance, 0.0f));
}

float CoreFunction::GetCameraBlockDistance(int32_t guid, int32_t owner) {
    auto* camera = GetQVEntityByGuid<QVCamera>(guid, owner);
    const QVSceneInfo* subject = camera ? camera->Camera.FindSubject() : nullptr;
    if (!subject || !camera->GetGameObject()) return 0;
    const Vector3 from = camera->GetGameObject()->Position();
    const Vector3 to = subject->GetGameObject()->Position();
    // The actual separation serves as maxDistance: a camera set to 5 that stands 3 from its
    // subject gives 2.
    return GetLargerstBlockDistance(camera, from, to, Vector3::Distance(from, to));
}

}  // namespace qv
