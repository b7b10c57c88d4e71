#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "online/sync/physics/distributed_worker.h"
#include "online/sync/physics/sync_context.h"
#include "world/joints/ownership/body_authority.h"

namespace qv {

/// The room server's physics-sync worker: a slot per player, numbered by uid, that takes the client's state packets
/// and sends it, 16 times a second once its map has arrived, the bodies that matter most to it and the other avatars.
class PySyncDistributedWorkerHost final : public PySyncDistributedWorker {
public:
    /// Sends a packet to the player of that uid.
    using Sender = std::function<void(int32_t uid, ByteView packet)>;

    enum class ClientState : int32_t { Disconnected = 0, Connecting = 1, Connected = 2 };

    PySyncDistributedWorkerHost(PySyncContext& context, Sender sender);

    void OnPlayerEnterRoom(int32_t uid, bool isReconnect);
    void OnPlayerLeaveRoom(int32_t uid);
    /// The player has all the map's entities, and may be sent states.
    void MapDataHasSendOver(int32_t uid);
    /// `uid` is the player of the connection on which the packet came, never what the packet claims.
    void OnProcessPacketsFromConnectedClientForCaching(int32_t uid, ByteView packet);
    void DisconnectAllClient();

    ClientState StateOf(int32_t slot) const { return clients_.at(slot).state; }

    /// Closes each slot whose client has been silent, or has been connecting, for longer than ConnectionTimeout. The
    /// step does not call it: a slot stays open until its player leaves the room.
    void CheckForTimeouts();
    /// Never: the room server's worker has nothing to finish before it stops.
    bool ReadyToShutdown() const { return readyToShutdown_; }

    /// Where the packets go: the room's connections, unless a test listens in between.
    Sender send;

    void OnFrame(float deltaTime) override;
    void OnPhysicsStep() override;

private:
    struct ClientData {
        ClientState state = ClientState::Disconnected;
        uint64_t userId = 0;
        double timeConnectionStarted = 0;
        double timeLastPacketSent = 0;
        double timeLastPacketReceived = 0;
    };
    /// The state packets of a step, back to back, each with the uid of its connection and where it ends. Cleared, a
    /// cache keeps its room for the packets of the steps to come.
    struct PacketCache {
        Bytes bytes;
        std::vector<std::pair<int32_t, size_t>> ends;
    };

    int32_t FindClientByUserId(uint64_t userId) const;
    void DisconnectClient(int32_t slot, bool isReconnect);
    void BroadcastServerInfo();
    void OnProcessPacketsFromConnectedClient(int32_t uid, ByteView packet);
    void SendPacketsToConnectedClients();
    /// The avatars of the players, each with who simulates it, written for this step's packets; none in a step whose
    /// packets carry no avatars.
    std::vector<std::pair<SyncOwner, PacketSerializer::AvatarBits>> PlayerAvatars() const;
    /// Those of `avatars` that the client of `slot` is sent: all but what it simulates.
    static std::vector<PacketSerializer::AvatarBits> AvatarsFor(
        int32_t slot, std::span<const std::pair<SyncOwner, PacketSerializer::AvatarBits>> avatars);
    /// Moves the clients' avatars to where their poses say at the playout clock, and advances the clock. The room
    /// server does this every physics step rather than every frame: it runs fewer frames than steps, and a pose that
    /// it sends must be where the avatar was at the step under whose number it goes.
    void PlayOutAvatars(double deltaTime);

    /// Calls `visit(slot, connection)` for each slot with a link, in the order of the slots. A link dropped on the way
    /// is passed over.
    template <class Visit>
    void ForEachLink(Visit&& visit) {
        for (uint32_t rest = linkedSlots_; rest != 0; rest &= rest - 1) {
            const auto slot = static_cast<int32_t>(std::countr_zero(rest));
            ConnectionData* connection = links_[slot];
            assert(connection == Context().GetServerConnectionData(slot) && "a link that its context has not");
            if (connection) visit(slot, *connection);
        }
    }
    void Link(int32_t slot, ConnectionData& connection);
    void Unlink(int32_t slot);

    std::array<ClientData, PySyncContants::MaxClients> clients_{};
    /// Each connected slot's link, which its context owns, and a bit for each of them: every physics step walks the
    /// links several times, and mostly one or two of the slots have one.
    std::array<ConnectionData*, PySyncContants::MaxClients> links_{};
    uint32_t linkedSlots_ = 0;
    static_assert(PySyncContants::MaxClients <= 32);
    std::set<int32_t> mapHasSendOver_;
    PacketCache packetRecvCacheHost_;
    bool readyToShutdown_ = false;
    /// The packets being taken in; what arrives meanwhile waits in the other cache for the next step.
    PacketCache packetsInHand_;
};

}  // namespace qv
