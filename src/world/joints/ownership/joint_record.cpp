/*
 * Settles who simulates the bodies at the two ends of a joint, and files the joint with the
 * avatars and parts there. CheckBodyJointRecord builds a JointRecord for the one call, which looks
 * up an avatar at either end. One avatar leads to TieToAvatar, none to PartJointOwnershipTransfer,
 * two different ones to AvatarJointOwnershipTransfer; these compare two Side values and let one
 * follow the other. After that the avatars are told, and the joint learns its ends.
 */
#include "world/joints/ownership/joint_record.h"

#include "core/object_model/entity_extension.h"
#include "world/joints/body_lookup.h"
#include "world/joints/joint.h"
#include "world/joints/ownership/body_authority.h"
#include "world/joints/ownership/network_owner.h"
#include "world/joints/roles.h"
#include "world/parts/scene_primitive.h"

namespace qv::PhysicsHelper {
namespace {

using EntityExtension::IsValid;

/// A synchronised object at one end of a joint.
struct Side {
    // An end that is null, not valid or not synchronised has no authority and makes the Side
    // false. Test for that before calling members that read the authority.
    explicit Side(QVSceneInfo* end) : object(end), authority(IsValid(end) ? GetNeedSyncNetComponent(end) : nullptr) {}

    explicit operator bool() const { return authority != nullptr; }
    bool IsManual() const { return authority->IsAuthorityManual(); }
    bool IsServers() const { return authority->IsServerAuthority(); }
    QVSceneInfo* JoinedAvatar() const { return object->GetAvatarRelateJoint(nullptr, false); }

    void TakeIndexOf(const Side& other) const {
        authority->TranstingAutoAuthority(other.authority->GetAuthorityIndex());
    }
    /// Gets the other's owner, and is manual if that is.
    void Follow(const Side& other) const {
        // A manual owner is passed on by uid, so index 4 goes over as uid 3. Otherwise the manual
        // mark must go first, because TranstingAutoAuthority leaves a manual body as it is.
        if (other.IsManual()) return SetNetworkOwner(object, other.authority->GetAuthorityClientIndex());
        SetNetworkOwnershipAuto(object);
        TakeIndexOf(other);
    }

    QVSceneInfo* object;
    BodyAuthority* authority;
};

/// A player's side wins over the server's, then a manual over an automatic one, then the parent over the target.
void ShareOwner(const Side& parent, const Side& target) {
    // With the parent automatic at uid 5 and the target manual at uid 3, the second half holds and
    // the parent goes to 3 by hand. With both manual it fails, and the target goes to 5.
    const bool targetWins = parent.IsServers() || (!parent.IsManual() && target.IsManual() && !target.IsServers());
    targetWins ? parent.Follow(target) : target.Follow(parent);
}

void PartJointOwnershipTransfer(const Side& parent, const Side& target, const QVJoint& joint) {
    if (!parent || !target) return;
    if (joint.IsClientEntity()) {
        if (joint.IsCreateByServer) return;
        // A client joint moves indices between automatic bodies. A parent at index 3 gives 3 to an
        // automatic target; an automatic parent at 0 takes the target's index instead.
        if (!parent.IsServers() && !target.IsManual()) target.TakeIndexOf(parent);
        if (parent.IsServers() && !parent.IsManual()) parent.TakeIndexOf(target);
        return;
    }
    QVSceneInfo* parentAvatar = parent.JoinedAvatar();
    QVSceneInfo* targetAvatar = target.JoinedAvatar();
    // What passes this test is a player's parent whose target already hangs on an avatar, while
    // the parent hangs on none or on the same one. In the first case the parent adopts the owner
    // on the target's side; in the second nothing changes.
    if (parent.IsServers() || !targetAvatar || (parentAvatar && parentAvatar != targetAvatar)) {
        ShareOwner(parent, target);
    } else if (!parentAvatar && GetNetworkOwnershipAuto(targetAvatar)) {
        SetNetworkOwnershipAuto(parent.object);
        parent.TakeIndexOf(target);
    } else if (!parentAvatar) {
        // An avatar without an authority also ends up here, as it does not count as automatic. Its
        // owner of -1 then becomes 0, the server.
        SetNetworkOwner(parent.object, std::max(GetNetworkOwner(targetAvatar), 0));
    }
}

void AvatarJointOwnershipTransfer(const Side& parent, const Side& target, const QVJoint& joint) {
    if (parent && target && joint.IsServerEntity()) ShareOwner(parent, target);
}

/// One call of CheckBodyJointRecord.
class JointRecord {
public:
    JointRecord(QVScenePrimitive* parent, QVScenePrimitive* target, QVEntity& entity, bool isAdd)
        : parent_(parent),
          target_(target),
          parentAvatar_(FindParentAvatar(parent, isAdd)),
          targetAvatar_(FindParentAvatar(target, isAdd)),
          entity_(entity),
          joint_(IsValid(&entity) ? entity.As<QVJoint>() : nullptr),
          isAdd_(isAdd) {}

