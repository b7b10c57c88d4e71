/*
 * Turns one named joint of the avatar's body about its local z axis, over the pose that the
 * animation gave it. Turn only stores the joint and the angles; LateUpdate finds the bone and
 * writes the rotation, so a new order shows from the next LateUpdate on. The bone found last stays
 * in skeleton_ between calls.
 */
#include "characters/avatar/components/skeleton_rotation_component.h"

#include "characters/avatar/humanoid/humanoid_component.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/avatar_records.h"

namespace qv {
namespace {

// Maps rely on the legs' names, although each is one joint too low.
constexpr std::pair<std::string_view, std::string_view> kBoneOfJoint[] = {
    {"Spine", "Bip001 Spine1"},
    {"Head", "Bip001 Head"},
    {"LeftKnee", "Bip001 L Thigh"},
    {"LeftAnkle", "Bip001 L Calf"},
    {"RightKnee", "Bip001 R Thigh"},
    {"RightAnkle", "Bip001 R Calf"},
    {"LeftShoulder", "Bip001 L UpperArm"},
    {"LeftElbow", "Bip001 L Forearm"},
    {"RightShoulder", "Bip001 R UpperArm"},
    {"RightElbow", "Bip001 R Forearm"},
};

}  // namespace

QVHumanoidSkeletonRotationComponent::QVHumanoidSkeletonRotationComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVHumanoidSkeletonRotationComponent>()) {}

void QVHumanoidSkeletonRotationComponent::Describe(Schema<QVHumanoidSkeletonRotationComponent>& s) {
    using Self = QVHumanoidSkeletonRotationComponent;
    using Old = legacy::HumanoidSkeletonRotationComponent;
    s.Component("HumanoidSkeletonRotation", HumanoidSkeletonRotationComponentIndex);
    s.Field("Angle", Key{0}, &Self::Angle).Legacy(&Old::Angle);
    s.Field("SkeletonName", Key{1}, &Self::SkeletonName).Legacy(&Old::SkeletonName);
}

void QVHumanoidSkeletonRotationComponent::Clone(QVComponent& target) const {
    // The bone stays behind: it belongs to this avatar's skeleton, and the copy finds its own by the joint's name.
    QVComponent::Clone(target);
    // Describe does not list AppendAngle, so it is copied by hand. The cast is unchecked: the
    // target must be a component of this same type.
    static_cast<QVHumanoidSkeletonRotationComponent&>(target).AppendAngle = AppendAngle;
}

void QVHumanoidSkeletonRotationComponent::Turn(const std::optional<std::string>& joint, float angle, float append) {
    Angle.Set(angle);
    AppendAngle = append;
    SkeletonName.Set(joint);
}

void QVHumanoidSkeletonRotationComponent::LateUpdate(const QVHumanoidComponent& humanoid) {
    if (!humanoid.Body()) return;
    // The search runs again in each call, so a body that was exchanged gives its own bone.
    // "LeftElbow", for example, looks for "Bip001 L Forearm", while a name outside the table
    // leaves skeleton_ alone.
    for (const auto& [joint, bone] : kBoneOfJoint) {
        if (SkeletonName() == joint) skeleton_ = humanoid.Body()->FindDescendant(bone);
    }
    if (!skeleton_) return;
    const Vector3 angles = skeleton_->LocalEulerAngles();
    // The sum replaces the animated z angle and is not added to it: with z at 10, Angle 30 and
    // AppendAngle 15, the bone ends at 45. x and y stay as animated.
    skeleton_->SetLocalEulerAngles({angles.x, angles.y, Angle() + AppendAngle});
}

}  // namespace qv
