/*
 * Ties two parts with the engine's fixed joint, and refreshes the seat state at both ends when the
 * joint is disabled or destroyed, or at the old part when it loses one. Those overrides run the
 * base version first, so that the seat update comes after the joint's own change.
 */
#include "world/joints/kinds/fixed_joint.h"

#include "core/object_model/entity_extension.h"
#include "engine/physics/joints.h"
#include "world/joints/body_lookup.h"
#include "world/joints/joint_properties.h"
#include "world/parts/scene_primitive.h"

namespace qv {

QVFixedJointComponent::QVFixedJointComponent(QVJoint& joint)
    : QVJointComponent(joint, SchemaOf<QVFixedJointComponent>()) {}

void QVFixedJointComponent::Describe(Schema<QVFixedJointComponent>& s) {
    s.Component("FixedJoint", FixedJointComponentIndex);
    InheritWithoutAnchors(s, Key{6});
}

void QVFixedJointComponent::EnableJoint() {
    if (EntityExtension::IsValid(ParentPart())) QVJointComponent::EnableJoint();
}

void QVFixedJointComponent::Build(const Link& link) {
    Connect<physics::FixedJoint>(link);
}

void QVFixedJointComponent::DisableJoint() {
    QVJointComponent::DisableJoint();
    UpdatePlayerSeatState();
}

void QVFixedJointComponent::DestroyJoint() {
    QVJointComponent::DestroyJoint();
    UpdatePlayerSeatState();
}

void QVFixedJointComponent::DeleteLastParentJointContact(QVEntity& oldParent) {
    QVJointComponent::DeleteLastParentJointContact(oldParent);
    // Takes the parent from the argument, because UpdatePlayerSeatState reaches only the current
    // one.
    PhysicsHelper::UpdatePlayerSeatStateData(&oldParent);
}

void QVFixedJointComponent::DeleteLastConnectEntityJointContact(QVScenePrimitive& oldTarget) {
    QVJointComponent::DeleteLastConnectEntityJointContact(oldTarget);
    PhysicsHelper::UpdatePlayerSeatStateData(&oldTarget);
}

void QVFixedJointComponent::UpdatePlayerSeatState() {
    // Both ends must be there: if either is absent, neither is refreshed.
    if (!Entity().GetParent() || !TargetPart()) return;
    PhysicsHelper::UpdatePlayerSeatStateData(Entity().GetParent());
    PhysicsHelper::UpdatePlayerSeatStateData(TargetPart());
}

}  // namespace qv
