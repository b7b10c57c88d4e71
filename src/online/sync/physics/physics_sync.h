#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "core/object_model/placed/physics_sync_host.h"

namespace qv {

class PySyncContext;
class PySyncDistributedWorkerGuest;
class PySyncDistributedWorkerHost;
class PySyncDistributedWorkerInnerloop;
class PySyncNeedSyncData;
class QVAvatar;

/// The physics synchronisation of the process: the room server's host in the server world, a client's guest in the
/// client world, and the sync data of their bodies. ConnectPhysicsSync puts it behind ObjectHooks::physicsSync.
class PhysicsSync final : public PhysicsSyncHost {
public:
    static PhysicsSync& Get();

    /// Makes the room server's context and worker, once.
    PySyncDistributedWorkerHost& StartHost();
    /// The client's guest, made the first time that the room connection is up.
    PySyncDistributedWorkerGuest& Guest();
    /// Runs both ends of the sync in this process over a simulated network: the server world's context as the host
    /// and the client world's as its guest at index 1. Null while a room's host or guest runs, which it leaves alone;
    /// a host or guest started later ends it, with its bodies' sync data.
    PySyncDistributedWorkerInnerloop* StartLoopback();
    /// Null until started.
    PySyncDistributedWorkerInnerloop* Loopback() const { return loopback_.get(); }
    /// Null until started.
    PySyncDistributedWorkerHost* Host() const { return host_.get(); }
    PySyncDistributedWorkerGuest* FindGuest() const { return guest_.get(); }
    /// The context of that world, or null.
    PySyncContext* ContextOf(int32_t owner) const;
    PySyncNeedSyncData* RecordOf(const QVSceneInfo& object) const;

    /// A player's avatar joins the sync, owned by its player, or by the server for a non-player's one.
    void JoinAvatar(QVAvatar& avatar);

    /// Drops the workers, the contexts and all sync data.
    void Reset();
    /// Drops the sync data of every body.
    void DropRecords();

    void Attach(QVSceneInfo& object, Component* rigidBody) override;
    void Detach(QVSceneInfo& object) override;
    void NoteInteraction(QVSceneInfo& object) override;
    const Component* TouchingCollider(const QVSceneInfo& object) const override;
    void OnShapeChanging(QVSceneInfo& part) override;
    void OnPlacedDirectly(QVSceneInfo& avatar) override;
    BodyAuthority* AuthorityOf(const QVSceneInfo& object) const override;
    int32_t GetNetworkOwner(const QVSceneInfo& object) const override;
    void SetNetworkOwner(QVSceneInfo& object, int32_t playerId) override;
    int32_t LocalPlayerId() const override;

private:
    PhysicsSync();
    ~PhysicsSync() override;

    void Attach(QVSceneInfo& object, Component* rigidBody, bool isAttachOnAvatar);

    std::unique_ptr<PySyncContext> hostContext_;
    std::unique_ptr<PySyncContext> guestContext_;
    std::unique_ptr<PySyncDistributedWorkerHost> host_;
    std::unique_ptr<PySyncDistributedWorkerGuest> guest_;
    std::unique_ptr<PySyncDistributedWorkerInnerloop> loopback_;
    /// By world and GUID. Declared last, so that it goes before the contexts that it is registered with.
    std::map<std::pair<int32_t, int32_t>, std::unique_ptr<PySyncNeedSyncData>> records_;
};

/// Sets ObjectHooks::physicsSync and the avatars' hooks, and drives the workers from the frame loop and the room's
/// connections. May be called again.
void ConnectPhysicsSync();

}  // namespace qv
