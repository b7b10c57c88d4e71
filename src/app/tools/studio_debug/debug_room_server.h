#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/bytes.h"
#include "engine/base/ordered_map.h"

namespace qv {

class DebugCmdServices;
class KcpServerNetworkInterface;
class PlayerList;

namespace proto {
struct PlayerInfo;
struct TransferMsg;
}  // namespace proto

/// The room front end of a server world that runs beside its players: the editor's test play, whose room clients, the
/// further instances, reach the editor's world over KCP through this, as they would reach a room server; and a local
/// game, whose own client world is its one player. It answers their entry, gives each player GUID a uid, drops those
/// who stay silent, and carries the traffic both ways.
///
/// It listens on the loopback address only, because its clients are processes of this machine, and it checks no login:
/// it lets in only those who show the key that it was given (`AdmitOnly`), the editor's further instances or a local
/// game's own client, since any other process of the machine may reach its port. Everything happens on the main
/// thread, its socket inside `Update`.
class DebugRoomServer {
public:
    /// The one of the process.
    static DebugRoomServer& sharedInstance();

    /// Shares the room-server service's player list unless given one.
    explicit DebugRoomServer(DebugCmdServices& services, PlayerList* players = nullptr);
    ~DebugRoomServer();
    DebugRoomServer(const DebugRoomServer&) = delete;
    DebugRoomServer& operator=(const DebugRoomServer&) = delete;

    /// Uids 1 to 20; slot 0 stays empty, because uid 0 is the server's own authority.
    static constexpr int32_t kUserSlots = 21;

    /// The player GUID of each user, by uid; empty where there is none.
    std::array<std::string, kUserSlots> client;
    /// The connection of each user, the uid of each GUID, and each user's silence in seconds of frame time.
    OrderedMap<int32_t, uint32_t> uidMap;
    OrderedMap<std::string, int32_t> playerMap;
    OrderedMap<std::string, float> timesMap;
    /// Seconds of silence after which a user is dropped.
    float outTime = 300;
    /// Null until started.
    std::unique_ptr<KcpServerNetworkInterface> server;

    /// Counts the further instances from 0 again and frees every player slot.
    void Init();
    /// Listens on 127.0.0.1, at `port`, or when that is absent at the editor's debug port while the editor serves
    /// test play and else at the process's local port. A running server is cleaned up first. False, and logged,
    /// when the port cannot be had.
    bool StartDebugServer(std::optional<int32_t> port = std::nullopt);
    /// From now until the server is cleaned up, lets in only the entries whose token is `key`, as test players named
    /// by their uids.
    void AdmitOnly(std::string key);
    /// The same, each entry as the player `info`: a local game's one player.
    void AdmitOnly(std::string key, const proto::PlayerInfo& info);
    /// Once per frame: drops silent users, then receives, and so handles every message, and sends.
    void Update(float deltaTime);
    /// Whether this process serves test play as the room server.
    static bool IsDebugServer();
    /// Makes the one of the process the server world's way to its players, for what it sends them and its kicks.
    static void ConnectServerWorld();
    /// The server world has no players from here on.
    static void DisconnectServerWorld();

    /// One received message of a connection.
    void OnRecvData(int32_t msgId, ByteView body, uint32_t conv);
    /// Sends the list as one message to the user, or with a negative id to all, and empties it.
    void SendMsg(int32_t userId, std::vector<proto::TransferMsg>& list);
    /// Sends a finished frame to the user, or with a negative id to all. A uid without a user gets nothing.
    void SendMsgTest(int32_t userId, ByteView frame);
    /// Removes the user of the connection and frees its slot.
    void LeaveGame(uint32_t conv);
    /// Tells the connection that it is kicked, and its player leaves.
    void KickPlayer(uint32_t conv, const std::string& reason, const std::string& account, bool replaced);
    /// Kicks the user with that uid, if there is one.
    void KickPlayerByUid(int32_t uid, const std::string& reason, const std::string& account);
    /// Closes the server, forgets every user and ends the further instances. `stop` keeps `playerNum` for the next
    /// test play.
    void ServerClearUp(bool stop);
    /// Ends test play: the server world's room state is reset, then `ServerClearUp(true)`.
    void StopAllStudioEdit();

    /// The uid of the connection's user, if it has one.
    std::optional<int32_t> UidOf(uint32_t conv) const;

private:
    void OnEnterRoom(ByteView body, uint32_t conv);
    void OnLoadEntityOver(ByteView body, uint32_t conv);
    void OnPing(uint32_t conv);
    void OnKickRequest(ByteView body, uint32_t conv);
    void OnFlowRequest(ByteView body, uint32_t conv);
    /// Forgets the user of that uid, without touching its connection.
    void Forget(int32_t uid);

    template <class Record>
    void Send(uint32_t conv, int32_t msgId, const Record& record);

    /// Connections are released from within the server's own update, which walks them: they are freed after it.
    void Release(uint32_t conv);
    void ReleaseDeferred();

    PlayerList& Players() const;

    struct Door;

    DebugCmdServices& services_;
    PlayerList* const players_;
    /// The key that an entry must show, and who enters with it; null lets anyone in.
    std::unique_ptr<Door> door_;
    std::vector<std::string> tempKeys;
    std::vector<uint32_t> releases_;
    bool updating_ = false;
};

}  // namespace qv
