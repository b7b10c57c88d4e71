#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/scene/signal.h"
#include "net/room/network_session.h"
#include "online/sync/client/ping_meter.h"
#include "online/sync/played_map.h"

namespace qv {

namespace proto {
struct SCEnterRoom;
struct SCKickPlayer;
struct SCLeaveRoom;
struct SuitItem;
}  // namespace proto

/// A client's one connection to the server of its room, and the map that it plays there. Whoever enters a game fills
/// in the public fields; the world's
/// controller then calls Initialize, Update in each frame, and Cleanup. It never reconnects by itself, and reports
/// through client_room_hooks.h.
class ClientNetworkService : public PlayedMap {
public:
    enum class ConnectedState : int32_t { Unknown, Connecting, Connected, Disconnecting, Disconnected, Closed };

    /// The match service's answer, and the player that it was for.
    struct MatchInfo {
        uint32_t result = 0;
        std::string serverIp;
        int32_t serverPort = 0;
        uint64_t roomId = 0;
        int32_t battleMode = 0;  ///< An EnumBattleMode.
        bool isReconnect = false;
        uint32_t matchTimeStamp = 0;
        uint64_t mapGuid = 0;
        std::string mapMame, mapFileName, mapFileMd5, mapThumb, authorAccount;
        uint64_t gameId = 0;
        std::string nickName;
        int32_t sex = 0;
        std::string cover;
        std::shared_ptr<const proto::SuitItem> curUseSuit;
        std::string AccMd5, account;
        uint64_t ItemId = 0;
        uint32_t ItemSubType = 0;
        std::string RoleTemplate, data;
        uint64_t RankParam = 0;
        std::string fileServerAddr, forumServerAddr, dataServerAddr, matchServerAddr, enCdnAddr, cnCdnAddr;
        std::string sign;  ///< Never logged.
    };

    static ClientNetworkService& Singleton();

    std::string ServerIp = "127.0.0.1";
    int32_t ServerPort = 7000;
    /// The account under which the player enters.
    std::string PlayerGuid;
    uint64_t RoomId = 0;
    std::string sign;
    bool IsReconnect = false;
    uint32_t matchTimeStamp = 0;
    MatchInfo matchInfo;
    /// Where set, the entry carries this as its token in place of the login's: the room of a local game knows its own
    /// client by it. Never logged.
    std::string EntryKey;
    /// The room runs in this process: the connection's socket is served in `Update`, so that the two take turns.
    bool InProcessRoom = false;

    /// The room has accepted the player. The world's controller clears this and the next before each game.
    bool ConnectEnd = false;
    /// The client has loaded the map. The loader sets it and then calls OnLoadMapOver.
    bool LoadLoadRemoteSceneEnd = false;

    /// Connects, and then asks to enter.
    void Initialize();
    void Update();
    void Cleanup();

    ConnectedState NetworkState() const { return networkState_; }
    /// Milliseconds; -1 until the first has been measured.
    float PingDelayTime() const { return pingMeter_.DelayTime(); }
    /// The mean delay of the recent heartbeats' replies, in milliseconds.
    static uint32_t AverageHeartbeatTime();
    /// How often the connection's socket thread has read all that had come: see `NetworkInterface::SocketPasses`.
    uint64_t SocketPasses() const { return session_.SocketPasses(); }

    /// Joins the game once the room has accepted the player and the map is loaded.
    void OnLoadMapOver();
    void SendLoadEntityOver();
    /// Switches the traffic reports of both ends.
    void SendStartFlow(bool state);
    /// Asks to be removed from the room. The server kicks the sender, whatever the account.
    void SendKickPlayer(const std::string& reason, const std::string& account);
    void SendPhysSyncMsg(ByteView packet);

    /// The server's answer closes the connection.
    void OnLeaveRoom();
    /// Leaves for another game. Nothing more from this room is handled.
    void OnLeaveRoomForChangeScene();
    void ClientDisConnectSession();

    /// Allows or stops session messages. Allowing them also counts as a sign of life. Any thread.
    void SetSendPass(bool isValue);
    void StartSendPing() { isSendClientPing_ = true; }
    void EndSendPing();

private:
    void ConnectSessionHooks();
    void OnConnected(bool success);
    void OnDisConnected();
    void OnRecvData(int32_t msgId, Bytes body);
    void OnEnterAnswer(const proto::SCEnterRoom& answer);
    void OnLeaveAnswer(const proto::SCLeaveRoom& answer);
    void OnKicked(const proto::SCKickPlayer& kick);

    void SendEnterRoom();
    void SendLeaveRoom(bool isChangeScene);
    void UpdatePing(float deltaTime);
    void UpdateTransform2();
    void WatchSilence(float deltaTime);
    /// Closes the connection and offers the player the way out.
    void GiveUp(std::string_view errorCode);
    bool IsClosed() const { return networkState_ == ConnectedState::Closed; }

    ConnectedState networkState_ = ConnectedState::Unknown;
    /// Gameplay messages that wait for their turn.
    std::deque<Bytes> transferMsgs_;

    bool isSendClientPing_ = false;
    float sincePing_ = 0;
    PingMeter pingMeter_;

    /// Seconds since anything came from the server.
    float recTime_ = 0;
    std::atomic<bool> heardFromServer_ = false;
    std::atomic<bool> isGetFlow_ = false;
    std::atomic<bool> isBackGround_ = false;
    Subscription onPause_;
    // Last, because its thread uses the atomic members.
    NetworkSession session_;
};

}  // namespace qv
