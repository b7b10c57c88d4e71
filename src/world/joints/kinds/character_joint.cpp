/*
 * Ties the target to the parent with a ball joint whose twist and swings are bounded by
 * properties. Build has to connect first, because the steps after it act on the engine joint and
 * do nothing without one. Later changes to a property go through the same helpers, so a value set
 * while the joint is idle simply waits in its property for the next Build.
 */
#include "world/joints/kinds/character_joint.h"

#include "engine/physics/joints.h"
#include "world/joints/joint_properties.h"

namespace qv {
namespace {

/// Limits that let the target twist and swing all the way round.
constexpr physics::BallJoint::ConeLimits kFreeLimits{.minTwist = -180, .maxTwist = 180, .swing1 = 180, .swing2 = 180};

}  // namespace

QVCharacterJointComponent::QVCharacterJointComponent(QVJoint& joint)
    : QVJointComponent(joint, SchemaOf<QVCharacterJointComponent>()) {}

void QVCharacterJointComponent::Describe(Schema<QVCharacterJointComponent>& s) {
    using Self = QVCharacterJointComponent;
    using Old = legacy::CharacterJointComponent;
    s.Component("CharacterJoint", CharacterJointComponentIndex);
    // Visualize is stored under key 10 and JointConnectAnchor under 11, clear of this kind's own
    // keys 6 to 9.
    InheritWithAnchors(s, Key{10}, Key{11});
    s.Inherited(&Self::PositionDirection).StoredAs(Key{12});
    s.Inherited(&Self::RotationEuler).StoredAs(Key{13});
    s.Field("Axis", Key{6}, &Self::Axis).OnChange(&Self::ApplyAxes).Legacy(&Old::Axis);
    s.Field("SwingAxis", Key{7}, &Self::SwingAxis).OnChange(&Self::ApplyAxes).Legacy(&Old::SwingAxis);
    // Bounds the twist both ways and the first swing as well; only the second swing has a property
    // to itself.
    s.Field("AngleLimit", Key{8}, &Self::AngleLimit)
        .Range(0, 180)
        .OnChange(&Self::ApplyLimits)
        .Legacy(&Old::AngleLimit);
    s.Field("Swing2Limit", Key{9}, &Self::Swing2Limit)
        .Range(0, 180)
        .OnChange(&Self::ApplyLimits)
        .Legacy(&Old::Swing2Limit);
}

void QVCharacterJointComponent::Build(const Link& link) {
    Connect<physics::BallJoint>(link);
    ApplyAxes();
    PlaceBothAnchors(link);
    // Has to precede ApplyLimits, which subtracts this angle.
    relativeAngle_ = SyncBuildPose(link);
    ApplyLimits();
}

void QVCharacterJointComponent::OnAnchor() {
    // Before Build there is no link, and nothing to move: Build places the anchors itself.
    if (const std::optional<Link> link = BuiltLink()) PlaceBothAnchors(*link);
}

void QVCharacterJointComponent::ApplyAxes() {
    physics::Joint* joint = ConnectedEngineJoint();
    if (!joint) return;
    joint->SetAxis(Axis());
    joint->SetSecondaryAxis(SwingAxis());
}

void QVCharacterJointComponent::AuthorityChange(bool hasAuthority) {
    auto* joint = EngineJoint<physics::BallJoint>();
    if (!joint) return;
    // Without authority the joint still holds the bodies together at the anchors, but no longer
    // restricts how they turn.
    joint->SetLimits(hasAuthority ? physics::BallJoint::ConeLimits{.minTwist = -AngleLimit(),
                                                                   .maxTwist = AngleLimit(),
                                                                   .swing1 = AngleLimit(),
                                                                   .swing2 = Swing2Limit()}
                                  : kFreeLimits);
}

void QVCharacterJointComponent::ApplyLimits() {
    auto* joint = EngineJoint<physics::BallJoint>();
    if (!joint) return;
    // Shifts the twist range by the angle at which this process built the joint, keeping its
    // width. With an AngleLimit of 45 and a relative angle of 10, the twist runs from -55 to 35.
    joint->SetLimits(physics::BallJoint::ConeLimits{.minTwist = -AngleLimit() - relativeAngle_,
                                                    .maxTwist = AngleLimit() - relativeAngle_,
                                                    .swing1 = AngleLimit() - relativeAngle_,
                                                    .swing2 = Swing2Limit() - relativeAngle_});
}

}  // namespace qv
