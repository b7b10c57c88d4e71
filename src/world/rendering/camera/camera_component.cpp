/*
 * Holds the settings of a camera, keeps those that limit each other consistent, and passes the
 * lens on to the engine cameras attached to it. Describe ties each field to its key, its range and
 * the step that follows a change, and sends script writes of the linked values through the
 * setters. Angle changes end in RefreshCameraRotation, which turns the entity, and lens changes in
 * ApplyLens, which writes to every attached camera. Attached cameras hang under the entity's node
 * and so move with it.
 */
#include "world/rendering/camera/camera_component.h"

#include "core/object_model/guid_helper.h"
#include "core/object_model/placed/base_primitive.h"
#include "core/object_model/schema.h"
#include "core/runtime/layer_define.h"
#include "core/scene_format/legacy/environment_records.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"

namespace qv {
namespace {

// Named because the schema and OnDeserialize must mean the same field.
constexpr int kFarClipPlaneKey = 19;

/// The same angle from -180 to 180; nothing for one that is not finite.
std::optional<float> CheckAngle(float degrees) {
    if (!std::isfinite(degrees)) return std::nullopt;
    // Only whole turns need normalizing; below that a single step of 360 is enough. 200 becomes
    // -160, and -190 becomes 170.
    if (std::abs(degrees) >= 360) degrees = NormalizeAngle(degrees);
    return degrees > 180 ? degrees - 360 : (degrees < -180 ? degrees + 360 : degrees);
}

/// False if the angle was refused or unchanged.
bool AssignAngle(Property<float>& angle, float degrees) {
    const std::optional<float> checked = CheckAngle(degrees);
    // The order matters: the optional is read only after it is known to hold a value, so a NaN or
    // infinite angle never reaches the property.
    return degrees != angle() && checked && angle.Assign(*checked);
}

}  // namespace

QVCameraComponent::QVCameraComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVCameraComponent>()) {}

void QVCameraComponent::Describe(Schema<QVCameraComponent>& s) {
    using Self = QVCameraComponent;
    using Old = legacy::CameraComponent;
    // Returns the field description so that the caller can chain more onto it, as Distance and
    // Pitch do.
    const auto limited = [&](std::string_view name, int key, auto field, auto setter, auto old) {
        return s.Field(name, Key{key}, field).ScriptSetter(setter).Legacy(old);
    };
    // For angles without limits of their own: a write is wrapped by AssignAngle, and a change
    // turns the entity. The member pointer is captured by value because the setter runs after this
    // function has returned.
    const auto angle = [&](std::string_view name, int key, auto field, auto old) {
        s.Field(name, Key{key}, field)
            .Always()
            .Apply(&Self::RefreshCameraRotation)
            .Legacy(old)
            .Setter([field](Self& self, float degrees) { AssignAngle(self.*field, degrees); });
    };
    s.Component("Camera", CameraComponentIndex);
    s.Field("CameraType", Key{0}, &Self::CameraType).Apply(&Self::Update).Legacy(&Old::CameraType);
    s.Field("Subject", Key{1}, &Self::Subject).Apply(&Self::Update).Legacy(&Old::Subject);
    s.Field("Transparency", Key{2}, &Self::Transparency).Range(0, 1).Legacy(&Old::Transparency);
    s.Field("FieldOfView", Key{3}, &Self::FieldOfView).Range(1, 360).Apply(&Self::ApplyLens).Legacy(&Old::FieldOfView);
    limited("Distance", 4, &Self::Distance, &Self::SetDistance, &Old::Distance).OnChange([](Self& self) {
        // Tells the next placement to jump to the new distance.
        self.distanceWasSet_ = true;
    });
    limited("Pitch", 5, &Self::Pitch, &Self::SetPitch, &Old::Pitch).Apply(&Self::RefreshCameraRotation);
    angle("Yaw", 6, &Self::Yaw, &Old::Yaw);
    // The keys of dropped fields are not given to any other field in this list.
    s.Dropped<bool>("CrateFollow", Key{7});
    s.Field("Occlusion", Key{8}, &Self::Occlusion).Legacy(&Old::Occlusion).Apply([](Self& self) {
        // With Occlusion on, the camera moves in front of obstacles, so parts faded until then
        // have to be made visible again.
        if (self.Occlusion()) self.fader_.RestoreAll();
    });
    limited("MinZoomDistance", 9, &Self::MinZoomDistance, &Self::SetMinZoomDistance, &Old::MinZoomDistance);
    limited("MaxZoomDistance", 10, &Self::MaxZoomDistance, &Self::SetMaxZoomDistance, &Old::MaxZoomDistance);
    s.Field("Offset", Key{11}, &Self::Offset).Legacy(&Old::Offset);
    limited("MinPitchDistance", 12, &Self::MinPitchDistance, &Self::SetMinPitchDistance, &Old::MinPitchDistance);
    limited("MaxPitchDistance", 13, &Self::MaxPitchDistance, &Self::SetMaxPitchDistance, &Old::MaxPitchDistance);
    s.Dropped<bool>("Active", Key{14});
    s.Dropped<Vector3>("Position", Key{15});
    s.Dropped<Vector3>("LookAtPosition", Key{16});
    s.Dropped<Quaternion>("Rotation", Key{17});
    angle("ZAngle", 18, &Self::ZAngle, &Old::ZAngle);
    s.Field("FarClipPlane", Key{kFarClipPlaneKey}, &Self::FarClipPlane)
        .Range(64, 1024)
        .Apply(&Self::ApplyLens)
        .Legacy(&Old::FarClipPlane);
}

