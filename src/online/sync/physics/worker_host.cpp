/*
 * Client packets are cached as they arrive and taken in at the next physics step, which then
 * handles acks, plays out the jitter buffers, places the avatars and sends states to the clients
 * whose map has arrived. Entering and leaving open and close a slot: its client data, its
 * connection in the context and its link change together, and the new slot table then goes to the
 * connected clients. Frames merely advance the render clock, from which the slots' timestamps are
 * taken. Slot 0 stands for the server itself and never holds a client.
 */
#include "online/sync/physics/worker_host.h"

#include "characters/avatar/avatar.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "net/room/player_mgr.h"
#include "net/stream/state/packet_serializer.h"
#include "online/sync/physics/need_sync_data.h"
#include "online/sync/physics/sync_context.h"

namespace qv {

PySyncDistributedWorkerHost::PySyncDistributedWorkerHost(PySyncContext& context, Sender sender)
    : PySyncDistributedWorker(context), send(std::move(sender)) {
    Context().Initialize(0);
}

// Returns -1 when no occupied slot has the id. The state must be tested too: a free slot keeps
// userId 0, so a lookup of 0 would otherwise match it.
int32_t PySyncDistributedWorkerHost::FindClientByUserId(uint64_t userId) const {
    for (int32_t slot = 1; slot < PySyncContants::MaxClients; ++slot) {
        if (clients_[slot].state != ClientState::Disconnected && clients_[slot].userId == userId) return slot;
    }
    return -1;
}

void PySyncDistributedWorkerHost::OnPlayerEnterRoom(int32_t uid, bool isReconnect) {
    // The slot is the uid, and the physics stream tells only 20 clients apart.
    if (uid < 1 || uid >= PySyncContants::MaxClients) return;
    LogService::Log("Starting connection to client  [{0}]", uid);
    // A player may enter while its old slot is still open. Closing that first drops the old
    // connection and the map-arrived mark, so the client gets no states until MapDataHasSendOver
    // is called for it again.
    if (clients_[uid].state != ClientState::Disconnected) DisconnectClient(uid, isReconnect);
    clients_[uid] = {.state = ClientState::Connected,
                     .userId = static_cast<uint64_t>(uid),
                     .timeConnectionStarted = renderTime_,
                     .timeLastPacketSent = renderTime_,
                     .timeLastPacketReceived = renderTime_};
    // Must come before the broadcast and the next step: a Connected slot is expected to have a
    // link, and the link has to be the very connection that the context now holds for this slot.
    Link(uid, Context().InitializeServerConnectionData(uid));
    BroadcastServerInfo();
}

void PySyncDistributedWorkerHost::OnPlayerLeaveRoom(int32_t uid) {
    if (const int32_t slot = FindClientByUserId(static_cast<uint64_t>(uid)); slot != -1) DisconnectClient(slot, false);
}

// Closes one slot and tells the remaining clients. With isReconnect the authority reset is
// skipped, since the same player is about to take the slot again.
void PySyncDistributedWorkerHost::DisconnectClient(int32_t slot, bool isReconnect) {
    LogService::Log(" left the game");
    if (!isReconnect) Context().ResetAuthorityForClientRigidBodies(slot);
    // Unlinked before the context destroys the connection, so that links_ never holds a pointer to
    // one that is gone.
    Unlink(slot);
    Context().DestoryServerConnectionData(slot);
    // Cleared before the broadcast: the table then shows the slot as free, and the leaving client
    // is not among the receivers.
    clients_[slot] = {};
    BroadcastServerInfo();
    // Without this the next player in the slot would be sent states before its own map had
    // arrived.
    mapHasSendOver_.erase(slot);
}

void PySyncDistributedWorkerHost::CheckForTimeouts() {
    for (int32_t slot = 1; slot < PySyncContants::MaxClients; ++slot) {
        const ClientData& client = clients_[slot];
        // Both limits are strict and measured on the render clock: a client last heard at 10 s is
        // closed once that clock has passed 10 s plus ConnectionTimeout, not when it equals it.
        const bool silent =
            client.state == ClientState::Connected && client.timeLastPacketReceived + ConnectionTimeout < renderTime_;
        const bool stuck =
            client.state == ClientState::Connecting && client.timeConnectionStarted + ConnectionTimeout < renderTime_;
        if (silent || stuck) DisconnectClient(slot, false);
    }
}

// Closes the slots without sending a slot table, unlike DisconnectClient, so the clients learn
// nothing from this call. Slots in any state end up free, but authority and links are undone just
// for the connected ones.
void PySyncDistributedWorkerHost::DisconnectAllClient() {
    for (int32_t slot = 1; slot < PySyncContants::MaxClients; ++slot) {
        if (clients_[slot].state == ClientState::Connected) {
            LogService::Log(" left the game");
            Context().ResetAuthorityForClientRigidBodies(slot);
            Unlink(slot);
            Context().DestoryServerConnectionData(slot);
        }
        clients_[slot] = {};
    }
    mapHasSendOver_.clear();
}

// Keeps the pointer and its bit in step, as ForEachLink finds slots by the bits alone. Slot 3 sets
// bit 3, value 8; with slot 1 also linked, linkedSlots_ is 2 + 8 = 10.
void PySyncDistributedWorkerHost::Link(int32_t slot, ConnectionData& connection) {
    links_[slot] = &connection;
    linkedSlots_ |= uint32_t{1} << slot;
}

void PySyncDistributedWorkerHost::Unlink(int32_t slot) {
    links_[slot] = nullptr;
    linkedSlots_ &= ~(uint32_t{1} << slot);
}

// Ignored for a player without a slot. Calling it twice does no harm, as the slots are kept in a
// set.
void PySyncDistributedWorkerHost::MapDataHasSendOver(int32_t uid) {
    if (const int32_t slot = FindClientByUserId(static_cast<uint64_t>(uid)); slot != -1) mapHasSendOver_.insert(slot);
}

void PySyncDistributedWorkerHost::OnProcessPacketsFromConnectedClientForCaching(int32_t uid, ByteView packet) {
    packetRecvCacheHost_.bytes.insert(packetRecvCacheHost_.bytes.end(), packet.begin(), packet.end());
    // The end is the size after appending. Packets of 10 and then 6 bytes give the ends 10 and 16,
    // from which the step cuts out bytes 0 to 9 and 10 to 15.
    packetRecvCacheHost_.ends.emplace_back(uid, packetRecvCacheHost_.bytes.size());
}

// Rebuilds the whole table from clients_ before the first send, so the receivers of one broadcast
// get the same bytes. Free slots, slot 0 among them, are written as not connected with id 0.
void PySyncDistributedWorkerHost::BroadcastServerInfo() {
    for (int32_t index = 0; index < PySyncContants::MaxClients; ++index) {
        const bool connected = clients_[index].state == ClientState::Connected;
        serverInfo_[index] = {.clientConnected = connected, .clientUserId = connected ? clients_[index].userId : 0};
    }
    // The writer returns a view that does not own its bytes, so they are copied to outlast
    // anything that the sends below may write.
    const Bytes packet = [&] {
        const ByteView written = WriteServerInfoPacket(serverInfo_);
        return Bytes(written.begin(), written.end());
    }();
    for (int32_t slot = 1; slot < PySyncContants::MaxClients; ++slot) {
        if (clients_[slot].state != ClientState::Connected) continue;
        send(static_cast<int32_t>(clients_[slot].userId), packet);
        clients_[slot].timeLastPacketSent = renderTime_;
    }
}

void PySyncDistributedWorkerHost::OnPhysicsStep() {
    PySyncContext& context = Context();
    // While the context is inactive the arrived packets stay in their cache, and the physics clock
    // and step number stand still.
    if (!context.IsActive()) return;
    // The cache swapped out for receiving is empty, since Done cleared it at the end of the
    // previous step.
    std::swap(packetsInHand_, packetRecvCacheHost_);
    {
        // The step's packets are done with however their handling ends: left in hand, they would come round again
        // two steps later, those already applied with the rest.
        struct Done {
            PacketCache& packets;
            ~Done() {
                packets.bytes.clear();
                packets.ends.clear();
            }
        } done{packetsInHand_};
        size_t start = 0;
        for (const auto& [uid, end] : packetsInHand_.ends) {
            OnProcessPacketsFromConnectedClient(uid, ByteView(packetsInHand_.bytes).subspan(start, end - start));
            start = end;
        }
    }
    // A slot has a link exactly while it is connected.
    ForEachLink([&](int32_t, ConnectionData& connection) { ProcessAcksForConnection(connection); });
    ForEachLink([&](int32_t slot, ConnectionData& connection) {
        if (enableJitterBuffer) ProcessStateUpdateFromJitterBuffer(connection, slot, 0, true);
        UpdateJitterBuffer(connection);
    });
    // Comes after the new states are taken in and before sending, so the packets below carry the
    // avatars as placed in this step.
    PlayOutAvatars(kPhysicsStep);
    // The step number rises at the end, so step 0 already sends. With simulation disabled nothing
    // is sent, yet packets are still taken in and the clocks run on.
    if (frameNumber_ % PySyncContants::PhysicsSyncFrameRateCap == 0 &&
        QVAppService::sharedInstance().PhysicsSimulationEnabled) {
        SendPacketsToConnectedClients();
    }
    physicsTime_ += kPhysicsStep;
    ++frameNumber_;
}

void PySyncDistributedWorkerHost::OnProcessPacketsFromConnectedClient(int32_t uid, ByteView packet) {
    // Looked up when the packet is handled, not when it arrived: what a player sent just before
    // its slot closed is dropped here.
    const int32_t slot = FindClientByUserId(static_cast<uint64_t>(uid));
    if (slot == -1 || clients_[slot].state != ClientState::Connected || PacketTypeOf(packet) == -1) return;
    ConnectionData* connection = links_[slot];
    if (connection && PacketTypeOf(packet) == static_cast<int>(PacketSerializer::PacketType::StateUpdate)) {
        if (enableJitterBuffer) {
            AddStateUpdatePacketToJitterBuffer(*connection, packet);
        } else {
            ProcessStateUpdatePacket(*connection, packet, slot, 0);
        }
    }
    // Any packet with a recognised type counts as a sign of life, not just state updates.
    clients_[slot].timeLastPacketReceived = renderTime_;
}

void PySyncDistributedWorkerHost::SendPacketsToConnectedClients() {
    // Gathered, rounded and written once for every packet of the step.
    const std::vector<std::pair<SyncOwner, PacketSerializer::AvatarBits>> avatars = PlayerAvatars();
    // In a step without avatars the clients still get a packet, with an empty avatar list.
    for (const int32_t slot : mapHasSendOver_) {
        ConnectionData* connection = links_[slot];
        if (!connection) continue;
        send(static_cast<int32_t>(clients_[slot].userId),
             GenerateStateUpdatePacket(*connection, slot, AvatarsFor(slot, avatars)));
        clients_[slot].timeLastPacketSent = renderTime_;
    }
}

std::vector<std::pair<SyncOwner, PacketSerializer::AvatarBits>> PySyncDistributedWorkerHost::PlayerAvatars() const {
    std::vector<std::pair<SyncOwner, PacketSerializer::AvatarBits>> avatars;
    if (frameNumber_ % PySyncContants::AvatarsSyncFrameRateCap != 0) return avatars;
    // A client is never sent what it simulates, so with one client to send to, its own avatar is rounded for nobody.
    int receivers = 0;
    SyncOwner receiver = SyncOwner::Server();
    // The value of receiver matters just when one slot is counted. If slots 2 and 5 both receive,
    // the avatar simulated by 2 is needed for 5 and the reverse, so none can be left out here and
    // AvatarsFor does the choosing.
    for (const int32_t slot : mapHasSendOver_) {
        if (links_[slot]) {
            ++receivers;
            receiver = SyncOwner::OfClientIndex(slot);
        }
    }
    if (receivers == 0) return avatars;
    // The room's players in the order of their uids: a room mostly has far fewer than the uids that the stream tells
    // apart.
    std::array<const Player*, PySyncContants::MaxClients> byUid{};
    for (const auto& [uid, player] : PlayerMgr::GetPlayers()) {
        if (uid >= 1 && uid < PySyncContants::MaxClients) byUid[uid] = &player;
    }
    for (int32_t uid = 1; uid < PySyncContants::MaxClients; ++uid) {
        const Player* player = byUid[uid];
        // A player whose entity has no record, no object or an object that is not an avatar is
        // left out of this step's packets.
        const PySyncNeedSyncData* record = player ? Context().Find(player->EntityGuid) : nullptr;
        const QVSceneInfo* object = record ? record->Object() : nullptr;
        const auto* avatar = object ? object->As<QVAvatar>() : nullptr;
        if (avatar && (receivers > 1 || record->GetSyncOwner() != receiver)) {
            avatars.emplace_back(
                record->GetSyncOwner(),
                PacketSerializer::AvatarBits(AvatarState::Quantize(PySyncContext::GetPlayerState(uid, *avatar))));
        }
    }
    return avatars;
}

std::vector<PacketSerializer::AvatarBits> PySyncDistributedWorkerHost::AvatarsFor(
    int32_t slot, std::span<const std::pair<SyncOwner, PacketSerializer::AvatarBits>> avatars) {
    std::vector<PacketSerializer::AvatarBits> chosen;
    chosen.reserve(avatars.size());
    // A client simulates its own avatar and never gets it back.
    for (const auto& [owner, avatar] : avatars) {
        // Compares who simulates the avatar, not whose uid it bears, so the result follows the
        // record's current sync owner.
        if (owner != SyncOwner::OfClientIndex(slot)) chosen.push_back(avatar);
    }
    return chosen;
}

void PySyncDistributedWorkerHost::OnFrame(float deltaTime) {
    renderTime_ += deltaTime;
}

// The poses are placed at the present playout clock and the clock moves afterwards, ready for the
// next step. The guest advances first, because it wants the pose at the end of its frame.
void PySyncDistributedWorkerHost::PlayOutAvatars(double deltaTime) {
    // Interpolated already, and placed as they are (see the guest).
    ForEachLink(
        [this](int32_t slot, ConnectionData& connection) { ApplyInterpolatedAvatars(connection, slot, 0, false); });
    Context().AvatarSmoothingBlend(static_cast<float>(deltaTime));
    ForEachLink([&](int32_t, ConnectionData& connection) { connection.jitterBuffer.AdvanceTime(deltaTime); });
}

}  // namespace qv
