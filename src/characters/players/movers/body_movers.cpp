/*
 * Defines four kinds of body mover by their properties and by how these become joint drives. The
 * position and forward kinds pull towards a target with a spring P and a damper D; the two
 * velocity kinds use no spring and take P as the damper. Each property reconfigures an existing
 * joint when it changes, through the base component. The force or torque limits start at a shared
 * constant.
 */
#include "characters/players/movers/body_movers.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/force_records.h"
#include "engine/physics/body.h"
#include "engine/physics/joints.h"
#include "world/parts/bodies/body_settings.h"

namespace qv {
namespace {

/// What scripts may give a target velocity, in each axis.
constexpr double kMostSpeed = 1e8;

/// Three drives, one for each axis.
physics::DriveJoint::Drives Drives(float spring, float damper, Vector3 limits) {
    return {physics::Drive{spring, damper, limits.x}, physics::Drive{spring, damper, limits.y},
            physics::Drive{spring, damper, limits.z}};
}

/// The first axis alone, and the other two together.
physics::DriveJoint::Drives TwistAndSwing(float spring, float damper, Vector3 limits) {
    // Limits of (10, 20, 30) become 10 for the first axis and 20 for the other two; the third
    // value isn't used.
    return Drives(spring, damper, {limits.x, limits.y, limits.y});
}

}  // namespace

QVBodyPositionComponent::QVBodyPositionComponent(QVEntity& entity)
    : QVBodyBaseComponent(entity, SchemaOf<QVBodyPositionComponent>()),
      MaxForce{this, PhysicsConst::Body_Component_Max_Value} {}

void QVBodyPositionComponent::Describe(Schema<QVBodyPositionComponent>& s) {
    using Self = QVBodyPositionComponent;
    using Old = legacy::BodyPosition;
    s.Component("BodyPosition", BodyPositionComponentIndex);
    s.Field("MaxForce", Key{0}, &Self::MaxForce).Min(0).OnChange(&Self::Reconfigure).Legacy(&Old::MaxForce);
    // A field's key and its script index are separate numbers, here 1 and 100, so neither can be
    // worked out from the other.
    s.Field("P", {Key{1}, ScriptIndex{100}}, &Self::P).Min(0).OnChange(&Self::Reconfigure).Legacy(&Old::P);
    s.Field("D", Key{2}, &Self::D).Min(0).OnChange(&Self::Reconfigure).Legacy(&Old::D);
    s.Field("Position", Key{3}, &Self::Position).OnChange(&Self::Reconfigure).Legacy(&Old::Position);
}

void QVBodyPositionComponent::Configure(physics::DriveJoint& joint, physics::Body&) {
    joint.SetTargetPosition(Position());
    // MaxForce limits each axis by itself: (100, 0, 100) leaves the mover without any force along
    // y.
    joint.SetLinearDrives(Drives(P(), D(), MaxForce()));
}

QVBodyForwardComponent::QVBodyForwardComponent(QVEntity& entity)
    : QVBodyBaseComponent(entity, SchemaOf<QVBodyForwardComponent>()),
      MaxTorque{this, PhysicsConst::Body_Component_Max_Value} {}

void QVBodyForwardComponent::Describe(Schema<QVBodyForwardComponent>& s) {
    using Self = QVBodyForwardComponent;
    using Old = legacy::BodyForward;
    s.Component("BodyForward", BodyForwardIndex);
    s.Field("MaxTorque", Key{0}, &Self::MaxTorque).Min(0).OnChange(&Self::Reconfigure).Legacy(&Old::MaxTorque);
    s.Field("P", {Key{1}, ScriptIndex{100}}, &Self::P).Min(0).OnChange(&Self::Reconfigure).Legacy(&Old::P);
    s.Field("D", {Key{2}, ScriptIndex{1}}, &Self::D).Min(0).OnChange(&Self::Reconfigure).Legacy(&Old::D);
    s.Field("Forward", {Key{3}, ScriptIndex{2}}, &Self::Forward).OnChange(&Self::Reconfigure).Legacy(&Old::Forward);
}

// The rotation at the moment of enabling becomes the base for Forward. Later changes of a property
// keep this base; another enabling takes the rotation that the body has then.
void QVBodyForwardComponent::TakeHold(physics::Body& body) {
    OldRotation = body.Rotation();
}

void QVBodyForwardComponent::Configure(physics::DriveJoint& joint, physics::Body&) {
    const Vector3 angles = Forward();
    // Forward is applied as angles relative to the stored rotation, negated, in the order z, x, y.
    // Rotations don't commute, so another order gives another target once two angles are set. A
    // Forward of zero holds the stored rotation, and (0, 90, 0) gives that rotation times a turn
    // of -90 about y.
    joint.SetTargetRotation(OldRotation * Quaternion::Euler(0, 0, -angles.z) * Quaternion::Euler(-angles.x, 0, 0) *
                            Quaternion::Euler(0, -angles.y, 0));
    joint.SetAngularDrives(TwistAndSwing(P(), D(), MaxTorque()));
}

QVBodyVelocityComponent::QVBodyVelocityComponent(QVEntity& entity)
    : QVBodyBaseComponent(entity, SchemaOf<QVBodyVelocityComponent>()),
      MaxForce{this, PhysicsConst::Body_Component_Max_Value} {}

void QVBodyVelocityComponent::Describe(Schema<QVBodyVelocityComponent>& s) {
    using Self = QVBodyVelocityComponent;
    using Old = legacy::BodyVelocityComponent;
    s.Component("BodyVelocity", BodyVelocityComponentIndex);
    s.Field("P", {Key{0}, ScriptIndex{100}}, &Self::P).Min(0).OnChange(&Self::Reconfigure).Legacy(&Old::P);
    // The range has to cover both signs, since the sign is the direction along an axis.
    s.Field("Velocity", {Key{1}, ScriptIndex{1}}, &Self::Velocity)
        .Range(-kMostSpeed, kMostSpeed)
        .OnChange(&Self::Reconfigure)
        .Legacy(&Old::Velocity);
    s.Field("MaxForce", {Key{2}, ScriptIndex{2}}, &Self::MaxForce)
        .Min(0)
        .OnChange(&Self::Reconfigure)
        .Legacy(&Old::MaxForce);
}

void QVBodyVelocityComponent::Configure(physics::DriveJoint& joint, physics::Body& body) {
    joint.SetTargetVelocity(Velocity());
    // With a spring of 0 there is no pull towards a place; the push grows with the gap between
    // wanted and actual velocity. With P at 100, a target of 5 and a speed of 3, an axis asks for
    // 200, and a MaxForce of 150 cuts that to 150.
    joint.SetLinearDrives(Drives(0, P(), MaxForce()));
    // The engine doesn't simulate a sleeping body, so without this a new velocity would show no
    // effect until something else woke it.
    if (body.IsSleeping()) body.WakeUp();
}

QVBodyAngularVelocityComponent::QVBodyAngularVelocityComponent(QVEntity& entity)
    : QVBodyBaseComponent(entity, SchemaOf<QVBodyAngularVelocityComponent>()),
      MaxTorque{this, PhysicsConst::Body_Component_Max_Value} {}

void QVBodyAngularVelocityComponent::Describe(Schema<QVBodyAngularVelocityComponent>& s) {
    using Self = QVBodyAngularVelocityComponent;
    using Old = legacy::BodyAngularVelocityComponent;
    s.Component("BodyAngularVelocity", BodyAngularVelocityComponentIndex);
    s.Field("P", {Key{0}, ScriptIndex{100}}, &Self::P).Min(0).OnChange(&Self::Reconfigure).Legacy(&Old::P);
    // A script index may equal the key, as here, while P above has key 0 and script index 100;
    // both numbers have to be given for P.
    s.Field("AngularVelocity", {Key{1}, ScriptIndex{1}}, &Self::AngularVelocity)
        .Range(-kMostSpeed, kMostSpeed)
        .OnChange(&Self::Reconfigure)
        .Legacy(&Old::AngularVelocity);
    s.Field("MaxTorque", {Key{2}, ScriptIndex{2}}, &Self::MaxTorque)
        .Min(0)
        .OnChange(&Self::Reconfigure)
        .Legacy(&Old::MaxTorque);
}

void QVBodyAngularVelocityComponent::Configure(physics::DriveJoint& joint, physics::Body& body) {
    joint.SetTargetAngularVelocity(AngularVelocity());
    // As for linear velocity, P is the damper and there is no spring, so the body isn't drawn back
    // to an earlier rotation. A MaxTorque of (50, 80, 20) allows 50 about x and 80 about both y
    // and z.
    joint.SetAngularDrives(TwistAndSwing(0, P(), MaxTorque()));
    // A body at rest may have fallen asleep, and would not begin to turn when the target changes.
    if (body.IsSleeping()) body.WakeUp();
}

}  // namespace qv
