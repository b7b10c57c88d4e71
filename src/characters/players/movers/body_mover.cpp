/*
 * Ties a body mover to the physics body that moves its parent part, and lets go again. Waking, a
 * new parent and a changed part body all lead to EnableJoint, which finds the body, puts the joint
 * on its node and has the concrete kind configure it. Sleep, a released body and a change of
 * parent go through DeleteLastParentJointContact, which undoes the callback, the record and the
 * joint together.
 */
#include "characters/players/movers/body_mover.h"

#include "core/object_model/entity_extension.h"
#include "core/object_model/placed/scene_info.h"
#include "engine/physics/body.h"
#include "engine/physics/joints.h"
#include "world/joints/body_lookup.h"
#include "world/joints/ownership/joint_record.h"
#include "world/joints/welds/split_parent.h"
#include "world/parts/scene_primitive.h"

namespace qv {

using EntityExtension::IsValid;

void QVBodyBaseComponent::EnableJoint() {
    auto& mover = static_cast<QVBody&>(Entity());
    auto* parent = dynamic_cast<QVSceneInfo*>(mover.GetParent());
    if (!parent || !IsValid(parent)) return;
    // May be null for a part outside an assembly; the check below then passes and no callback is
    // registered.
    QVSplitParent* assembly = PhysicsHelper::GetSplitTreeEntity(parent);
    if (!IsValidBodyData(assembly)) return;
    physics::Body* body = PhysicsHelper::GetVaildRigidBody(assembly, parent, false);
    if (!body) return;
    if (assembly) {
        // When the assembly goes, the mover takes hold of whatever then moves the part.
        const Handle<QVEntity> self = mover;
        // The callback holds a handle, since the mover may be destroyed before the assembly. It is
        // filed under the mover's guid, by which DeleteLastParentJointContact removes it.
        assembly->AddDestroyEventCallBack(mover.GetGuid(), [self] {
            if (auto* alive = dynamic_cast<QVBody*>(self.Get())) alive->BodyBase().EnableJoint();
        });
    }
    // The joint has to sit on the node of the body that it drives. It is reused while that node
    // stays the same, and replaced when another body moves the part.
    if (!joint_ || &joint_->GetNode() != &body->GetNode()) {
        if (joint_) joint_->Destroy();
        joint_ = body->GetNode().AddComponent<physics::DriveJoint>();
    }
    joint_->SetAutoConnectedAnchor(false);
    joint_->SetAnchor({});
    joint_->SetConnectedAnchor({});
    // This must come before Configure, which for some kinds builds the target from what is taken
    // here.
    TakeHold(*body);
    Configure(*joint_, *body);
    // With a spring or gain of 0 the last argument is false, the same as when the mover lets go.
    PhysicsHelper::CheckBodyJointRecord(parent, nullptr, mover, SpringOrGain() > 0);
}

// Leaves TakeHold out, so a changed property is applied against the state taken at the last
// enabling. Without a joint nothing happens; the next enabling reads the properties anyway.
void QVBodyBaseComponent::Reconfigure() {
    physics::DriveJoint* joint = joint_.Get();
    physics::Body* body = joint ? joint->OwnBody() : nullptr;
    if (body) Configure(*joint, *body);
}

void QVBodyBaseComponent::DestroyEngineJoint() {
    if (physics::DriveJoint* joint = std::exchange(joint_, {}).Get()) joint->Destroy();
}

bool QVBodyBaseComponent::IsValidBodyData(const QVSplitParent* assembly) const {
    if (!assembly) return true;
    const QVEntity& self = Entity();
    const Node* assemblyNode = assembly->GetGameObject();
    for (const QVScenePrimitive* member : assembly->Members()) {
        for (QVEntity* child : member->GetChildren()) {
            auto* other = dynamic_cast<QVBody*>(child);
            // Only movers of the same class compete, so a position mover and a velocity mover can
            // drive one assembly together.
            if (!other || child->IsDestroyed() || child->Info.ClassNameIndex() != self.Info.ClassNameIndex()) continue;
            const QVBodyBaseComponent& theirs = other->BodyBase();
            if (theirs.SpringOrGain() > SpringOrGain()) return false;
            const physics::DriveJoint* joint = theirs.Joint();
            if (theirs.SpringOrGain() == SpringOrGain() && joint && &joint->GetNode() == assemblyNode) return false;
        }
    }
    return true;
}

void QVBody::Awake() {
    QVEntity::Awake();
    EnableJoint();
}

void QVBody::Asleep() {
    QVEntity::Asleep();
    DisableJoint();
}

bool QVBody::CheckAwake(FrameWorkType, FrameWorkType newType) {
    return newType == FrameWorkType::WorkSpace && !IsActive;
}

bool QVBody::CheckAsleep(FrameWorkType, FrameWorkType newType) {
    return newType != FrameWorkType::WorkSpace;
}

void QVBody::OnParentChanged(QVEntity* parent, QVEntity* oldParent) {
    QVEntity::OnParentChanged(parent, oldParent);
    // The old parent is released first, while the joint still belongs to its body; only then may
    // an awake mover take hold of the new one.
    DeleteLastParentJointContact(oldParent);
    if (IsActive) EnableJoint();
}

void QVBody::OnPartBodyChanged() {
    if (IsActive) EnableJoint();
}

void QVBody::OnPartBodyReleased() {
    DisableJoint();
}

void QVBody::EnableJoint() {
    BodyBase().EnableJoint();
}

void QVBody::DisableJoint() {
    DeleteLastParentJointContact(GetParent());
}

void QVBody::DeleteLastParentJointContact(QVEntity* lastParent) {
    if (!lastParent) return;
    if (QVSplitParent* assembly = PhysicsHelper::GetSplitTreeEntity(lastParent)) {
        // Otherwise the end of an assembly that the mover has left would still call EnableJoint.
        assembly->RemoveDestroyEventCallBack(GetGuid());
    }
    PhysicsHelper::CheckBodyJointRecord(lastParent, nullptr, *this, false);
    BodyBase().DestroyEngineJoint();
}

}  // namespace qv
