#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/tasks/task.h"
#include "net/room/kcp/kcp_server_network_interface.h"
#include "online/sync/server/player_list.h"

namespace qv {

namespace proto {
struct M2P_RespRoomInfo;
}  // namespace proto

/// The room server's end of its clients' connections: gives out slots, admits players once both sides have the map,
/// and hands each message on together with the uid of the connection that it came from.
class PhysicNetworkService {
public:
    static PhysicNetworkService& Singleton();

    /// 0 takes a free port, which Connect2Server then stores here.
    int32_t ServerPort = 7000;
    /// The address to listen on; every local one when empty.
    std::optional<EndPoint> ListenAddress;
    /// This room server's id, as the connect-verify notice gives it to the room service.
    int32_t ServerId = 0;
    /// The length of the last frame, for the diagnostics.
    float serverDelteTime = 0;

    /// Opens the listener and asks the room manager, once a second, for a room. False when the port cannot be had.
    [[nodiscard]] bool Connect2Server();
    /// Once per physics step. Every message is handled inside this call.
    void Update(float deltaTime);
    void ClearNetWork();
    /// Frees every client slot, forgets who waits and whether the map is loaded, and stops the heartbeat.
    void InitData();
    /// The server has its map: admits those who wait, and from now on each client as soon as it has loaded its own.
    void StartAdmitting();

    PlayerList& Clients() { return clients_; }
    /// Tells the client why, removes its player and closes its connection. Nothing for a free uid.
    void KickPlayerByUid(int32_t uid, const proto::SCKickPlayer& kick);

    /// A session message for every connection, whether or not it holds a player.
    void SendMsgToGs(proto::MSGID msgId, ByteView body);
    /// Tells every connection this server's id and process id (`P2R_ConnectVerify`). No step of the room sends it.
    void SendConnectVerifyMsg();
    /// A finished frame for one client, or with a negative uid for every connection.
    void SendMsgTest(int32_t userId, ByteView frame);
    void SendPhysSyncMsg(ByteView packet, int32_t destUserId);
    /// Logs each connection's send statistics.
    void ShowWaitSend() const;

private:
    Task AskForRoom();
    void TakeRoom(const proto::M2P_RespRoomInfo& room);

    void OnRecData(proto::MSGID msgId, ByteView body, uint32_t conv);
    void OnClientMessage(proto::MSGID msgId, ByteView body, int32_t uid);
    bool IsRoomService(uint32_t conv);

    void OnEnterRoom(const proto::CSEnterRoom& request, uint32_t conv);
    /// Lets the client in once the room manager vouches for it. Until then nothing that anybody holds is touched.
    Task VerifyEntry(proto::CSEnterRoom request, uint32_t conv, uint64_t attempt);
    void SeatClient(const proto::CSEnterRoom& request, uint32_t conv);
    /// Frees what the connection and the account hold already, and returns the uid to give.
    std::optional<int32_t> MakeRoomFor(const std::string& account, uint32_t conv);
    void OnLeaveRoom(const proto::CSLeaveRoom& request, uint32_t conv);
    void OnLoadMapOver(const proto::R2P_JoinBattleRoom& join, int32_t uid);
    void PlayerEnterGame();
    /// Whether the room manager hears that a visit ended. An account that comes back goes on holding its seat.
    enum class Departure { Reported, Returning };
    void KickPlayer(uint32_t conv, const proto::SCKickPlayer& kick, Departure departure = Departure::Reported);
    void LeaveGame(uint32_t conv, Departure departure = Departure::Reported);

    template <class Record>
    void Send(uint32_t conv, proto::MSGID msgId, const Record& record);

    std::unique_ptr<KcpServerNetworkInterface> server_;
    /// The frame of the state packet being sent. The links copy it into what they send, so its room is kept.
    Bytes physSyncFrame_;
    PlayerList clients_;
    bool isServerOver_ = false;
    /// Those who have loaded the map and wait to be admitted.
    std::deque<proto::BattlePlayerInfo> playerInfos_;
    /// The latest request to enter of each connection whose answer from the room manager is awaited; an older
    /// answer that comes in after it is dropped.
    std::map<uint32_t, uint64_t> awaitedEntries_;
    uint64_t lastEntry_ = 0;
    /// How many questions for a room have gone to the manager, and the last of them that it answered with none.
    uint64_t roomQuestions_ = 0;
    uint64_t lastUnanswered_ = 0;
    TaskScope tasks_;
};

/// Registers the server's handler of MsgTypeCsSendMapEntityOver.
void RegisterRoomServerHandlers();

}  // namespace qv
