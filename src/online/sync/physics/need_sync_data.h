#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/scene/handle.h"
#include "world/joints/ownership/body_authority.h"

namespace qv {

class PySyncContext;
class PySyncTouching;
class QVSceneInfo;
namespace physics {
class Body;
class ContactListener;
class SphereCollider;
}  // namespace physics

/// Who simulates one synchronised body (a part, a welded assembly or an avatar), and how far that has been agreed.
/// Its authority index is 0 for the room server and uid + 1 for a player; SyncOwner converts.
class PySyncNeedSyncData final : public BodyAuthority {
public:
    /// Registers the body with the context of its world.
    PySyncNeedSyncData(PySyncContext& context, QVSceneInfo& object, physics::Body* body, bool isAttachOnAvatar);
    ~PySyncNeedSyncData();
    PySyncNeedSyncData(const PySyncNeedSyncData&) = delete;
    PySyncNeedSyncData& operator=(const PySyncNeedSyncData&) = delete;

    QVSceneInfo* Object() const override;
    physics::Body* Rigidbody() const;
    PySyncContext& Context() const { return context_; }

    int32_t GetCubeId() const { return cubeId_; }
    int32_t GetAuthorityIndex() const override { return authorityIndex_; }
    /// Tells the object when the index changes.
    void SetAuthorityIndex(int32_t index);
    bool IsAuthorityManual() const override { return authorityManual_; }
    void SetAuthorityManual(bool manual);
    void ClearAuthorityManual() override { SetAuthorityManual(false); }
    uint16_t GetAuthoritySequence() const { return authoritySequence_; }
    void SetAuthoritySequence(uint16_t sequence) { authoritySequence_ = sequence; }
    void IncreaseAuthoritySequence() override { ++authoritySequence_; }
    void ResetAuthoritySequence() { authoritySequence_ = 0; }
    uint16_t GetOwnershipSequence() const { return ownershipSequence_; }
    void SetOwnershipSequence(uint16_t sequence) { ownershipSequence_ = sequence; }
    void IncreaseOwnershipSequence() { ++ownershipSequence_; }
    bool IsPendingCommit() const { return pendingCommit_; }
    /// A claim of this side on a body of the room server, which the send filter lets out until the server answers.
    void SetPendingCommit();
    void ClearPendingCommit();
    bool IsConfirmed() const { return confirmed_; }
    void SetConfirmed() { confirmed_ = true; }
    void ClearConfirmed() { confirmed_ = false; }
    /// The slot of the client that holds the body in hand, or -1. A held body is never sent.
    int32_t GetHoldClientIndex() const { return holdClientIndex_; }
    bool IsHeldByPlayer() const { return holdClientIndex_ != -1; }
    void AttachOwnerToLocalPlayer(int32_t clientIndex);
    void DetachOwnerFromLocalPlayer() { AttachOwnerToLocalPlayer(-1); }
    int64_t GetLastPlayerInteractionFrame() const { return lastPlayerInteractionFrame_; }
    void SetLastPlayerInteractionFrame(int64_t frame) { lastPlayerInteractionFrame_ = frame; }
    /// Neither manual nor simulated by this side already.
    bool CanChangeAuthority() const;

    void SetOwnerToLocalPlayer(int32_t uid) override;
    void TranstingAutoAuthority(int32_t authorityIndex) override;
    /// The room server's automatic hand-over, which leaves manual bodies alone.
    void TakeAutoAuthorityForceToRemotePlayer(int32_t authorityIndex);
    /// A client takes the body over for its own player, unless it is manual or the client's already.
    void TranstingAutoAuthorityToLocalPlayer();
    /// A kinematic body that this side now simulates becomes dynamic.
    void OnTransactToClientCallback();
    /// With `setTrans`, the body and its object take that pose; otherwise nothing changes.
    void MoveWithSmoothing(Vector3 position, Quaternion rotation, bool setTrans);

    /// The body is a player avatar's own one.
    const bool isAttachOnAvatar;
    /// Received states are not applied, and taking the body over does not make it dynamic.
    bool isHandleLock = false;
    /// On the room server: the number of the pile of touching bodies that this one is in, or -1.
    int32_t HeapIndex = -1;
    /// On the room server: the plain bodies that this one touches now.
    std::set<int32_t> touchBodys;

    /// Listens to the body's collisions, and for a player's avatar keeps the reach of its touching sphere, until the
    /// record goes.
    void AddListeners(physics::SphereCollider* touchingSphere);
    /// The avatar's touching sphere, or null.
    const physics::SphereCollider* TouchingSphere() const;
    /// The avatar's reach, or null.
    PySyncTouching* Reach() const { return touch_.get(); }
    /// Takes the body out of its pile.
    void LeaveHeap();
    /// Takes the body out of its pile, and out of what it touches.
    void DestoryObjFromHeap();

private:
    friend class PySyncContext;

    void TranstingAutoAuthorityInternal(int32_t authorityIndex);

    PySyncContext& context_;
    /// Its slot in the context, while it is registered there.
    uint32_t slot_ = 0;
    const int32_t cubeId_;
    const int32_t owner_;
    Handle<physics::Body> rigidbody_;
    Handle<physics::ContactListener> heapCb_;
    std::unique_ptr<PySyncTouching> touch_;
    int32_t authorityIndex_ = 0;
    uint16_t authoritySequence_ = 0;
    uint16_t ownershipSequence_ = 0;
    bool authorityManual_ = false;
    bool pendingCommit_ = false;
    bool confirmed_ = false;
    int32_t holdClientIndex_ = -1;
    int64_t lastPlayerInteractionFrame_ = -100'000;
    /// The object that the GUID table gave, and the table's count of changes then: several looks a step ask for it,
    /// and the slot of a GUID in the table is seldom in the cache.
    mutable QVSceneInfo* object_ = nullptr;
    mutable std::optional<uint64_t> objectFoundAt_;
};

}  // namespace qv
