#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "online/sync/physics/distributed_worker.h"

namespace qv {

/// A client's physics-sync worker. Once the room server's slot table lists its player, it plays the server's state
/// packets and sends, 16 times a second, the bodies that it simulates and its own avatar.
class PySyncDistributedWorkerGuest final : public PySyncDistributedWorker {
public:
    using Sender = std::function<void(ByteView packet)>;

    enum class GuestState : int32_t {
        LoggingIn = 0,
        Matchmaking = 1,
        Connecting = 2,
        Connected = 3,
        Disconnected = 4,
        WaitingForRetry = 5,
    };

    PySyncDistributedWorkerGuest(PySyncContext& context, Sender sender);

    /// The room connection is up: wait for a slot table that lists `userId`.
    void StartConnectionToServer();
    void DisconnectFromServer();
    /// Forgets the synchronised bodies, after leaving a room.
    void OnPlayerLeaveRoom();
    void OnProcessPacketsFromServerForCaching(ByteView packet);
    bool IsConnectedToServer() const { return state_ == GuestState::Connected; }
    GuestState State() const { return state_; }
    int32_t ClientIndex() const { return clientIndex_; }
    /// Whether the guest was ever connected.
    bool SuccessfullyConnected() const { return successfullyConnected_; }
    /// The player's uid, which the enter-room answer gives.
    void OnPlayerEnterRoom(uint64_t uId) { userId = uId; }
    /// Disconnects, and unless the guest was ever connected, waits RetryTime to try again. Nothing calls it, and no
    /// step leaves the wait: a room connection that succeeds starts connecting afresh.
    void RetryUntilConnectedToServer();

    /// Seconds to wait before trying again.
    static constexpr double RetryTime = 0;

    /// The local player's uid in the room.
    uint64_t userId = 0;

    /// Where the packets go: the room's connections, unless a test listens in between.
    Sender send;

    void OnFrame(float deltaTime) override;
    void OnPhysicsStep() override;

private:
    void OnProcessPacketsFromServer(ByteView packet);
    void ProcessServerInfoPacket(ByteView packet);
    void ConnectToServer(int32_t clientIndex);
    /// The local player's avatars as the state packet carries them.
    std::vector<AvatarStateQuantized> GetAllOwnerPlayerState() const;

    GuestState state_ = GuestState::LoggingIn;
    int32_t clientIndex_ = -1;
    bool successfullyConnected_ = false;
    double timeLastPacketReceived_ = 0;

    std::vector<Bytes> packetRecvCache_;
};

}  // namespace qv