void QVCameraComponent::OnDeserialize(msgpack::Reader& reader, int key) {
    // The base call has to come first: it reads the value that is converted below.
    QVComponent::OnDeserialize(reader, key);
    // Older records hold the engine's far clip, which is twice ours.
    if (key == kFarClipPlaneKey && Entity().CurEntityVersion <= 1) FarClipPlane.Set(FarClipPlane() / 2);
}

void QVCameraComponent::SetDistance(float distance) {
    if (distance == Distance() || std::isnan(distance)) return;
    // With the default limits 0.001 and 100, a request for 250 gives 100.
    Distance.Set(distance < 0 ? 0 : Clamp(distance, MinZoomDistance(), MaxZoomDistance()));
}

void QVCameraComponent::SetMinZoomDistance(float distance) {
    // Assigned before the other limit is touched. The two setters call each other, and the nested
    // call then finds equal limits and stops.
    if (!MinZoomDistance.Assign(distance)) return;
    if (distance > MaxZoomDistance()) SetMaxZoomDistance(distance);
    // Runs after the maximum has been raised, or the clamp would cut the distance. A minimum of
    // 120 with maximum 100 and distance 5 moves all three to 120.
    if (distance > Distance()) SetDistance(distance);
}

void QVCameraComponent::SetMaxZoomDistance(float distance) {
    if (!MaxZoomDistance.Assign(distance)) return;
    if (distance < MinZoomDistance()) SetMinZoomDistance(distance);
    // Pulls the camera in when the new maximum lies below its distance: a maximum of 2 turns
    // distance 5 into 2.
    if (distance < Distance()) SetDistance(distance);
}

void QVCameraComponent::SetPitch(float degrees) {
    const std::optional<float> checked = CheckAngle(degrees);
    if (degrees == Pitch() || !checked) return;
    // With the default limits, 100 becomes 90 while a subject is set and stays 100 without one.
    Pitch.Set(GuidHelper::IsGuidValid(Subject()) ? Clamp(*checked, MinPitchDistance(), MaxPitchDistance()) : *checked);
}

void QVCameraComponent::SetMinPitchDistance(float degrees) {
    if (!AssignAngle(MinPitchDistance, degrees)) return;
    // The stored limit is compared, not the argument, since wrapping may have changed it: 200 is
    // stored as -160.
    if (MinPitchDistance() > MaxPitchDistance()) SetMaxPitchDistance(MinPitchDistance());
    if (MinPitchDistance() > Pitch()) SetPitch(MinPitchDistance());
}

