/*
 * Applies a steady push or turn to the physics body that moves the parent of a force object. The
 * shared base keeps handles to the parent and its body; waking, a change of parent and a change of
 * the part's body refresh the body. Each fixed update then hands that body to the subclass's Act,
 * which reads the component's properties. Each component pairs a world-axis flag with a
 * parent-axis flag through one switch, which live edits and old records both go through.
 */
#include "world/joints/forces/constant_force.h"

#include "core/object_model/entity_extension.h"
#include "core/object_model/placed/scene_info.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/scene_format/legacy/force_records.h"
#include "world/joints/body_lookup.h"
#include "world/joints/ownership/joint_record.h"
#include "world/joints/welds/split_parent.h"

namespace qv {
namespace {

using EntityExtension::IsValid;

/// Declares a pair of flags of which exactly one holds.
template <class C>
void DescribeSwitch(Schema<C>& s, std::string_view name, Key key, Property<bool> C::*flag, Property<bool> C::*other,
                    bool marksUnchanged) {
    // Both flags are written with Assign, which does not come back through this setter; two
    // switches that set each other would never end. Clearing a flag also turns its partner on:
    // setting IsForce to false makes IsRelativeForce true, so the pair cannot be switched off as a
    // whole.
    auto row = s.Field(name, key, flag).Setter([flag, other](C& self, bool value) {
        (self.*other).Assign(!value);
        (self.*flag).Assign(value);
    });
    if (marksUnchanged) row.Always();
}

}  // namespace

void QVBodyForce::Awake() {
    QVEntity::Awake();
    // Null also for a parent that is no QVSceneInfo; Step then does nothing.
    forceParent_ = GetParent() ? GetParent()->As<QVSceneInfo>() : nullptr;
    PhysicsHelper::CheckBodyJointRecord(forceParent_.Get(), nullptr, *this, true);
    InitValidRigidbody();
    AddEventRegist(EventTypeFixedUpdate, [this] { Step(); });
}

void QVBodyForce::Asleep() {
    QVEntity::Asleep();
    PhysicsHelper::CheckBodyJointRecord(forceParent_.Get(), nullptr, *this, false);
}

bool QVBodyForce::CheckAwake(FrameWorkType /*oldType*/, FrameWorkType newType) {
    return newType == FrameWorkType::WorkSpace;
}

bool QVBodyForce::CheckAsleep(FrameWorkType /*oldType*/, FrameWorkType newType) {
    return newType != FrameWorkType::WorkSpace;
}

void QVBodyForce::OnParentChanged(QVEntity* parent, QVEntity* oldParent) {
    QVEntity::OnParentChanged(parent, oldParent);
    // The record at the old parent goes before forceParent_ changes and the new parent gets its
    // own, so the force is not left listed at both.
    PhysicsHelper::CheckBodyJointRecord(oldParent, nullptr, *this, false);
    forceParent_ = parent ? parent->As<QVSceneInfo>() : nullptr;
    PhysicsHelper::CheckBodyJointRecord(forceParent_.Get(), nullptr, *this, true);
    InitValidRigidbody();
}

void QVBodyForce::OnRemove() {
    QVEntity::OnRemove();
    // When everything is being destroyed, the parent's record is left alone.
    if (!CoreFunction::IsDestroyAlling) PhysicsHelper::CheckBodyJointRecord(GetParent(), nullptr, *this, false);
}

void QVBodyForce::InitValidRigidbody() {
    QVSceneInfo* parent = forceParent_.Get();
    if (!IsValid(parent)) {
        // Forgets the earlier body, so that a force without a parent does not go on pushing the
        // one it had.
        body_ = {};
        return;
    }
    QVSplitParent* assembly = PhysicsHelper::GetSplitTreeEntity(parent);
    physics::Body* body = PhysicsHelper::GetVaildRigidBody(assembly, parent, false);
    // May store null, for a parent that has no body yet; Step then asks again.
    body_ = body;
    if (body) OnBodyFound(*body, IsValid(assembly));
}

void QVBodyForce::Step() {
    if (!IsActive || !QVAppService::sharedInstance().PhysicsSimulationEnabled) return;
    QVSceneInfo* parent = forceParent_.Get();
    if (!parent) return;
    // Retried in each step while there is no body, so a body that is made later is picked up
    // without any event.
    if (!body_) InitValidRigidbody();
    physics::Body* body = body_.Get();
    // A kinematic body is passed over for this step only; the handle stays, and the force resumes
    // once the body is dynamic again.
    if (body && !body->IsKinematic()) Act(*body, *parent);
}

QVConstantForceComponent::QVConstantForceComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVConstantForceComponent>()) {}

