#pragma once

#include <vector>

#include "core/object_model/component.h"
#include "core/object_model/properties/property.h"
#include "core/scene_format/enums/environment_enums.h"
#include "engine/math/vector3.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"
#include "world/rendering/camera/obstacle_fader.h"

namespace qv {

namespace render {
class Camera;
}
class QVBasePrimitive;
class QVSceneInfo;

/// What a camera follows and how, and its lens. On an entity without a transform, the starter camera, it only keeps
/// them.
class QVCameraComponent final : public QVComponent {
public:
    static constexpr float kNEAR_PLANE_DISTANCE = 0.05f;

    explicit QVCameraComponent(QVEntity& entity);
    static void Describe(Schema<QVCameraComponent>& s);

    Property<qv::CameraType> CameraType{this, qv::CameraType::Follow};
    /// The GUID of the followed object, or -1.
    Property<int32_t> Subject{this, -1};
    /// The factor on the opacity of parts that hide the subject.
    Property<float> Transparency{this, 0.5f};
    /// Moves in front of such parts, in place of fading them.
    Property<bool> Occlusion{this};
    /// Vertical, in degrees.
    Property<float> FieldOfView{this, 70.0f};
    Property<float> FarClipPlane{this, 128.0f};
    /// Shifts the camera in its own axes.
    Property<Vector3> Offset{this};
    /// In degrees, from -180 to 180. ZAngle is the roll.
    Property<float> Yaw{this, 40.0f};
    Property<float> ZAngle{this};

    // These limit each other. Write them with the setters below; the plain write is for files and copies, which bring a
    // whole set that is already consistent.
    Property<float> Distance{this, 5.0f};
    Property<float> MinZoomDistance{this, 0.001f};
    Property<float> MaxZoomDistance{this, 100.0f};
    /// In degrees; positive looks down.
    Property<float> Pitch{this, 40.0f};
    Property<float> MinPitchDistance{this, -90.0f};
    Property<float> MaxPitchDistance{this, 90.0f};

    void SetDistance(float distance);
    void SetMinZoomDistance(float distance);
    void SetMaxZoomDistance(float distance);
    /// The limits hold only while there is a subject.
    void SetPitch(float degrees);
    void SetMinPitchDistance(float degrees);
    void SetMaxPitchDistance(float degrees);
    /// Takes the three angles from the entity's rotation.
    void SyncFormTransform();

    /// Hangs an engine camera under the entity and gives it this lens.
    void AddUCamera(render::Camera& camera);
    void RemoveUCamera(render::Camera& camera);
    /// The engine camera that answers screen queries, or null.
    render::Camera* GetUCamera() const { return workingCamera_.Get(); }

    /// Places the camera for this frame, and deals with what hides the subject.
    void Update();
    void Asleep() { fader_.RestoreAll(); }
    /// Of the last update. The distance is shorter than `Distance` in front of an obstacle.
    float GetRealtimeDistance() const { return lastDistance_; }
    Vector3 GetFollowPoint() const { return lastFollowPoint_; }

    /// A camera has been placed behind its subject. In first person the local avatar then turns with it.
    static Signal<const QVCameraComponent&, QVSceneInfo&>& Followed();

    void OnDeserialize(msgpack::Reader& reader, int key) override;

    /// The entity followed, while it is placed in the world; forgets one that has been destroyed.
    QVSceneInfo* FindSubject();

private:
    QVBasePrimitive* Placed() const;
    void RefreshCameraRotation();
    void ApplyLens();

    void SwingBehind(const QVSceneInfo& subject);
    /// Returns how far from the point the camera ends up.
    float PlaceBehind(QVSceneInfo& subject, Vector3 followPoint);

    std::vector<Handle<render::Camera>> cameras_;
    Handle<render::Camera> workingCamera_;
    ObstacleFader fader_;
    Vector3 lastFollowPoint_;
    float lastDistance_ = -1;
    bool ignoreObstacles_ = true;
    /// A distance was set since the last placement, so the camera jumps there and does not glide.
    bool distanceWasSet_ = false;
};

}  // namespace qv
