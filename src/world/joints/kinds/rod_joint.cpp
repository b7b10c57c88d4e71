/*
 * Holds two anchors a set length apart with a ball joint at one end, by tying one body at a point
 * offset by the rod. PlaceBall does this for Build, for a new length and for SwitchAnchor. Moved
 * anchors go through RefreshAnchor first, which renews the direction and distance, and OnAnchor or
 * OnConnectedAnchor does the rest. They share axis_, which keeps its last value while the anchors
 * coincide.
 */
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
    // With the default of -1 and anchors 3 apart, Length becomes 3. Zero is a length like any
    // other and is kept.
    if (Length() < 0) Length.Set(distance);
    // The rod is tied at Length whatever the gap is now: with a gap of 3 and a Length of 2, the
    // distance to report is 2.
    if (std::abs(distance - Length()) > kLengthTolerance) CurrentDistance.Set(Length());
    // PlaceBall works out both anchors itself, so the engine must not derive the connected one.
    Connect<physics::BallJoint>(link).SetAutoConnectedAnchor(false);
    PlaceBall(link, Length());
}

// A parent that hangs from a target held still swings about the target's anchor; otherwise the ball is at the parent.
bool QVRodJointComponent::IsPendulum(const Link& link) {
    // With both bodies kinematic, or neither, the ball is at the parent.
    return link.connected.IsKinematic() && !link.own.IsKinematic();
}

void QVRodJointComponent::PlaceBall(const Link& link, float length) {
    const Vector3 atParent = WorldAnchor(link);
    const Vector3 atTarget = WorldConnectedAnchor(link);
    if (!Approximately(atParent, atTarget)) axis_ = (atParent - atTarget).Normalized();
    const Vector3 rod = axis_ * length;
    const bool isPendulum = IsPendulum(link);

    physics::Joint& ball = *ConnectedEngineJoint();
    // Say the target's anchor is at the origin, the parent's at (0, 3, 0) and the length is 2, so
    // that rod is (0, 2, 0). Normally the parent's anchor is tied to (0, 2, 0) on the target's
    // body. For a pendulum, the point (0, 1, 0) on the parent's body is tied to the target's
    // anchor.
    ball.SetAnchor(link.own.GetNode().InverseTransformPoint(isPendulum ? atParent - rod : atParent));
    ball.SetConnectedAnchor(link.connected.GetNode().InverseTransformPoint(isPendulum ? atTarget : atTarget + rod));
    SyncJointAnchor();
    SyncJointConnectAnchor();
}

void QVRodJointComponent::SyncJointAnchor() {
    // On a client this replaces the anchor that PlaceBall has just set with the server's, provided
    // that FollowsServer holds.
    Entity().IsClientEntity() ? OnJointdAnchor() : JointAnchor.Set(ConnectedEngineJoint()->Anchor());
}

void QVRodJointComponent::OnLength() {
    const std::optional<Link> link = BuiltLink();
    if (!link) return;
    PlaceBall(*link, Length());
    // A sleeping body would not react to the moved anchors until something else woke it.
    link->own.WakeUp();
    link->connected.WakeUp();
}

// The rod's direction and distance follow the moved anchor. Only a swinging parent's ball is placed anew; otherwise
// the parent's new anchor is tied where the rod's end already is, and the rod pulls it there.
std::optional<QVJointComponent::Link> QVRodJointComponent::RefreshAnchor() {
    std::optional<Link> link = BuiltLink();
    if (!link) return link;
    const Vector3 atParent = WorldAnchor(*link);
    const Vector3 atTarget = WorldConnectedAnchor(*link);
    CurrentDistance.Set(Vector3::Distance(atParent, atTarget));
    if (!Approximately(atParent, atTarget)) axis_ = (atParent - atTarget).Normalized();
    if (IsPendulum(*link)) {
        OnLength();
    } else {
        ConnectedEngineJoint()->SetAnchor(link->own.GetNode().InverseTransformPoint(atParent));
    }
    link->own.WakeUp();
    return link;
}

void QVRodJointComponent::OnAnchor() {
    const std::optional<Link> link = RefreshAnchor();
    // A pendulum has already been placed and synced, by way of OnLength in RefreshAnchor.
    if (!link || IsPendulum(*link)) return;
    SyncJointAnchor();
    SyncJointConnectAnchor();
}

// The target's end of the rod moves with its anchor, along the rod's new direction.
void QVRodJointComponent::OnConnectedAnchor() {
    const std::optional<Link> link = RefreshAnchor();
    if (link && !IsPendulum(*link)) OnLength();
}

void QVRodJointComponent::SwitchAnchor() {
    const std::optional<Link> link = BuiltLink();
    // Takes the present gap instead of Length, so that the two tied points coincide and the change
    // itself pulls neither part. Between two kinematic bodies nothing is placed.
    if (link && !(link->own.IsKinematic() && link->connected.IsKinematic())) PlaceBall(*link, GetAnchorsDistance());
}

void QVRodJointComponent::OnJointdAnchor() {
    if (FollowsServer()) ConnectedEngineJoint()->SetAnchor(JointAnchor());
}

JointVisual& QVRodJointComponent::MakeVisual() {
    return EngineObjectFactory::CreateGameObject("Rod", Owner()).AddComponent<RodBehaviour>(*this);
}

}  // namespace qv
