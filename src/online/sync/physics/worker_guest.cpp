#include "online/sync/physics/worker_guest.h"

#include "characters/avatar/avatar.h"
#include "core/object_model/owner.h"
#include "core/runtime/game_services.h"
#include "core/runtime/log_service.h"
#include "net/stream/state/packet_serializer.h"
#include "online/sync/physics/need_sync_data.h"
#include "online/sync/physics/sync_context.h"

namespace qv {
namespace {

using PacketSerializer::PacketType;

/// Seconds after connecting before the played-out bodies are smoothed.
constexpr double kEaseInDelay = 0.25;

}  // namespace

PySyncDistributedWorkerGuest::PySyncDistributedWorkerGuest(PySyncContext& context, Sender sender)
    : PySyncDistributedWorker(context), send(std::move(sender)) {}

void PySyncDistributedWorkerGuest::StartConnectionToServer() {
    state_ = GuestState::Connecting;
}

void PySyncDistributedWorkerGuest::RetryUntilConnectedToServer() {
    DisconnectFromServer();
    if (successfullyConnected_) return;
    LogService::Log("Retrying in {0} seconds...", RetryTime);
    state_ = GuestState::WaitingForRetry;
}

void PySyncDistributedWorkerGuest::DisconnectFromServer() {
    PySyncContext& context = Context();
    if (state_ == GuestState::Connected) {
        if (ConnectionData* connection = context.GetClientConnectionData()) connection->Reset();
        context.SetResetSequence(0);
        context.Reset();
        context.Deactivate();
    }
    state_ = GuestState::Disconnected;
    Clear(serverInfo_);
}

void PySyncDistributedWorkerGuest::OnPlayerLeaveRoom() {
    Context().CleanSyncEntityWithRB();
}

void PySyncDistributedWorkerGuest::OnProcessPacketsFromServerForCaching(ByteView packet) {
    packetRecvCache_.emplace_back(packet.begin(), packet.end());
}

void PySyncDistributedWorkerGuest::OnPhysicsStep() {
    for (const Bytes& packet : std::exchange(packetRecvCache_, {})) OnProcessPacketsFromServer(packet);
    if (state_ == GuestState::Connected) {
        ConnectionData& connection = *Context().GetClientConnectionData();
        // The bodies are eased in only once the first states after connecting have set them. The render clock has
        // restarted at connecting: measured from the time it showed before, a client that had run a while, or came
        // from another room, would stay unsmoothed for as long again.
        if (enableJitterBuffer) {
            ProcessStateUpdateFromJitterBuffer(connection, 0, clientIndex_, renderTime_ > kEaseInDelay);
        }
        UpdateJitterBuffer(connection);
        ProcessAcksForConnection(connection);
        if (frameNumber_ % PySyncContants::PhysicsSyncFrameRateCap == 0) {
            std::vector<PacketSerializer::AvatarBits> avatars;
            for (const AvatarStateQuantized& avatar : GetAllOwnerPlayerState()) avatars.emplace_back(avatar);
            send(GenerateStateUpdatePacket(connection, -1, avatars));
        }
    }
    physicsTime_ += kPhysicsStep;
    ++frameNumber_;
}

void PySyncDistributedWorkerGuest::OnProcessPacketsFromServer(ByteView packet) {
    const int type = PacketTypeOf(packet);
    if (type == -1) return;
    if (state_ == GuestState::Connecting) {
        if (type == static_cast<int>(PacketType::ServerInfo)) ProcessServerInfoPacket(packet);
        if (state_ == GuestState::Connected) timeLastPacketReceived_ = renderTime_;
        return;
    }
    if (state_ != GuestState::Connected) return;
    if (type == static_cast<int>(PacketType::ServerInfo)) {
        ProcessServerInfoPacket(packet);
    } else if (type == static_cast<int>(PacketType::StateUpdate) && enableJitterBuffer) {
        AddStateUpdatePacketToJitterBuffer(*Context().GetClientConnectionData(), packet);
    } else if (type == static_cast<int>(PacketType::StateUpdate)) {
        ProcessStateUpdatePacket(*Context().GetClientConnectionData(), packet, 0, clientIndex_);
    }
    timeLastPacketReceived_ = renderTime_;
}

void PySyncDistributedWorkerGuest::ProcessServerInfoPacket(ByteView packet) {
    ServerInfoPacket received = serverInfo_;
    if (!ReadServerInfoPacket(packet, received)) return;
    LogService::Log("Received server info:");
    if (state_ == GuestState::Connecting) {
        const int32_t index = FindClientByUserId(received, userId);
        if (index == -1) {
            LogService::Log("error: Could not find our user id {0} in server info? Something is horribly wrong!",
                            userId);
            return DisconnectFromServer();
        }
        ConnectToServer(index);
    }
    for (int32_t index = 0; index < PySyncContants::MaxClients; ++index) {
        if (index == clientIndex_) continue;
        const ClientSlot& before = serverInfo_[index];
        const ClientSlot& now = received[index];
        if (before.clientConnected && !now.clientConnected) {
            LogService::Log("{0} disconnected {1}", before.clientUserId, index);
        } else if (!before.clientConnected && now.clientConnected) {
            LogService::Log("{0} connected as client {1}", now.clientUserId, index);
        }
    }
    serverInfo_ = received;
}

void PySyncDistributedWorkerGuest::ConnectToServer(int32_t clientIndex) {
    state_ = GuestState::Connected;
    clientIndex_ = clientIndex;
    Context().Initialize(clientIndex);
    Context().Activate();
    successfullyConnected_ = true;
    renderTime_ = physicsTime_ = 0;
    frameNumber_ = 0;
}

std::vector<AvatarStateQuantized> PySyncDistributedWorkerGuest::GetAllOwnerPlayerState() const {
    std::vector<AvatarStateQuantized> avatars;
    if (frameNumber_ % PySyncContants::AvatarsSyncFrameRateCap != 0) return avatars;
    const int32_t local = QVGameMainPlayerService::sharedInstance().PlayerId;
    for (const PySyncNeedSyncData* record : Context().Records()) {
        const QVSceneInfo* object = record->Object();
        const auto* avatar = object ? object->As<QVAvatar>() : nullptr;
        if (!avatar || !avatar->IsClientEntity() || !avatar->PlayerCharacter.IsPlayer() || !record->isAttachOnAvatar ||
            record->GetSyncOwner() != SyncOwner::OfUid(local)) {
            continue;
        }
        avatars.push_back(
            AvatarState::Quantize(PySyncContext::GetPlayerState(avatar->PlayerCharacter.PlayerUid(), *avatar)));
        if (avatars.size() == PySyncContants::MaxClients) break;
    }
    return avatars;
}

void PySyncDistributedWorkerGuest::OnFrame(float deltaTime) {
    renderTime_ += deltaTime;
    if (state_ != GuestState::Connected) return;
    ConnectionData& connection = *Context().GetClientConnectionData();
    // The poses are interpolated already and are placed as they are: smoothing them in the frames where the newest
    // packet is near the playout, and not in the others, made the avatar lag and leap by turns. They are those of the
    // clock at the end of this frame, so that frames of uneven length each move an avatar as far as they last.
    connection.jitterBuffer.AdvanceTime(deltaTime);
    ApplyInterpolatedAvatars(connection, 0, clientIndex_, false);
    Context().AvatarSmoothingBlend(deltaTime);
}

}  // namespace qv
