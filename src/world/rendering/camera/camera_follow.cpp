/*
 * Places a camera for one frame and then deals with what hides its subject. Update resolves the
 * subject, lets the camera type choose between turning towards it and standing behind it, and ends
 * with the fader. The two answers to an obstacle exclude each other: with Occlusion on the camera
 * comes closer, otherwise the parts in the way are faded. The follow point and distance kept at
 * the end of a pass tell the next one whether the subject moved and where a glide starts.
 */
#include "core/object_model/placed/base_primitive.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/tasks/clock.h"
#include "world/rendering/camera/camera_component.h"
#include "world/rendering/camera/camera_obstacles.h"

namespace qv {
namespace {

/// The share of the remaining way, per second, by which a camera moves back out once an obstacle has gone.
constexpr float kGlideRate = 8;
/// A factor this near 1 would change nothing.
constexpr float kNoFade = 0.9999f;

/// Half the size of the box that stands for the near plane.
Vector3 NearPlaneExtents(const render::Camera& camera) {
    constexpr float kDepth = QVCameraComponent::kNEAR_PLANE_DISTANCE;
    const float halfHeight = camera.HalfHeight() * kDepth;
    return {halfHeight * camera.Aspect(), halfHeight, kDepth};
}

}  // namespace

// The signal is made on the first call, so it can be connected even while other static objects are
// being set up.
Signal<const QVCameraComponent&, QVSceneInfo&>& QVCameraComponent::Followed() {
    static Signal<const QVCameraComponent&, QVSceneInfo&> signal;
    return signal;
}

void QVCameraComponent::Update() {
    using enum qv::CameraType;
    QVBasePrimitive* placed = Placed();
    if (!placed) return;
    QVSceneInfo* subject = FindSubject();
    // Without a subject the type counts as Custom, so neither branch below moves the camera, and
    // the fader gives every faded part its look back.
    const qv::CameraType type = subject ? CameraType() : Custom;
    const Vector3 followPoint = subject ? subject->GetCameraFollowPoint() : Vector3{};

    float distance = Distance();
    if (type == Watch) {
        placed->Transform.LookAt(followPoint);
        SyncFormTransform();
    } else if (type == Follow || type == FollowShot) {
        // Swings only while the follow point moves, so the yaw stays free around a subject that
        // stands still. It must come before PlaceBehind, which works from the camera's rotation.
        if (type == FollowShot && !Approximately(followPoint, lastFollowPoint_)) SwingBehind(*subject);
        distance = PlaceBehind(*subject, followPoint);
        Followed().Emit(*this, *subject);
    }

    if (ignoreObstacles_ || !subject || Occlusion() || Transparency() >= kNoFade) {
        fader_.RestoreAll();
    } else {
        const CameraObstacles obstacles(*subject);
        // Needs the position set above; run earlier, it would fade what stood in the way a frame
        // ago.
        fader_.FadeOnly(obstacles.PartsBetween(placed->Transform.WorldPosition(), followPoint), Transparency());
    }
    lastFollowPoint_ = followPoint;
    lastDistance_ = distance;
}

// A subject that is gone or destroyed is forgotten for good by setting the id to -1. One that
// merely has no game object yet keeps its id, so a later frame can find it again.
QVSceneInfo* QVCameraComponent::FindSubject() {
    auto* subject = Entity().Resolve<QVSceneInfo>(Subject());
    if (!subject || subject->IsDestroyed()) {
        Subject.Set(-1);
        return nullptr;
    }
    return subject->GetGameObject() ? subject : nullptr;
}

void QVCameraComponent::SwingBehind(const QVSceneInfo& subject) {
    const Quaternion facing = subject.GetGameObject()->Rotation();
    // The frame time itself is the share of the turn: a frame of 0.02 s covers 2% of what remains.
    // Only the yaw is taken over, so the pitch stays as it was.
    Yaw.Set(Quaternion::Slerp(Placed()->Transform.WorldRotation(), facing, Clock::DeltaTime()).EulerAngles().y);
}

float QVCameraComponent::PlaceBehind(QVSceneInfo& subject, Vector3 followPoint) {
    QVLocalTransformComponent& transform = Placed()->Transform;
    const Quaternion rotation = transform.WorldRotation();
    const Vector3 arm = rotation * (Offset() + Vector3::Back() * Distance());
    if (ignoreObstacles_ || !Occlusion() || !workingCamera_) {
        transform.SetWorldPosition(followPoint + arm);
        return Distance();
    }

    const Ray boom(followPoint, arm);
    // The length of the whole arm, offset included: an offset of 3 to the side and a distance of 4
    // give 5.
    const float wanted = arm.Magnitude();
    float distance = CameraObstacles(subject).ClearDistance(boom, wanted, NearPlaneExtents(*workingCamera_), rotation);
    const float share = kGlideRate * Clock::DeltaTime();
    // Coming in is immediate, since a glide would leave the camera behind the obstacle. Only a
    // free boom glides out: at 0.02 s the share is 0.16, so from 4 towards 10 the camera reaches
    // 4.96. A gap smaller than the share is closed at once, which ends the glide, and
    // distanceWasSet_ skips it for one pass.
    if (distance < wanted || distanceWasSet_ || std::abs(distance - lastDistance_) < share) {
        distanceWasSet_ = false;
    } else {
        distance = Lerp(lastDistance_, distance, share);
    }
    transform.SetWorldPosition(boom.GetPoint(distance));
    return distance;
}

}  // namespace qv
