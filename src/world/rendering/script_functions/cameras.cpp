#include "core/object_model/entity_manager.h"
#include "engine/render/camera.h"
#include "scripting/api/entity_actions.h"
#include "scripting/api/script_api.h"
#include "world/rendering/camera/camera.h"
#include "world/rendering/script_functions/script_functions.h"
#include "world/settings/main_camera_service.h"

namespace qv {
namespace {

/// The current camera is the main one, in whichever world it is asked for; another is looked up in `owner`.
const render::Camera* EngineCamera(int32_t guid, int32_t owner) {
    if (guid == QVGameMainCameraService::Instance().CurrCamera()) return render::Camera::Main();
    const auto* camera = CoreFunction::GetQVEntityByGuid<QVCamera>(guid, owner);
    return camera ? camera->Camera.GetUCamera() : nullptr;
}

/// What a point conversion gives for a camera that cannot see.
template <auto kConvert>
Vector3 ConvertPoint(int32_t guid, Vector3 point, int32_t owner) {
    const render::Camera* camera = EngineCamera(guid, owner);
    return camera ? (camera->*kConvert)(point) : Vector3{};
}

/// The ray of a camera that cannot see starts at zero and has no direction.
template <auto kConvert>
Ray PointToRay(int32_t guid, Vector3 point, int32_t owner) {
    Ray none;
    none.direction = {};
    const render::Camera* camera = EngineCamera(guid, owner);
    return camera ? (camera->*kConvert)(Vector2{point.x, point.y}) : none;
}

int32_t GetCurrentCamera(int32_t owner) {
    return ScriptApiHelper::GuidOf(QVGameMainCameraService::Instance().GetCurrCamera(owner));
}

}  // namespace

void BindCameras(ScriptApi& api) {
    using render::Camera;
    api.Objects(QVCameraIndex).HoldsObject("Subject");
    api.Objects(QVRenderTextureIndex).HoldsObject("TargetCamera");
    api.Helper()
        .Function("QVWorkSpace_GetCurrentCamera", &GetCurrentCamera, "owner: -1 for none")
        .Function("CameraUtility_ScreenPointToRay", &PointToRay<&Camera::ScreenPointToRay>,
                  "guid, screenPoint, owner: pixels from the bottom left; z is not looked at")
        .Function("CameraUtility_ViewportPointToRay", &PointToRay<&Camera::ViewportPointToRay>,
                  "guid, point, owner: (0, 0) bottom left, (1, 1) top right")
        .Function("CameraUtility_WorldToScreenPoint", &ConvertPoint<&Camera::WorldToScreenPoint>,
                  "guid, point, owner: pixels, and z the distance in front of the camera; zero for no camera")
        .Function("CameraUtility_WorldToViewportPoint", &ConvertPoint<&Camera::WorldToViewportPoint>,
                  "guid, point, owner")
        .Function("GetLargerstDistanceForLua", &CoreFunction::GetCameraBlockDistance,
                  "cameraGuid, owner: how much nearer to its subject it stands than its distance; 0 at full distance");
}

}  // namespace qv
