#pragma once

#include <map>
#include <vector>

#include "core/object_model/owner.h"
#include "engine/scene/handle.h"

namespace qv {

namespace render {
class Camera;
}

class CameraEntity;
class QVEntity;

/// Decides which camera object carries the one main camera, and binds to each camera whatever shows its picture.
class QVGameMainCameraService {
public:
    static constexpr int32_t kNoCamera = -1;

    static QVGameMainCameraService& Instance();

    /// The GUID of the current camera.
    int32_t CurrCamera() const { return currentGuid_; }
    /// Activates that camera of the shown world, now or when it wakes. Clients are not told.
    void SetCurrCamera(int32_t guid);
    CameraEntity* GetCurrCamera(int32_t owner) const;

    /// Moves the main camera there or, on a game server, tells every client to.
    void ActiveCamera(CameraEntity& camera);
    void ActiveCamera(int32_t guid, int32_t owner);

    /// The first camera of a map that names none becomes its current one.
    void RegisterCamera(CameraEntity& camera);
    /// The current camera is replaced by another of its world, or by a new one.
    void UnregisterCamera(CameraEntity& camera);

    /// Moves an entity that is an IRenderTexHandle between two cameras, awake or not. Either may be kNoCamera.
    void BindRenderTexWithCamera(int32_t oldGuid, int32_t newGuid, QVEntity& viewer);

    /// Forgets everything, and takes the main camera off its object so that it outlives the world.
    void ClearCameraState();

private:
    using Viewers = std::vector<Handle<QVEntity>>;

    render::Camera* MainCamera();
    CameraEntity* FindRegistered(int32_t guid, int32_t owner) const;
    void Replace(const CameraEntity& removed);
    void Bind(int32_t guid, QVEntity& viewer);
    void Unbind(int32_t guid, QVEntity& viewer);

    std::vector<Handle<CameraEntity>> cameras_;
    /// By the camera's GUID.
    PerWorld<std::map<int32_t, Viewers>> viewers_;
    int32_t currentGuid_ = kNoCamera;
    Handle<CameraEntity> current_;
    Handle<render::Camera> main_;
};

namespace CoreFunction {

/// The world's current camera, or null.
CameraEntity* GetCurrentCamera(int32_t owner);

}  // namespace CoreFunction
}  // namespace qv
