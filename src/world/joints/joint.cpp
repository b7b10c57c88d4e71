/*
 * Takes a joint through its life: waking in the workspace or starting play activates it, which
 * lets its component link the two parts, and falling asleep undoes that link. It also keeps the
 * list of related joints at both ends in step with the ends it holds.
 */
#include "world/joints/joint.h"

#include "core/object_model/entity_extension.h"
#include "core/object_model/placed/scene_info.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/app_service.h"
#include "engine/base/console.h"

namespace qv {

void QVJoint::SetEnds(QVSceneInfo* parentSide, QVSceneInfo* targetSide) {
    for (QVSceneInfo* old : {ParentJoint(), TargetJoint()}) {
        // An end that stays, even on the other side, is not taken off its list.
        if (old && old != parentSide && old != targetSide) old->RemoveRelateJoint(*this);
    }
    parentJoint_ = parentSide;
    targetJoint_ = targetSide;
    for (QVSceneInfo* end : {parentSide, targetSide}) {
        if (end) end->AddRelateJoint(*this);
    }
}

bool QVJoint::ValidJoint() const {
    if (GetParent()) return ConnectedTargetGuid() != 0;
    console::Error("无效父级");
    return false;
}

void QVJoint::OnJointActive() {
    if (ValidJoint()) GetJoint().EnableJoint();
    if (CoreFunction::IsStudioAppType()) {
        AppEventDispatcher::instance().Dispatch(AppEventID::OnJointActive, Handle<QVJoint>(this));
    }
}

void QVJoint::ReactivateKeepingOwners() {
    // The flag is off only during this activation, so later ones may hand ownership over again.
    isSetAuthorty = false;
    OnJointActive();
    isSetAuthorty = true;
}

void QVJoint::EditPlay() {
    if (EntityExtension::IsValid(this)) OnJointActive();
}

void QVJoint::Awake() {
    JointEntity::Awake();
    OnJointActive();
    AddEventRegist(EventTypePlay, [this] { EditPlay(); });
}

void QVJoint::Asleep() {
    if (!IsActive) return;
    JointEntity::Asleep();
    if (!IsDestroyed()) OnJointDisActive();
    // Comes last, so that the link is taken down while both ends are still known.
    SetEnds(nullptr, nullptr);
}

bool QVJoint::CheckAwake(FrameWorkType oldType, FrameWorkType newType) {
    // A move within the workspace wakes a sleeping joint only if its parent's id really changed.
    return !IsActive && newType == FrameWorkType::WorkSpace &&
           (GoTree.Parent() != GoTree.OldParentId() || oldType != FrameWorkType::WorkSpace);
}

bool QVJoint::CheckAsleep(FrameWorkType, FrameWorkType newType) {
    return newType != FrameWorkType::WorkSpace;
}

void QVJoint::OnParentChanged(QVEntity* parent, QVEntity* oldParent) {
    GetJoint().OnParentChanged(parent, oldParent);
}

void QVJoint::OnRemove() {
    JointEntity::OnRemove();
    if (IsDeserialized) DestroyJoint();
}

int32_t QVJoint::CanConnectTarget(const QVEntity* target) const {
    return target && target->GetGuid() == GoTree.Parent() ? -1 : JointEntity::CanConnectTarget(target);
}

}  // namespace qv
