#pragma once

#include "engine/render/asset.h"
#include "world/rendering/camera/camera_component.h"
#include "world/settings/camera_entity.h"

namespace qv {

/// A viewpoint. The current one carries the main camera; any may also draw into a texture. Each peer moves its own, so
/// changes are not replicated.
class QVCamera final : public CameraEntity {
public:
    static void Describe(ClassSchema& s) { s.Class("Camera", QVCameraIndex); }
    QVCamera();

    QVCameraComponent Camera{*this};

    /// The texture that this camera draws into from now on. Null where nothing is drawn.
    render::TexturePtr GenRenderTexture();
    render::Camera* GetSecondaryCamera() const { return secondary_.Get(); }
    void DeleteRenderTexCamera() override;

    void AddUCamera(render::Camera& main) override;
    void RemoveUCamera() override;
    void TakeOverFrom(const CameraEntity& removed) override;

    void Awake() override;
    void Asleep() override;
    void OnEntityDeserializered() override;
    /// Under StarterPlayers it turns into the starter camera, or just goes if there is one.
    void AfterParentChange(QVEntity* parent, QVEntity* oldParent) override;

private:
    Handle<render::Camera> main_;
    Handle<render::Camera> secondary_;
};

namespace CoreFunction {

/// See QVCameraComponent; zero without such a camera.
float GetCameraRealtimeDistance(int32_t guid, int32_t owner);
Vector3 GetCameraFollowPoint(int32_t guid, int32_t owner);
/// How much nearer than `maxDistance` a camera may stand: its distance less `maxDistance`, kept within 0 and that
/// distance. Anything that is no camera gives `maxDistance` back. The two points do not enter the result.
float GetLargerstBlockDistance(const QVEntity* entity, Vector3 origin, Vector3 end, float maxDistance);
/// How far a camera stands nearer to its subject than its set distance: 0 at its full distance. Also 0 for what is
/// no camera of that world, or has no subject there.
float GetCameraBlockDistance(int32_t guid, int32_t owner);

}  // namespace CoreFunction
}  // namespace qv