void QVConstantForceComponent::Describe(Schema<QVConstantForceComponent>& s) {
    using Self = QVConstantForceComponent;
    using Old = legacy::ConstantForceComponent;
    s.Component("ConstantForce", ConstantForceComponentIndex);
    s.Field("ApplyAtTheCenterOfMass", Key{0}, &Self::ApplyAtTheCenterOfMass)
        .Always()
        .Legacy(&Old::ApplyAtTheCenterOfMass);
    // No member stands behind this entry, but key 1 stays taken: a new property here needs a key
    // from 7 on.
    s.template Dropped<Surface>("ApplyOnTheSurfaceOfRigidbody", Key{1});
    s.Field("OffSet", Key{2}, &Self::OffSet).Always().Legacy(&Old::OffSet);
    DescribeSwitch(s, "IsForce", Key{3}, &Self::IsForce, &Self::IsRelativeForce, true);
    s.Field("Force", Key{4}, &Self::Force).Always().Legacy(&Old::Force);
    DescribeSwitch(s, "IsRelativeForce", Key{5}, &Self::IsRelativeForce, &Self::IsForce, true);
    s.Field("RelativeForce", Key{6}, &Self::RelativeForce).Always().Legacy(&Old::RelativeForce);
    s.template Legacy<Old>([](Self& self, const Old& record) {
        // Through the switch, in the order of the record, so that two set flags leave the relative one set.
        if (record.IsForce != self.IsForce()) self.IsForce.Set(record.IsForce);
        // The relative flag decides in the end. With neither flag set in the record and the
        // defaults in place, the line above clears IsForce and so sets IsRelativeForce; this line
        // clears that again, and IsForce ends up true.
        if (record.IsRelativeForce != self.IsRelativeForce()) self.IsRelativeForce.Set(record.IsRelativeForce);
    });
}

void QVConstantForce::Act(physics::Body& body, QVSceneInfo& parent) {
    const QVConstantForceComponent& force = ConstantForce;
    const bool welded = IsValid(PhysicsHelper::GetSplitTreeEntity(&parent));
    const Node* parentNode = parent.GetGameObject();
    // Without the part's node there is no place or direction to use within the assembly.
    if (welded && !parentNode) return;
    // In an assembly the compound's centre of mass is not the part's, so the part's own place is used.
    const Node& frame = welded ? *parentNode : body.GetNode();
    if (force.ApplyAtTheCenterOfMass()) {
        if (force.IsForce()) {
            // In an assembly the push goes through the part's position, so it can also turn the
            // compound; on a body of its own it acts at the centre of mass and causes no turn.
            welded ? body.AddForceAtPosition(force.Force(), frame.Position()) : body.AddForce(force.Force());
        }
        if (force.IsRelativeForce()) {
            // AddRelativeForce would use the compound's axes, so for a welded part the vector is
            // first turned from the part's axes into the world's.
            welded ? body.AddForceAtPosition(frame.TransformDirection(force.RelativeForce()), frame.Position())
                   : body.AddRelativeForce(force.RelativeForce());
        }
        return;
    }
    // OffSet is local to the frame, so the point moves and turns with it.
    const Vector3 point = frame.TransformPoint(force.OffSet());
    if (force.IsForce()) body.AddForceAtPosition(force.Force(), point);
    if (force.IsRelativeForce()) body.AddForceAtPosition(frame.TransformDirection(force.RelativeForce()), point);
}

QVConstantTorqueComponent::QVConstantTorqueComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVConstantTorqueComponent>()) {}

void QVConstantTorqueComponent::Describe(Schema<QVConstantTorqueComponent>& s) {
    using Self = QVConstantTorqueComponent;
    using Old = legacy::ConstantTorqueComponent;
    s.Component("ConstantTorque", ConstantTorqueComponentIndex);
    DescribeSwitch(s, "IsTorque", Key{0}, &Self::IsTorque, &Self::IsRelativeTorque, false);
    s.Field("Torque", Key{1}, &Self::Torque).Legacy(&Old::Torque);
    DescribeSwitch(s, "IsRelativeTorque", Key{2}, &Self::IsRelativeTorque, &Self::IsTorque, false);
    s.Field("RelativeTorque", Key{3}, &Self::RelativeTorque).Legacy(&Old::RelativeTorque);
    s.template Dropped<bool>("LimitEnabled", Key{4});
    s.template Dropped<float>("LowerAngle", Key{5});
    s.template Dropped<float>("UpperAngle", Key{6});
    s.template Legacy<Old>([](Self& self, const Old& record) {
        self.IsTorque.Set(record.IsTorque);
        // Comes second and therefore decides: whatever the record holds for IsTorque, it ends as
        // the opposite of IsRelativeTorque.
        self.IsRelativeTorque.Set(record.IsRelativeTorque);
    });
}

void QVConstantTorque::OnBodyFound(physics::Body& body, bool isSplit) {
    isSplit_ = isSplit;
    // The limit belongs to the body, so it is set again for each body found, such as after a
    // change of parent.
    body.SetMaxAngularVelocity(kMaxAngularVelocity);
}

void QVConstantTorque::Act(physics::Body& body, QVSceneInfo& parent) {
    const QVConstantTorqueComponent& torque = ConstantTorque;
    if (torque.IsTorque()) body.AddTorque(torque.Torque());
    if (!torque.IsRelativeTorque()) return;
    const Node* parentNode = parent.GetGameObject();
    // Outside an assembly the body's axes serve as the part's; they are also the fallback when the
    // part has no node.
    if (!isSplit_ || !parentNode) return body.AddRelativeTorque(torque.RelativeTorque());
    // About the part's axes, which in an assembly are not the compound's.
    body.AddTorque(parentNode->TransformDirection(torque.RelativeTorque()));
}

}  // namespace qv
