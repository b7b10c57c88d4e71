/*
 * Builds an engine hinge about the line between the two anchors, and keeps its spring, motor and
 * limits in step with the properties. Build connects the joint, sets anchor and axis, and then
 * measures the pose offset that ApplySettings takes off the limits, so that order matters. Later
 * changes of a setting run ApplySettings alone, and moved anchors run OnAnchor.
 */
#include "world/joints/kinds/hinge_joint.h"

#include "engine/physics/joints.h"
#include "world/joints/joint_properties.h"
#include "world/parts/scene_primitive.h"
#include "world/physics/vector3_extensions.h"

namespace qv {
namespace {

using physics::HingeJoint;

constexpr int32_t kAnchorDecimals = 4;

// Turns a switch and its settings into an optional, which is empty while the switch is off.
template <class T>
std::optional<T> If(bool used, T settings) {
    return used ? std::optional(settings) : std::nullopt;
}

}  // namespace

QVHingeJointComponent::QVHingeJointComponent(QVJoint& joint)
    : QVJointComponent(joint, SchemaOf<QVHingeJointComponent>()) {}

void QVHingeJointComponent::Describe(Schema<QVHingeJointComponent>& s) {
    using Self = QVHingeJointComponent;
    using Old = legacy::HingeJointComponent;
    s.Component("HingeJoint", HingeJointComponentIndex);
    InheritWithAnchors(s, Key{20}, Key{21});
    s.Inherited(&Self::JointAxis).StoredAs(Key{22});
    s.Inherited(&Self::PositionDirection).StoredAs(Key{23});
    s.Inherited(&Self::RotationEuler).StoredAs(Key{24});

    // A change of any row made here applies spring, motor and limits together. ContactDistance
    // stays outside, as nothing in the engine joint depends on it.
    const auto setting = [&](std::string_view name, Key key, auto field, auto old) {
        return s.Field(name, key, field).OnChange(&Self::ApplySettings).Legacy(old);
    };
    setting("UseSpring", Key{6}, &Self::UseSpring, &Old::UseSpring);
    setting("Spring", Key{7}, &Self::Spring, &Old::Spring).Min(0);
    setting("Damper", Key{8}, &Self::Damper, &Old::Damper).Min(0);
    setting("TargetPosition", Key{9}, &Self::TargetPosition, &Old::TargetPosition).Range(-180, 180);
    setting("UseMotor", Key{10}, &Self::UseMotor, &Old::UseMotor);
    setting("TargetVelocity", Key{11}, &Self::TargetVelocity, &Old::TargetVelocity);
    setting("Force", Key{12}, &Self::Force, &Old::Force).Min(0);
    setting("FreeSpin", Key{13}, &Self::FreeSpin, &Old::FreeSpin);
    setting("UseLimits", Key{14}, &Self::UseLimits, &Old::UseLimits);
    setting("Min", Key{15}, &Self::Min, &Old::Min).Setter(&Self::SetMin).Range(-180, 180);
    setting("Max", Key{16}, &Self::Max, &Old::Max).Setter(&Self::SetMax).Range(-180, 180);
    setting("Bounciness", Key{17}, &Self::Bounciness, &Old::Bounciness).ReadOnly();
    setting("BounceMinVelocity", Key{18}, &Self::BounceMinVelocity, &Old::BounceMinVelocity).Min(0);
    s.Field("ContactDistance", Key{19}, &Self::ContactDistance).Min(0).Legacy(&Old::ContactDistance);
}

void QVHingeJointComponent::SetMin(float min) {
    // With Max at 30, a Min of 50 is cut to 30 if bounds are ordered at once. Otherwise 50 is
    // stored as it came, and Build orders the pair.
    Min.Assign(OrdersBoundsAtOnce() ? std::min(min, Max()) : min);
}

void QVHingeJointComponent::SetMax(float max) {
    // Min gives way before Max is assigned: from 10 and 30, a new Max of 5 makes both 5. Assigning
    // the Max that is already there leaves Min alone, even one that lies above it.
    if (max != Max() && max < Min()) Min.Assign(max);
    Max.Assign(max);
}

Vector3 QVHingeJointComponent::AxisOf(const Link& link) const {
    // The axis is given in the frame of the parent's assembly if it has one, otherwise in that of
    // the parent itself.
    const QVSceneInfo& holder = link.parent.GetAssembly() ? *link.parent.GetAssembly() : link.parent;
    return holder.GetGameObject()->InverseTransformDirection(WorldConnectedAnchor(link) - WorldAnchor(link));
}

void QVHingeJointComponent::Build(const Link& link) {
    Min.Store(std::min(Min(), Max()));
    auto& hinge = Connect<HingeJoint>(link);
    hinge.SetAutoConnectedAnchor(true);
    hinge.SetAnchor(Vector3Extensions::RoundDecimal(BodyAnchor(link), kAnchorDecimals));
    hinge.SetAxis(Vector3Extensions::RoundDecimal(AxisOf(link), kAnchorDecimals));
    SyncJointAxis();
    SyncJointConnectAnchor();
    // Has to come before ApplySettings. If this angle is 20, limits of -45 and 45 reach the engine
    // as -65 and 25, so that they still mean the same pose as on the server.
    relativeAngle_ = SyncBuildPose(link);
    ApplySettings();
}

void QVHingeJointComponent::OnAnchor() {
    const std::optional<Link> link = BuiltLink();
    if (!link) return;
    ConnectedEngineJoint()->SetAxis(AxisOf(*link));
    ConnectedEngineJoint()->SetAnchor(BodyAnchor(*link));
    if (Entity().IsClientEntity()) return;
    SyncJointConnectAnchor();
    SyncJointAxis();
}

void QVHingeJointComponent::ApplySettings() {
    // Null until the joint is built; a setting changed before then is applied by Build.
    auto* hinge = EngineJoint<HingeJoint>();
    if (!hinge) return;
    hinge->SetSpring(If(UseSpring(), HingeJoint::Spring{Spring(), Damper(), TargetPosition()}));
    hinge->SetMotor(If(UseMotor(), HingeJoint::Motor{TargetVelocity(), Force(), FreeSpin()}));
    const physics::Limits limits{Min() - relativeAngle_, Max() - relativeAngle_, Bounciness(), BounceMinVelocity()};
    hinge->SetLimits(If(UseLimits(), limits));
}

}  // namespace qv
