#include "world/joints/kinds/rod_joint.h"

#include "core/object_model/placed/engine_object_factory.h"
#include "engine/physics/joints.h"
#include "world/joints/joint_properties.h"
#include "world/joints/visuals/rod_behaviour.h"

namespace qv {
namespace {

constexpr float kLengthTolerance = 0.0001f;

}  // namespace

QVRodJointComponent::QVRodJointComponent(QVJoint& joint)
    : QVDrawnJointComponent(joint, SchemaOf<QVRodJointComponent>(), 2.0f) {}

void QVRodJointComponent::Describe(Schema<QVRodJointComponent>& s) {
    using Self = QVRodJointComponent;
    using Old = legacy::RodJointComponent;
    s.Component("RodJoint", RodJointComponentIndex);
    InheritWithAnchors(s, Key{12}, Key{13});
    s.Inherited(&Self::JointAxis).StoredAs(Key{14});
    CurrentDistanceRow(s).Legacy(&Old::CurrentDistance);
    s.Field("Length", Key{7}, &Self::Length).Min(0).OnChange(&Self::OnLength).Legacy(&Old::Length);
    s.Field("Thickness", Key{10}, &Self::Thickness).Range(0, 5).OnChange(&Self::Restyle).Legacy(&Old::Thickness);
    s.Field("Color", Key{11}, &Self::Color).Color255().OnChange(&Self::Restyle).Legacy(&Old::Color);
    s.Field("JointAnchor", Key{15}, &Self::JointAnchor).Always().NoClone().OnChange(&Self::OnJointdAnchor);
}

void QVRodJointComponent::Build(const Link& link) {
    const float distance = GetAnchorsDistance();
    if (Length() < 0) Length.Set(distance);
    if (std::abs(distance - Length()) > kLengthTolerance) CurrentDistance.Set(Length());
    Connect<physics::BallJoint>(link).SetAutoConnectedAnchor(false);
    PlaceBall(link, Length());
}

void QVRodJointComponent::PlaceBall(const Link& link, float length) {
    const Vector3 atParent = WorldAnchor(link);
    const Vector3 atTarget = WorldConnectedAnchor(link);
    if (!Approximately(atParent, atTarget)) axis_ = (atParent - atTarget).Normalized();
    const Vector3 rod = axis_ * length;
    const bool isPendulum = link.connected.IsKinematic() && !link.own.IsKinematic();

    physics::Joint& ball = *ConnectedEngineJoint();
    ball.SetAnchor(link.own.GetNode().InverseTransformPoint(isPendulum ? atParent - rod : atParent));
    ball.SetConnectedAnchor(link.connected.GetNode().InverseTransformPoint(isPendulum ? atTarget : atTarget + rod));
    Entity().IsClientEntity() ? OnJointdAnchor() : JointAnchor.Set(ball.Anchor());
    SyncJointConnectAnchor();
}

void QVRodJointComponent::OnLength() {
    if (const std::optional<Link> link = BuiltLink()) PlaceBall(*link, Length());
}

void QVRodJointComponent::OnAnchor() {
    if (!ConnectedEngineJoint()) return;
    CurrentDistance.Set(GetAnchorsDistance());
    OnLength();
}

void QVRodJointComponent::SwitchAnchor() {
    const std::optional<Link> link = BuiltLink();
    if (link && !(link->own.IsKinematic() && link->connected.IsKinematic())) PlaceBall(*link, GetAnchorsDistance());
}

void QVRodJointComponent::OnJointdAnchor() {
    if (FollowsServer()) ConnectedEngineJoint()->SetAnchor(JointAnchor());
}

JointVisual& QVRodJointComponent::MakeVisual() {
    return EngineObjectFactory::CreateGameObject("Rod", Owner()).AddComponent<RodBehaviour>(*this);
}

}  // namespace qv