void QVCameraComponent::SetMaxPitchDistance(float degrees) {
    if (!AssignAngle(MaxPitchDistance, degrees)) return;
    if (MaxPitchDistance() < MinPitchDistance()) SetMinPitchDistance(MaxPitchDistance());
    // Goes through SetPitch, so without a valid subject the pitch still moves to the new limit,
    // only without the clamp.
    if (MaxPitchDistance() < Pitch()) SetPitch(MaxPitchDistance());
}

// Null for an entity without a transform, which callers must allow for.
QVBasePrimitive* QVCameraComponent::Placed() const {
    return Entity().As<QVBasePrimitive>();
}

void QVCameraComponent::RefreshCameraRotation() {
    // The angles go in as x, y, z for pitch, yaw and roll; SyncFormTransform reads them back by
    // the same axes.
    if (QVBasePrimitive* placed = Placed())
        placed->Transform.SetWorldRotation(Quaternion::Euler(Pitch(), Yaw(), ZAngle()));
}

void QVCameraComponent::SyncFormTransform() {
    if (!Placed()) return;
    const Vector3 angles = Placed()->Transform.WorldRotation().EulerAngles();
    // The pairs hold the addresses of the properties, so the loop writes to the members and not to
    // copies.
    for (const auto& [angle, degrees] : {std::pair(&Yaw, angles.y), {&Pitch, angles.x}, {&ZAngle, angles.z}}) {
        angle->Store(degrees);
        angle->Mark();
    }
}

void QVCameraComponent::AddUCamera(render::Camera& camera) {
    Node& node = camera.GetNode();
    node.SetParent(Placed() ? Placed()->GetGameObject() : nullptr);
    // Puts the engine camera exactly on the entity, whatever offset it had under its former
    // parent.
    node.SetLocalPositionAndRotation({}, {});
    // Adding the same camera twice must not list it twice, or one removal would no longer match
    // one entry. It moves to the end instead.
    std::erase(cameras_, &camera);
    cameras_.emplace_back(camera);
    // The camera added last answers screen queries.
    workingCamera_ = camera;
    ignoreObstacles_ = Owner() != CLIENT_OWNER;
    // The new camera still has its old lens, so the settings are written at once. This rewrites
    // all the other attached cameras too, with the same values.
    ApplyLens();
}

void QVCameraComponent::RemoveUCamera(render::Camera& camera) {
    // A camera that is not attached here keeps its parent.
    if (std::erase(cameras_, &camera) > 0) camera.GetNode().SetParent(nullptr);
    // Falls back to the camera attached longest, or to null when none is left.
    workingCamera_ = cameras_.empty() ? nullptr : cameras_.front();
    ignoreObstacles_ = ignoreObstacles_ && !cameras_.empty();
}

void QVCameraComponent::ApplyLens() {
    using namespace LayerDefine;
    for (const Handle<render::Camera>& camera : cameras_) {
        // The handle of a camera that has been destroyed may still be in the list.
        if (!camera) continue;
        camera->fieldOfView = FieldOfView();
        camera->nearClip = kNEAR_PLANE_DISTANCE;
        // A FarClipPlane of 128 gives an engine far clip of 256; by layer, the default one is then
        // cut at 128, DefaultCullLayer at 64 and DefaultNoCullLayer at the full 256.
        camera->farClip = 2 * FarClipPlane();
        camera->layerCullSpherical = true;
        // Clears the whole table first, so layers not named below hold zero after each call.
        auto& distances = camera->layerCullDistances = {};
        distances[DefaultLayer] = distances[TransparentFXLayer] = distances[AvatarLayer] = FarClipPlane();
        distances[DefaultCullLayer] = FarClipPlane() / 2;
        distances[DefaultNoCullLayer] = camera->farClip;
    }
}

}  // namespace qv
