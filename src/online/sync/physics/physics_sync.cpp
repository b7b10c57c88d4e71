/*
 * Holds the physics synchronisation of the process in one object and wires it to the rest of the
 * program. A worker runs over a context for its world, and each synchronised object has a record,
 * keyed by world and GUID, to which the object also keeps a raw pointer. Attaching an object needs
 * its world's context, so the host, guest or loopback has to be started first. ConnectPhysicsSync
 * does the wiring: fixed steps and frames drive the workers, while room events feed them players
 * and packets.
 */
#include "online/sync/physics/physics_sync.h"

#include <algorithm>
#include <array>
#include <random>

#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_hooks.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/owner.h"
#include "core/runtime/game_services.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/scene/frame_loop.h"
#include "engine/tasks/clock.h"
#include "net/stream/state/sync_constants.h"
#include "online/sync/client/client_network_service.h"
#include "online/sync/client/client_room_hooks.h"
#include "online/sync/physics/need_sync_data.h"
#include "online/sync/physics/sync_context.h"
#include "online/sync/physics/worker_guest.h"
#include "online/sync/physics/worker_host.h"
#include "online/sync/physics/worker_innerloop.h"
#include "online/sync/server/physic_network_service.h"
#include "online/sync/server/room_server_hooks.h"
#include "world/joints/ownership/network_owner.h"
#include "world/parts/scene_primitive.h"