    void RecordAndSetOwnership() {
        if (parentAvatar_ && targetAvatar_ && !(IsValid(parentAvatar_) && IsValid(targetAvatar_))) return;
        // Must run before the end of this method, which reads the earlierAvatar_ that TieToAvatar
        // fills.
        SetOwnership();
        TellAvatar(parentAvatar_);
        TellAvatar(targetAvatar_);
        if (!joint_) return;
        joint_->SetEnds(EndOf(parent_, parentAvatar_), EndOf(target_, targetAvatar_));

        auto* earlier = dynamic_cast<JointedAvatar*>(earlierAvatar_);
        if (earlier && joint_->IsCreateByServer && joint_->IsClientEntity() && IsSimulatedHere(earlierAvatar_)) {
            earlier->ResetOwnAvatarJoint();
        }
    }

private:
    static bool IsSimulatedHere(const QVSceneInfo* avatar) { return IsValid(avatar) && avatar->IsOwnAuthority(); }

    static QVSceneInfo* EndOf(QVScenePrimitive* part, QVSceneInfo* avatar) {
        if (avatar) return avatar;
        return part && part->GetAssembly() ? part->GetAssembly() : part;
    }

    // False for body movers and constant forces, for which joint_ is null. The branches that
    // dereference joint_ rely on this test.
    bool MayHandOver() const { return joint_ && joint_->isSetAuthorty; }

    void SetOwnership() {
        // True when one end, but not both, belongs to an avatar. This branch runs on release too,
        // since TieToAvatar then has to end the body's kinematic state; the other two just hand
        // over and need isAdd_.
        if (!parentAvatar_ != !targetAvatar_) {
            TieToAvatar(parentAvatar_ ? target_ : parent_, Side(parentAvatar_ ? parentAvatar_ : targetAvatar_));
        } else if (isAdd_ && MayHandOver() && !parentAvatar_) {
            PartJointOwnershipTransfer(Side(parent_), Side(target_), *joint_);
        } else if (isAdd_ && MayHandOver() && parentAvatar_ != targetAvatar_) {
            AvatarJointOwnershipTransfer(Side(parentAvatar_), Side(targetAvatar_), *joint_);
        }
    }

    void TieToAvatar(QVScenePrimitive* other, const Side& avatar) {
        if (!avatar || !IsValid(other)) return;
        const Side part(other);
        earlierAvatar_ = part.JoinedAvatar();
        if (!part) return;
        const bool isNew = earlierAvatar_ != avatar.object;
        if (!isNew) earlierAvatar_ = nullptr;

        if (entity_.IsClientEntity()) {
            if (MayHandOver() && !joint_->IsCreateByServer) part.TakeIndexOf(avatar);
            return;
        }
        if (isNew && isAdd_ && MayHandOver()) {
            // Say the avatar is manual at uid 2, and the part is manual at uid 5 and hangs on
            // another avatar: the avatar then goes to 5. The hand-over has to precede the
            // kinematic switch below, which reads the part's owner.
            const bool partWins = avatar.IsManual() && earlierAvatar_ && part.IsManual() && !part.IsServers();
            partWins ? avatar.Follow(part) : part.Follow(avatar);
        }
        // The server makes no joint to a player's avatar, so nothing there would hold the part up.
        if (physics::Body* body = other->PhysicsProperty.MovingBody()) body->SetKinematic(isAdd_ && !part.IsServers());
    }

    void TellAvatar(QVSceneInfo* object) const {
        auto* avatar = dynamic_cast<JointedAvatar*>(object);
        if (!avatar) return;
        isAdd_ ? avatar->AddBodyJointRecord(entity_) : avatar->RemoveBodyJointRecord(entity_);
        if (joint_ && joint_->IsCreateByServer && IsSimulatedHere(object) && avatar->HasRagdoll()) {
            joint_->GetJoint().UseSyncAnchor = !isAdd_;
        }
    }

    QVScenePrimitive* parent_;
    QVScenePrimitive* target_;
    QVSceneInfo* parentAvatar_;
    QVSceneInfo* targetAvatar_;
    /// The avatar to which the part opposite an avatar was joined already, if that is another one.
    QVSceneInfo* earlierAvatar_ = nullptr;
    QVEntity& entity_;
    /// The entity, while it is an awake joint.
    QVJoint* joint_;
    bool isAdd_;
};

}  // namespace

void CheckBodyJointRecord(QVEntity* parent, QVEntity* target, QVEntity& joint, bool isAdd) {
    if (!parent && !target) return;
    auto* parentPart = dynamic_cast<QVScenePrimitive*>(parent);
    JointRecord(parentPart, dynamic_cast<QVScenePrimitive*>(target), joint, isAdd).RecordAndSetOwnership();

    if (!parentPart || !joint.IsKindOf(QVBodyIndex)) return;
    QVSceneInfo& moved = IsValid(parentPart->GetAssembly()) ? *parentPart->GetAssembly() : *parentPart;
    isAdd ? moved.AddRelateBody(joint) : moved.RemoveRelateBody(joint);
}

}  // namespace qv::PhysicsHelper
