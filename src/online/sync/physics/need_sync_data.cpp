/*
 * Keeps one synchronised body's record of who simulates it, and passes each change on to the
 * context that the record registers with. Authority changes go through SetAuthorityIndex, which
 * informs the context and then the object; the claiming methods add sequence numbers, flags and
 * joined bodies on top. On the room server the record also belongs to a pile of touching bodies,
 * which it must leave while it is still registered. Scene object and physics body are looked up at
 * each use, so either may be null.
 */
#include "online/sync/physics/need_sync_data.h"

#include <utility>

#include "core/object_model/entity_manager.h"
#include "core/object_model/guid_changes.h"
#include "core/object_model/owner.h"
#include "core/object_model/placed/scene_info.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "online/sync/physics/sync_context.h"
#include "online/sync/physics/touch_listeners.h"
#include "world/joints/ownership/heap_body_helper.h"
#include "world/joints/ownership/network_owner.h"

namespace qv {

PySyncNeedSyncData::PySyncNeedSyncData(PySyncContext& context, QVSceneInfo& object, physics::Body* body,
                                       bool isAttachOnAvatar)
    : isAttachOnAvatar(isAttachOnAvatar), context_(context), cubeId_(object.GetGuid()), owner_(object.owner) {
    if (body) rigidbody_ = *body;
    context_.Register(*this);
}

PySyncNeedSyncData::~PySyncNeedSyncData() {
    // Comes before Unregister, because the pile clean-up does nothing unless the context still
    // finds this very record under its GUID.
    DestoryObjFromHeap();
    context_.Unregister(*this);
    // The listener was built with a reference to this record, so it is destroyed at once rather
    // than outliving it. The handle is empty when no listener was attached.
    if (physics::ContactListener* listener = heapCb_.Get()) listener->DestroyImmediate();
}

void PySyncNeedSyncData::AddListeners(physics::SphereCollider* touchingSphere) {
    physics::Body* body = Rigidbody();
    if (body && (context_.Owner() == SERVER_OWNER || isAttachOnAvatar)) {
        heapCb_ = body->GetNode().AddComponent<PySyncHeapCollisionCallback>(*this);
    }
    if (touchingSphere && isAttachOnAvatar) {
        touch_ = std::make_unique<PySyncTouching>(*this, *touchingSphere);
        context_.AddReach(*this);
    }
}

const physics::SphereCollider* PySyncNeedSyncData::TouchingSphere() const {
    return touch_ ? touch_->Sphere() : nullptr;
}

void PySyncNeedSyncData::DestoryObjFromHeap() {
    // A record that the context does not hold under this GUID must not pull the registered one out
    // of its pile.
    if (!context_.IsServer() || isAttachOnAvatar || context_.Find(cubeId_) != this) return;
    LeaveHeap();
    for (const int32_t id : touchBodys) {
        PySyncNeedSyncData* other = context_.Find(id);
        if (!other) continue;
        other->touchBodys.erase(cubeId_);
        // A neighbour leaves the pile only when this was its last contact. If A touches B and C,
        // and C also touches D, removing A takes B out while C stays.
        if (other->touchBodys.empty()) other->LeaveHeap();
    }
    touchBodys.clear();
}

void PySyncNeedSyncData::LeaveHeap() {
    if (HeapBodyHelper::Heap* heap = HeapBodyHelper::GetHeapByIndex(HeapIndex)) heap->Remove(cubeId_);
    HeapIndex = -1;
}

QVSceneInfo* PySyncNeedSyncData::Object() const {
    // While no entity has entered or left a GUID table, the look-up gives what it gave before.
    if (const uint64_t changes = QVEntityManager::GuidChanges(); objectFoundAt_ != changes) {
        object_ = QVEntityManager::GetQVEntityByGuid<QVSceneInfo>(cubeId_, owner_);
        // A null result is remembered too, until the count changes. The optional starts empty,
        // which differs from every count, so the first call does the look-up.
        objectFoundAt_ = changes;
    }
    return object_;
}

physics::Body* PySyncNeedSyncData::Rigidbody() const {
    return rigidbody_.Get();
}

void PySyncNeedSyncData::SetAuthorityIndex(int32_t index) {
    if (index == authorityIndex_) return;
    // The new index is stored before anyone is told, so whoever reads it during these calls sees
    // the new value; the old one is handed over separately.
    const int32_t previous = std::exchange(authorityIndex_, index);
    context_.RecordChanged(*this);
    context_.AuthorityChanged(*this, previous);
    if (QVSceneInfo* object = Object()) object->AuthorityChange(index);
}

void PySyncNeedSyncData::SetAuthorityManual(bool manual) {
    if (std::exchange(authorityManual_, manual) != manual) context_.RecordChanged(*this);
}

void PySyncNeedSyncData::SetPendingCommit() {
    if (!std::exchange(pendingCommit_, true)) context_.RecordChanged(*this);
}

void PySyncNeedSyncData::AttachOwnerToLocalPlayer(int32_t clientIndex) {
    if (std::exchange(holdClientIndex_, clientIndex) != clientIndex) context_.RecordChanged(*this);
}

void PySyncNeedSyncData::ClearPendingCommit() {
    if (std::exchange(pendingCommit_, false)) context_.RecordChanged(*this);
}

bool PySyncNeedSyncData::CanChangeAuthority() const {
    return !authorityManual_ && authorityIndex_ != context_.GetAuthorityIndex();
}

void PySyncNeedSyncData::SetOwnerToLocalPlayer(int32_t uid) {
    DetachOwnerFromLocalPlayer();
    const int32_t index = SyncOwner::OfUid(uid).AuthorityIndex();
    SetAuthorityIndex(index);
    // Both sequences advance even if the index stays the same, so a repeated claim still differs
    // from the one before. They are 16 bits wide and wrap from 65535 to 0.
    ++authoritySequence_;
    ++ownershipSequence_;
    SetAuthorityManual(true);
    if (index != 0) lastPlayerInteractionFrame_ = static_cast<int64_t>(context_.GetSimulationFrame());
    // The room server's own decision counts as confirmed at once. A client's claim starts
    // unconfirmed, yet its body may turn dynamic without waiting for an answer.
    confirmed_ = context_.IsServer();
    if (!confirmed_) OnTransactToClientCallback();
}

void PySyncNeedSyncData::TranstingAutoAuthority(int32_t authorityIndex) {
    if (authorityIndex == authorityIndex_ || authorityManual_) return;
    SetAuthorityIndex(authorityIndex);
    ++authoritySequence_;
    for (BodyAuthority* joined : PhysicsHelper::GetRelateToJoint(*this)) {
        // Joined bodies arrive as the base type; those that are not records of this class are
        // passed over.
        if (auto* record = dynamic_cast<PySyncNeedSyncData*>(joined)) {
            record->SetAuthorityIndex(authorityIndex);
            record->IncreaseAuthoritySequence();
        }
    }
}

void PySyncNeedSyncData::TranstingAutoAuthorityInternal(int32_t authorityIndex) {
    // Does not look at this body's own manual flag, which the caller has to check first; the loop
    // below checks it for the joined bodies.
    if (!context_.IsServer() || authorityIndex == authorityIndex_) return;
    SetAuthorityIndex(authorityIndex);
    ++authoritySequence_;
    for (BodyAuthority* joined : PhysicsHelper::GetRelateToJoint(*this)) {
        auto* record = dynamic_cast<PySyncNeedSyncData*>(joined);
        if (record && !record->IsAuthorityManual()) {
            record->SetAuthorityIndex(authorityIndex);
            record->IncreaseAuthoritySequence();
        }
    }
}

void PySyncNeedSyncData::TakeAutoAuthorityForceToRemotePlayer(int32_t authorityIndex) {
    if (context_.IsServer() && !authorityManual_) TranstingAutoAuthorityInternal(authorityIndex);
}

void PySyncNeedSyncData::TranstingAutoAuthorityToLocalPlayer() {
    if (context_.IsClient()) context_.TakeAuthorityOverObject(*this);
}

void PySyncNeedSyncData::OnTransactToClientCallback() {
    physics::Body* body = Rigidbody();
    // Avatars, locked bodies and records not registered under their GUID stay kinematic.
    if (!isAttachOnAvatar && body && body->IsKinematic() && !isHandleLock && context_.Find(cubeId_) == this) {
        body->SetKinematic(false);
    }
}

void PySyncNeedSyncData::MoveWithSmoothing(Vector3 position, Quaternion rotation, bool setTrans) {
    if (!setTrans) return;
    if (physics::Body* body = Rigidbody()) {
        // The pose is taken in one step, without blending, and given to both body and node so that
        // the two agree.
        body->SetPosition(position);
        body->SetRotation(rotation);
        body->GetNode().SetPositionAndRotation(position, rotation);
    }
}

}  // namespace qv