namespace qv {

PhysicsSync::PhysicsSync() = default;

// Constructor and destructor are defined here because the header merely forward-declares the types
// behind its unique_ptr members, and destroying those needs the complete types.
PhysicsSync::~PhysicsSync() = default;

PhysicsSync& PhysicsSync::Get() {
    static PhysicsSync sync;
    return sync;
}

PySyncDistributedWorkerHost& PhysicsSync::StartHost() {
    // The loopback uses the same two context fields as a real host and guest, so it has to go
    // entirely before a context is made in its place.
    if (loopback_) Reset();
    if (!host_) {
        hostContext_ = std::make_unique<PySyncContext>(SERVER_OWNER);
        // The worker hands over the uid first and the packet second, while the network service
        // takes them the other way round.
        host_ = std::make_unique<PySyncDistributedWorkerHost>(*hostContext_, [](int32_t uid, ByteView packet) {
            PhysicNetworkService::Singleton().SendPhysSyncMsg(packet, uid);
        });
    }
    return *host_;
}

PySyncDistributedWorkerGuest& PhysicsSync::Guest() {
    if (loopback_) Reset();
    if (!guest_) {
        guestContext_ = std::make_unique<PySyncContext>(CLIENT_OWNER);
        // Until the room server's slot table gives it an index, the guest neither sends nor applies.
        guestContext_->Deactivate();
        guest_ = std::make_unique<PySyncDistributedWorkerGuest>(
            *guestContext_, [](ByteView packet) { ClientNetworkService::Singleton().SendPhysSyncMsg(packet); });
    }
    return *guest_;
}

PySyncDistributedWorkerInnerloop* PhysicsSync::StartLoopback() {
    // A running host or guest holds a reference to its context, which the assignments below would
    // destroy and replace.
    if (host_ || guest_) return nullptr;
    if (!loopback_) {
        hostContext_ = std::make_unique<PySyncContext>(SERVER_OWNER);
        guestContext_ = std::make_unique<PySyncContext>(CLIENT_OWNER);
        loopback_ =
            std::make_unique<PySyncDistributedWorkerInnerloop>(*hostContext_, *guestContext_, std::random_device()());
        loopback_->Start();
        // Slot 1 is entry 0 of the host context's connection list. PySyncContext::Initialize
        // empties that list, so a call to it after this line would lose the connection.
        hostContext_->InitializeServerConnectionData(1);
    }
    return loopback_.get();
}

PySyncContext* PhysicsSync::ContextOf(int32_t owner) const {
    // An owner that is neither world gives null, just like a world whose context has not been
    // made.
    return owner == SERVER_OWNER ? hostContext_.get() : owner == CLIENT_OWNER ? guestContext_.get() : nullptr;
}

PySyncNeedSyncData* PhysicsSync::RecordOf(const QVSceneInfo& object) const {
    // The owner is part of the key because the same GUID can stand for an object in both worlds.
    // This looks up the object's own record, without going through a welded assembly.
    const auto found = records_.find({object.owner, object.GetGuid()});
    return found == records_.end() ? nullptr : found->second.get();
}

void PhysicsSync::DropRecords() {
    for (const auto& [key, record] : records_) {
        // Objects are unlinked before the records are freed, or they would keep dangling pointers.
        // A record whose object is gone returns null here.
        if (QVSceneInfo* object = record->Object()) object->SetSyncNetComponent(nullptr);
    }
    records_.clear();
}

void PhysicsSync::Reset() {
    // The order matters: records are registered with the contexts, and workers hold references to
    // them, so the contexts go last.
    DropRecords();
    loopback_.reset();
    host_.reset();
    guest_.reset();
    hostContext_.reset();
    guestContext_.reset();
}

void PhysicsSync::Attach(QVSceneInfo& object, Component* rigidBody) {
    Attach(object, rigidBody, false);
    // There is no record to find when the object's world has no context.
    if (PySyncNeedSyncData* record = RecordOf(object)) record->AddListeners(nullptr);
}

void PhysicsSync::Attach(QVSceneInfo& object, Component* rigidBody, bool isAttachOnAvatar) {
    PySyncContext* context = ContextOf(object.owner);
    // An object that already has a record keeps it, and the new arguments are ignored.
    if (!context || RecordOf(object)) return;
    // The cast yields null for a null component or one that is not a body, and the record is made
    // all the same.
    auto record = std::make_unique<PySyncNeedSyncData>(*context, object, dynamic_cast<physics::Body*>(rigidBody),
                                                       isAttachOnAvatar);
    // The raw pointer stays valid after the move below, which passes on ownership without moving
    // the record itself.
    object.SetSyncNetComponent(record.get());
    records_[{object.owner, object.GetGuid()}] = std::move(record);
}

void PhysicsSync::Detach(QVSceneInfo& object) {
    const auto found = records_.find({object.owner, object.GetGuid()});
    if (found == records_.end()) return;
    // Unlinked first, since the erase destroys the record that the object points to.
    object.SetSyncNetComponent(nullptr);
    records_.erase(found);
}

void PhysicsSync::NoteInteraction(QVSceneInfo& object) {
    // A welded part's body is its assembly's.
    if (PySyncNeedSyncData* record = object.GetSyncNetComponent(true)) {
        // The stamp counts in the steps of the record's own context, so values from the two worlds
        // are not on one clock. An inactive context's count stands still.
        record->SetLastPlayerInteractionFrame(static_cast<int64_t>(record->Context().GetSimulationFrame()));
    }
}

const Component* PhysicsSync::TouchingCollider(const QVSceneInfo& object) const {
    const PySyncNeedSyncData* record = RecordOf(object);
    return record ? record->TouchingSphere() : nullptr;
}

void PhysicsSync::OnShapeChanging(QVSceneInfo& part) {
    if (PySyncNeedSyncData* record = part.GetSyncNetComponent(true)) record->DestoryObjFromHeap();
}

void PhysicsSync::OnPlacedDirectly(QVSceneInfo& avatar) {
    // A script may place every avatar in every step: the avatar's own link to its record saves a search of them all.
    if (PySyncNeedSyncData* record = avatar.GetSyncNetComponent(false)) {
        // Marks the record as waiting from the current simulation frame and switches its smoothing
        // off.
        record->Context().UpdateWaitForFrame(*record);
    }
}

BodyAuthority* PhysicsSync::AuthorityOf(const QVSceneInfo& object) const {
    return object.GetSyncNetComponent(true);
}

int32_t PhysicsSync::GetNetworkOwner(const QVSceneInfo& object) const {
    const PySyncNeedSyncData* record = object.GetSyncNetComponent(true);
    return record ? record->GetAuthorityClientIndex() : kNoNetworkOwner;
}

void PhysicsSync::SetNetworkOwner(QVSceneInfo& object, int32_t playerId) {
    PhysicsHelper::SetNetworkOwner(&object, playerId, false, true);
}

int32_t PhysicsSync::LocalPlayerId() const {
    return QVGameMainPlayerService::sharedInstance().PlayerId;
}

void PhysicsSync::JoinAvatar(QVAvatar& avatar) {
    const bool isPlayer = avatar.PlayerCharacter.IsPlayer();
    // Calls the private overload, which adds no listeners, so that the avatar's own touch
    // component can be given to them below instead of null.
    Attach(avatar, avatar.Rigidbody(), isPlayer);
    PySyncNeedSyncData* record = RecordOf(avatar);
    if (!record) return;
    record->AddListeners(avatar.AuthTouch());
    const int32_t uid = avatar.PlayerCharacter.PlayerUid();
    if (avatar.IsServerEntity()) {
        // In the server world every avatar gets an owner here: a player with uid 7 gets 7, a
        // non-player 0. In the client world just the local player's avatar claims its uid, and the
        // others are left as their records have them.
        record->SetOwnerToLocalPlayer(isPlayer ? uid : 0);
    } else if (avatar.IsLocalPlayer()) {
        record->SetOwnerToLocalPlayer(uid);
    }
}

void ConnectPhysicsSync() {
    // Keeps the connections alive for the rest of the process, and by being non-empty marks the
    // wiring as done, so a second call connects nothing twice.
    static std::vector<Subscription> subscriptions;
    if (!subscriptions.empty()) return;
    PhysicsSync& sync = PhysicsSync::Get();
    ObjectHooks::Get().physicsSync = &sync;
    AvatarHooks& avatars = AvatarHooks::Get();
    avatars.joinPhysicsSync = [](QVAvatar& avatar) { PhysicsSync::Get().JoinAvatar(avatar); };
    avatars.takeAuthorityOfPart = [](QVScenePrimitive& part) {
        PySyncNeedSyncData* record = part.GetSyncNetComponent(true);
        if (record) record->TranstingAutoAuthorityToLocalPlayer();
    };
    avatars.isNetworkOwnershipAuto = [](const QVSceneInfo& object) {
        return PhysicsHelper::GetNetworkOwnershipAuto(&object);
    };
    avatars.holdBackTrackChange = [](QVAnimation& animation, QVAvatar& avatar) {
        if (avatar.IsDestroyed() || !avatar.PlayerCharacter.IsPlayer()) return false;
        PySyncNeedSyncData* record = avatar.GetSyncNetComponent(true);
        // Queueing comes last in the condition because it has a side effect: a change is held back
        // just when the avatar's own player has authority over it. At simulation frame 100 the
        // server world plays it in step 106 and the client world in step 111. False means that
        // nothing was queued.
        return record && record->GetAuthorityClientIndex() == avatar.PlayerCharacter.PlayerUid() &&
               record->Context().AddWaitAnimation(animation);
    };

    // Both workers are taken before either runs, as a step may start or drop one. Every step and frame asks, so
    // nothing is allocated for it.
    const auto forEachWorker = [](auto&& run) {
        const std::array<PySyncDistributedWorker*, 2> running{PhysicsSync::Get().Host(),
                                                              PhysicsSync::Get().FindGuest()};
        for (PySyncDistributedWorker* worker : running) {
            if (worker) run(*worker);
        }
    };
    subscriptions.push_back(FrameLoop::On(Phase::FixedStep).Connect([forEachWorker] {
        forEachWorker([](PySyncDistributedWorker& worker) {
            // The context goes first: it plays the animations that are due and advances the
            // simulation frame, so going from 100 to 101 its worker already sees 101. An inactive
            // context does not advance, yet its worker is still called.
            worker.Context().OnPhysicsStep();
            worker.OnPhysicsStep();
        });
        if (PySyncDistributedWorkerInnerloop* loopback = PhysicsSync::Get().Loopback()) {
            // The loopback is one worker over two contexts, so both are advanced before it runs.
            // It cannot coexist with a host or guest, whose start resets it.
            for (const int32_t index : {0, 1}) loopback->GetContext(index)->OnPhysicsStep();
            loopback->OnPhysicsStep();
        }
    }));
    subscriptions.push_back(FrameLoop::On(Phase::Update).Connect([forEachWorker] {
        forEachWorker([](PySyncDistributedWorker& worker) {
            worker.Context().OnRenderFrame();
            worker.OnFrame(static_cast<float>(Clock::DeltaTime()));
        });
        if (PySyncDistributedWorkerInnerloop* loopback = PhysicsSync::Get().Loopback()) {
            for (const int32_t index : {0, 1}) loopback->GetContext(index)->OnRenderFrame();
            loopback->OnFrame(static_cast<float>(Clock::DeltaTime()));
        }
    }));
    subscriptions.push_back(FrameLoop::Resetting().Connect([] { PhysicsSync::Get().Reset(); }));
    // Clearing the worlds drops the records alone. Workers and contexts stay, so a room connection
    // outlives its objects, whereas the reset above ends everything.
    subscriptions.push_back(ObjectHooks::Get().worldsCleared.Connect([] { PhysicsSync::Get().DropRecords(); }));

    RoomServerHooks& server = RoomServerHooks::Get();
    // Wraps an action so that the host is looked up at each event. Without a host the event is
    // ignored, and a host made after a Reset is found without connecting again. The action is
    // captured by value because it outlives this function.
    const auto host = [](auto action) {
        return [action](auto... arguments) {
            if (PySyncDistributedWorkerHost* host = PhysicsSync::Get().Host()) action(*host, arguments...);
        };
    };
    subscriptions.push_back(server.playerEntered.Connect(
        host([](PySyncDistributedWorkerHost& worker, int32_t uid) { worker.OnPlayerEnterRoom(uid, false); })));
    subscriptions.push_back(server.mapDelivered.Connect(
        host([](PySyncDistributedWorkerHost& worker, int32_t uid) { worker.MapDataHasSendOver(uid); })));
    subscriptions.push_back(
        server.physicsPacket.Connect(host([](PySyncDistributedWorkerHost& worker, int32_t uid, ByteView packet) {
            worker.OnProcessPacketsFromConnectedClientForCaching(uid, packet);
        })));
    subscriptions.push_back(server.playerLeft.Connect(
        host([](PySyncDistributedWorkerHost& worker, int32_t uid) { worker.OnPlayerLeaveRoom(uid); })));

    ClientRoomHooks& client = ClientRoomHooks::Get();
    // The client handlers call Guest(), which makes the guest if there is none and ends a running
    // loopback. This differs from the server's events, which do not create a host.
    subscriptions.push_back(client.connected.Connect([] { PhysicsSync::Get().Guest().StartConnectionToServer(); }));
    subscriptions.push_back(
        client.entered.Connect([](int32_t uid) { PhysicsSync::Get().Guest().userId = static_cast<uint64_t>(uid); }));
    subscriptions.push_back(client.physicsPacket.Connect(
        [](ByteView packet) { PhysicsSync::Get().Guest().OnProcessPacketsFromServerForCaching(packet); }));
    subscriptions.push_back(client.disconnected.Connect([] {
        // FindGuest is used here so that a disconnection does not create a guest just to
        // disconnect it.
        if (PySyncDistributedWorkerGuest* guest = PhysicsSync::Get().FindGuest()) guest->DisconnectFromServer();
    }));
}

}  // namespace qv
