/*
 * Ties a part to its welds, joints and assembly, and chooses whose physics synchronisation speaks
 * for it. The lists live in an optional Links block: readers go through LinksOrNone, and EditLinks
 * creates the block for writers. Joints are told of two kinds of change: UpdateJoint and
 * DisableJoint follow the part's body and pass over welds, while EnableConnectJoint and
 * DisableConnectJoint follow its waking and sleeping and include the welds that aim at it.
 */
#include <algorithm>

#include "core/object_model/entity_extension.h"
#include "core/object_model/placed/joint_entity.h"
#include "engine/physics/body.h"
#include "world/parts/body_user.h"
#include "world/parts/scene_primitive.h"
#include "world/parts/welded_assembly.h"

// QVScenePrimitive: welds, joints and physics synchronisation.

namespace qv {
namespace {

using EntityExtension::IsValid;

/// A copy, because linking a joint changes the part's lists.
std::vector<JointEntity*> JointsAimingAt(const QVScenePrimitive& part, bool withWelds) {
    std::vector<JointEntity*> joints;
    if (withWelds) {
        for (const int32_t guid : part.ConnectSplitJoints()) joints.push_back(part.Resolve<JointEntity>(guid));
    }
    for (const Handle<JointEntity>& joint : part.ConnectJointGoTreeIds()) joints.push_back(joint.Get());
    // A GUID that no longer resolves and a handle whose joint is gone both give null, so callers
    // get only real pointers.
    std::erase(joints, nullptr);
    return joints;
}

void TellBodyUsers(const QVScenePrimitive& part, void (JointEntity::*tellJoint)(), void (BodyUser::*tellUser)()) {
    for (QVEntity* child : part.GetChildren()) {
        // Welds are left out here, and likewise below by passing false for withWelds.
        if (!IsValid(child) || child->IsKindOf(QVSplitJointIndex)) continue;
        // The two casts are tested separately, so a child that is both a joint and a body user is
        // told as both.
        if (auto* joint = child->As<JointEntity>()) (joint->*tellJoint)();
        if (auto* user = child->As<BodyUser>()) (user->*tellUser)();
    }
    for (JointEntity* joint : JointsAimingAt(part, false)) {
        if (IsValid(joint)) (joint->*tellJoint)();
    }
}

/// The part's assembly, when that answers for it.
const QVSceneInfo* SynchronisedAssembly(const QVScenePrimitive& part, bool containSplit) {
    // An assembly without a node does not count, and the callers fall back on the part's own
    // pointer.
    const QVSceneInfo* assembly = containSplit ? part.GetAssembly() : nullptr;
    return assembly && assembly->GetGameObject() ? assembly : nullptr;
}

}  // namespace

QVScenePrimitive::Links& QVScenePrimitive::EditLinks() {
    if (!links_) links_ = std::make_unique<Links>();
    return *links_;
}

const QVScenePrimitive::Links& QVScenePrimitive::LinksOrNone() const {
    // One empty block shared by all parts without links. A reference taken from it does not follow
    // the part once EditLinks has made a block of its own.
    static const Links kNone;
    return links_ ? *links_ : kNone;
}

void QVScenePrimitive::SetSplitParent(WeldedAssembly* assembly) {
    const AssemblyRecord* wanted = assembly ? assembly->Record().get() : nullptr;
    // Records are compared, not assemblies, so the counter below moves only when the part really
    // changes its record.
    if (splitParent_.get() == wanted) return;
    splitParent_ = assembly ? assembly->Record() : nullptr;
    ++WeldedAssembly::membershipChanges;
    // The row compares, so this only spares the way through the schema when a part goes from one to another.
    if (const bool isSplit = assembly && IsActive; PhysicsProperty.IsSplit() != isSplit) {
        PhysicsProperty.IsSplit.Set(isSplit);
    }
}

QVSceneInfo* QVScenePrimitive::GetAssembly() const {
    return SplitParent();
}

bool QVScenePrimitive::HasValidSplitJoint() const {
    // A weld that aims at this part needs only to be valid itself; one under this part must also
    // have a valid target.
    const auto isValid = [this](int32_t guid) { return IsValid(Resolve(guid)); };
    const auto hasValidTarget = [&](int32_t guid) {
        const auto* weld = Resolve<JointEntity>(guid);
        return IsValid(weld) && isValid(weld->ConnectedTargetGuid());
    };
    return IsValid(this) && (std::ranges::any_of(ConnectSplitJoints(), isValid) ||
                             std::ranges::any_of(MainSplitJoints(), hasValidTarget));
}

void QVScenePrimitive::UpdateJoint() {
    TellBodyUsers(*this, &JointEntity::OnJointActive, &BodyUser::OnPartBodyChanged);
}

void QVScenePrimitive::DisableJoint() {
    TellBodyUsers(*this, &JointEntity::OnJointDisActive, &BodyUser::OnPartBodyReleased);
}

void QVScenePrimitive::EnableConnectJoint() {
    for (JointEntity* joint : JointsAimingAt(*this, true)) {
        // Only joints that are awake are linked, whereas DisableConnectJoint lets go of every one.
        if (joint->IsActive) joint->OnJointActive();
    }
}

void QVScenePrimitive::DisableConnectJoint() {
    for (JointEntity* joint : JointsAimingAt(*this, true)) joint->OnJointDisActive();
}

PySyncTouching* QVScenePrimitive::GetSyncTouching(bool containSplit) const {
    const QVSceneInfo* assembly = SynchronisedAssembly(*this, containSplit);
    return assembly ? assembly->GetSyncTouching(true) : syncTouching_;
}

PySyncNeedSyncData* QVScenePrimitive::GetSyncNetComponent(bool containSplit) const {
    const QVSceneInfo* assembly = SynchronisedAssembly(*this, containSplit);
    return assembly ? assembly->GetSyncNetComponent(true) : syncNetComponent_;
}

void QVScenePrimitive::AuthorityChange(int32_t) {
    physics::Body* body = PhysicsProperty.Rigidbody();
    // The index passed in is ignored and IsOwnAuthority decides. Only a sleeping body on a client
    // that has authority over it is woken.
    if (IsActive && IsClientEntity() && IsOwnAuthority() && body && body->IsSleeping()) body->WakeUp();
}

void QVScenePrimitive::EnableDynamic() {
    if (IsClientEntity()) PhysicsProperty.EnableDynamic();
}

bool QVScenePrimitive::GetPhySyncState() const {
    // An entity that is not a client's answers true without asking the physics component.
    return !IsClientEntity() || PhysicsProperty.GetPhySyncState();
}

}  // namespace qv
