/*
 * Runs the test play room: `server` hands each received message to OnRecvData, whose handlers
 * change the user tables, the player list and PlayerMgr and answer on the same connection. A user
 * is spread over four tables, `client` and `uidMap` by uid, `playerMap` and `timesMap` by GUID,
 * which entry fills together and Forget empties together. Update drives this every frame, dropping
 * silent users before the server receives. Connections given up during the server's update are
 * queued and freed after it. Starting over a running server discards its key, so AdmitOnly has to
 * follow StartDebugServer.
 */
#include "app/tools/studio_debug/debug_room_server.h"

#include "app/tools/studio_debug/editor_instances.h"
#include "core/helpers/secrets.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/debug_cmd_services.h"
#include "core/runtime/log_service.h"
#include "engine/tasks/guarded_call.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/message_id.h"
#include "net/protocol/records/room_connection.h"
#include "net/room/input_msg_system.h"
#include "net/room/kcp/kcp_server_network_interface.h"
#include "net/room/package.h"
#include "net/room/player_mgr.h"
#include "net/room/room_hooks.h"
#include "net/web/data_store.h"
#include "online/sync/client/client_network_service.h"
#include "online/sync/physics/physics_sync.h"
#include "online/sync/physics/sync_context.h"
#include "online/sync/physics/worker_host.h"
#include "online/sync/server/physic_network_service.h"
#include "online/sync/server/player_admission.h"
#include "online/sync/server/room_server_hooks.h"
#include "online/sync/server/server_state.h"

namespace qv {
namespace {

using LogService::Log;
using proto::MSGID;

constexpr int32_t Id(MSGID id) {
    return ToMsgId(id);
}

/// The account and the name that a test player is known by: "1000" and "Test" followed by its uid, as texts.
proto::PlayerInfo TestPlayerInfo(int32_t uid) {
    proto::PlayerInfo info;
    info.Sex = 1;
    proto::SuitItem suit;
    suit.BodyMassType = 1;
    info.CurUseSuit = suit;
    info.ItemSubType = 0;
    info.Cover = AppConst().Icon;
    // With a debug type set, the uid makes each player distinct: uid 3 becomes "Test3" with
    // account "10003". Otherwise the configured user of this process is taken, whatever the uid.
    if (QVAppService::sharedInstance().DebugerType != DebugType::None) {
        info.NickName = "Test" + std::to_string(uid);
        info.Account = "1000" + std::to_string(uid);
    } else {
        info.NickName = AppConst().NickName;
        info.Account = AppConst().UserId;
    }
    return info;
}

}  // namespace

struct DebugRoomServer::Door {
    // Compared in OnEnterRoom with the token of the request's `publicParam`; a request without
    // `publicParam` fails like one with a wrong token.
    std::string key;
    /// Absent for test players, who are named by their uids.
    std::optional<proto::PlayerInfo> info;
};

DebugRoomServer& DebugRoomServer::sharedInstance() {
    // Built on first use and without a player list of its own, so Players() asks the room-server
    // service.
    static DebugRoomServer instance(DebugCmdServices::sharedInstance());
    return instance;
}

DebugRoomServer::DebugRoomServer(DebugCmdServices& services, PlayerList* players)
    : services_(services), players_(players) {}

PlayerList& DebugRoomServer::Players() const {
    // The service is made again whenever the worlds are reset, so it is looked up each time.
    return players_ ? *players_ : PhysicNetworkService::Singleton().Clients();
}

// Defined here and not in the header, because the unique_ptr members need the complete types of
// Door and KcpServerNetworkInterface to delete them.
DebugRoomServer::~DebugRoomServer() = default;

void DebugRoomServer::Init() {
    // Touches the counters and the player list alone; the user tables, the door and the
    // connections are left to ServerClearUp.
    services_.playerNum = services_.allPlayerNum = 0;
    Players().Clear();
}

bool DebugRoomServer::StartDebugServer(std::optional<int32_t> port) {
    // This also ends the recorded further instances, empties `entryKey` and removes the door, so
    // the key has to be set and the instances opened after this call. `playerNum` survives it.
    if (server) ServerClearUp(true);
    PlayerMgr::Reset();
    const int32_t chosen =
        port.value_or(CoreFunction::IsStudioServer() ? AppConst().DebugCmdPort : AppConst().LocalNetPort);
    server = std::make_unique<KcpServerNetworkInterface>(
        chosen, [this](int32_t msgId, ByteView body, uint32_t conv) { OnRecvData(msgId, body, conv); },
        EndPoint::Loopback(static_cast<uint16_t>(chosen)));
    server->Connect();
    // An empty LocalPort is the sign that listening failed. Setting `server` back to null then
    // makes Update and the sending methods pass over it.
    if (!server->LocalPort()) {
        LogService::LogError("The debug room server cannot listen on port {0}", chosen);
        server.reset();
        return false;
    }
    Log("The debug room server listens on 127.0.0.1:{0}", *server->LocalPort());
    return true;
}

void DebugRoomServer::Update(float deltaTime) {
    // The copy lets a time-out change the table that is walked.
    tempKeys = timesMap.Keys();
    for (const std::string& guid : tempKeys) {
        // Null when an earlier turn of this loop has already taken the entry away.
        float* silence = timesMap.Find(guid);
        if (!silence) continue;
        *silence += deltaTime;
        // Reaching the limit is enough: with 300, a user at 299.99 goes in a frame of 0.02 s. Only
        // a ping or a new entry sets the count back to 0; other messages do not.
        if (*silence < outTime) continue;
        // Entry and Forget treat `playerMap` and `timesMap` alike, so a GUID with a silence count
        // has a uid too. The uid is copied because the entry is removed further down.
        const int32_t uid = *playerMap.Find(guid);
        Log("The test player {0} has been silent for {1} s and is dropped", uid, outTime);
        GuardedCall("a silent test player's departure", [&] { PlayerMgr::OnPlayerLeaveGameByUid(uid); });
        if (const uint32_t* conv = uidMap.Find(uid)) {
            Players().RemovePlayer(*conv);
            Release(*conv);
        }
        // Comes last, because the search for the connection above still needs `uidMap`.
        Forget(uid);
    }
    tempKeys.clear();
    ReleaseDeferred();
    if (!server) return;
    server->isDebugNet = services_.IsDebugNet();
    server->CommunicationDelay = services_.CommunicationDelay;
    // OnRecvData runs inside this update. An MSG_CSLeaveRoom handled there ends in Release, which
    // only queues the connection while this is set; the ReleaseDeferred below then frees it.
    updating_ = true;
    server->Update(deltaTime);
    updating_ = false;
    ReleaseDeferred();
}

void DebugRoomServer::AdmitOnly(std::string key) {
    // Replaces an earlier door. Users who are in already stay, and meet the new key only if they
    // enter again.
    door_ = std::make_unique<Door>(Door{.key = std::move(key), .info = std::nullopt});
}

void DebugRoomServer::AdmitOnly(std::string key, const proto::PlayerInfo& info) {
    door_ = std::make_unique<Door>(Door{.key = std::move(key), .info = info});
}

bool DebugRoomServer::IsDebugServer() {
    const QVAppService& app = QVAppService::sharedInstance();
    return app.DebugerType == DebugType::Server && !app.IsLocalMode;
}

void DebugRoomServer::ConnectServerWorld() {
    // The functions capture nothing and ask for the instance at each call, so connecting does not
    // tie them to a particular server or port.
    RoomHooks::Get().sendToPlayer = [](int32_t uid, ByteView frame) { sharedInstance().SendMsgTest(uid, frame); };
    RoomServerHooks::Get().editorKick = [](int32_t uid, const proto::SCKickPlayer& kick) {
        sharedInstance().KickPlayerByUid(uid, kick.reason, kick.account);
    };
}

void DebugRoomServer::DisconnectServerWorld() {
    RoomHooks::Get().sendToPlayer = {};
    RoomServerHooks::Get().editorKick = {};
}

void DebugRoomServer::OnRecvData(int32_t msgId, ByteView body, uint32_t conv) {
    ClientNetworkService::Singleton().SetSendPass(true);
    // The listener's own notices, that a room closes, are for a room that a service gave; this one has none.
    if (conv == 0) return;
    // Where a key is asked for, a connection that has not entered is heard only at the door.
    if (door_ && !UidOf(conv) && msgId != Id(MSGID::MSG_CSEnterRoom) && msgId != Id(MSGID::MSG_CSPing)) return;
    // Ids without a case are dropped silently. The two relaying cases need a uid, so even without
    // a door a connection that has not entered cannot pass input or physics on.
    switch (static_cast<MSGID>(msgId)) {
        case MSGID::MSG_CSEnterRoom: return OnEnterRoom(body, conv);
        case MSGID::MSG_CSLeaveRoom: Log("#######  MSG_CSLeaveRoom "); return LeaveGame(conv);
        case MSGID::MSG_CSPlayerLoadEntityOver: return OnLoadEntityOver(body, conv);
        case MSGID::MSG_CSPing: return OnPing(conv);
        case MSGID::MSG_SCKickPlayer: return OnKickRequest(body, conv);
        case MSGID::MSG_C2P_TransferMsg:
            if (const std::optional<int32_t> uid = UidOf(conv)) InputMsgSystem::DoInputMsg(body, SERVER_OWNER, *uid);
            return;
        case MSGID::MSG_C2P_PhysSyncSnapshot:
            if (const std::optional<int32_t> uid = UidOf(conv)) RoomServerHooks::Get().physicsPacket.Emit(*uid, body);
            return;
        case MSGID::MSG_C2P_ReqServerFlowData: return OnFlowRequest(body, conv);
        default: return;
    }
}

void DebugRoomServer::OnEnterRoom(ByteView body, uint32_t conv) {
    const auto request = ProtoTool::GetStruct<proto::CSEnterRoom>(body);
    Log("MSG_CSEnterRoom   userCode   {0}", request.userCode);
    // Checked before any table is touched, so a refused entry changes nothing. The connection is
    // not released here and may ask again.
    if (door_ && !(request.publicParam && IsSameSecret(request.publicParam->token, door_->key))) {
        LogService::LogWarning("An entry without this room's key is refused");
        return Send(conv, Id(MSGID::MSG_SCEnterRoom),
                    proto::SCEnterRoom{.code = proto::ResponseCode::account_be_reject});
    }
    // An entry without an account names nobody, and leaves what the connection holds as it was.
    if (request.player_guid.empty()) {
        LogService::LogError("新入玩家数据错误无法添加,playerguid:{0},conv:{1}", request.player_guid, conv);
        return Send(conv, Id(MSGID::MSG_SCEnterRoom), proto::SCEnterRoom{.code = proto::ResponseCode::player_guid_err});
    }
    std::optional<int32_t> uid;
    // A known GUID keeps its uid. If "100001" has uid 1 on connection 7 and now enters from 9,
    // connection 7 loses its slot and is released, and uid 1 leads to 9 from then on.
    if (const int32_t* present = playerMap.Find(request.player_guid)) {
        uid = *present;
        // Entering again moves the user to this connection; the old one, and its slot, are let go, unless the old
        // one is this one, which must still get its answer.
        if (const uint32_t* old = uidMap.Find(*uid); old && *old != conv) {
            Players().RemovePlayer(*old);
            Release(*old);
        }
        PlayerMgr::OnPlayerReconnect(*uid, request.timeStamp);
    }
    // Whatever this connection held under another GUID goes now.
    if (const std::optional<int32_t> held = UidOf(conv); held && held != uid) {
        GuardedCall("a test player's departure", [&] { PlayerMgr::OnPlayerLeaveGameByUid(*held); });
        Forget(*held);
    }
    // The slot goes even when the same user enters again on the same connection, because AddPlayer
    // at the end makes it anew.
    Players().RemovePlayer(conv);
    if (!uid) uid = Players().GetNextUid();
    // Uid 20 is the last that fits `client`; 21 would index past its end, so it is answered as a
    // full room. None of the four tables has been written for the new uid at this point.
    if (!uid || *uid >= kUserSlots) {
        LogService::LogError("房间已经超过玩家最大数目了");
        return Send(conv, Id(MSGID::MSG_SCEnterRoom),
                    proto::SCEnterRoom{.code = proto::ResponseCode::room_player_full});
    }
    // All four are set together. Forget later reads the GUID from `client` to find the entries of
    // the two tables kept by GUID, so leaving this one out would strand them.
    client[*uid] = request.player_guid;
    playerMap[request.player_guid] = *uid;
    uidMap[*uid] = conv;
    timesMap[request.player_guid] = 0;
    Log("################    uid  =  {0}", *uid);
    server->Admit(conv);
    Send(conv, Id(MSGID::MSG_SCEnterRoom),
         proto::SCEnterRoom{
             .code = proto::ResponseCode::success, .uid = *uid, .loadEntityOver = true, .loadMapOver = true});
    Players().AddPlayer(*uid, conv, request);
}

void DebugRoomServer::OnLoadEntityOver(ByteView body, uint32_t conv) {
    const auto request = ProtoTool::GetStruct<proto::CSPlayerLoadEntityOver>(body);
    // Answered at once, whatever the checks below decide about the GUID.
    Send(conv, Id(MSGID::MSG_SCPlayerLoadEntityOver), proto::SCPlayerLoadEntityOver{});
    Log("scData.player_guid   {0}", request.player_guid);
    const int32_t* uid = playerMap.Find(request.player_guid);
    // Null for an unknown GUID as well as for a uid without a connection, so a single test covers
    // both.
    const uint32_t* owner = uid ? uidMap.Find(*uid) : nullptr;
    // Uid 0 is the server's own authority, and a connection speaks only for the GUID that it entered with.
    if (!owner || *owner != conv) return Log("######  no player guid");
    // A client says it again once its own map has loaded; a second entry would make the registry drop the player.
    if (PlayerMgr::FindByUid(*uid)) return Log("Test player {0} is in the game already", *uid);
    // The player given to AdmitOnly wins; without one, or without a door, TestPlayerInfo supplies
    // the data.
    proto::BattlePlayerInfo player{.Uid = *uid, .Info = door_ && door_->info ? *door_->info : TestPlayerInfo(*uid)};
    GuardedCall("a test player's entry", [&] { PlayerMgr::OnPlayerEnterGame(player); });
}

void DebugRoomServer::OnPing(uint32_t conv) {
    // Sets back the silence that Update adds up. A connection without a user has no count, yet
    // still gets its answer.
    if (const std::optional<int32_t> uid = UidOf(conv)) {
        if (float* silence = timesMap.Find(client[*uid])) *silence = 0;
    }
    Send(conv, Id(MSGID::MSG_SCPing), proto::SCPing{});
}

void DebugRoomServer::OnKickRequest(ByteView body, uint32_t conv) {
    const auto request = ProtoTool::GetStruct<proto::SCKickPlayer>(body);
    const std::optional<int32_t> uid = UidOf(conv);
    // An account other than the sender's own is replaced by an empty one, which KickPlayer takes
    // as nobody, so a client can end only its own play with this message.
    const bool own = uid && PlayerMgr::GetPlayerAccount(*uid) == request.account;
    KickPlayer(conv, request.reason, own ? request.account : std::string(), false);
}

void DebugRoomServer::OnFlowRequest(ByteView body, uint32_t conv) {
    // Code 1 puts this connection into `FlowConv` in place of an earlier one; any other code
    // empties it.
    const bool start = ProtoTool::GetStruct<proto::C2P_ReqServerFlowData>(body).code == 1;
    server->FlowConv = start ? std::optional(conv) : std::nullopt;
}

void DebugRoomServer::LeaveGame(uint32_t conv) {
    if (const std::optional<int32_t> uid = UidOf(conv)) {
        // Forgotten before the departure is announced, so anything that the departure sends to
        // this uid through SendMsgTest finds no connection and is dropped. `uid` is a copy and
        // stays valid.
        Forget(*uid);
        GuardedCall("a test player's departure", [&] { PlayerMgr::OnPlayerLeaveGameByUid(*uid); });
    }
    // Done for a connection without a user too, so one that never entered is let go as well.
    Players().RemovePlayer(conv);
    Release(conv);
}

void DebugRoomServer::KickPlayer(uint32_t conv, const std::string& reason, const std::string& account, bool replaced) {
    Send(conv, Id(MSGID::MSG_SCKickPlayer),
         proto::SCKickPlayer{.account = account, .reason = reason, .isReplace = replaced});
    if (server) server->MarkDisConnect(conv);
    if (const ClientPlayer* slot = Players().FindByConv(conv)) {
        // Copied before RemovePlayer, which takes away the slot that `slot` points to.
        const int32_t uid = slot->uid;
        Players().RemovePlayer(conv);
        GuardedCall("a kicked test player's departure", [&] { PlayerMgr::OnPlayerLeaveGameByUid(uid); });
    }
    // An empty account names nobody, not a player who has none.
    if (const int32_t uid = account.empty() ? -1 : PlayerMgr::GetPlayerUidByAccount(account); uid > 0) {
        GuardedCall("a kicked test player's departure", [&] { PlayerMgr::OnPlayerLeaveGameByUid(uid); });
    }
}

void DebugRoomServer::KickPlayerByUid(int32_t uid, const std::string& reason, const std::string& account) {
    if (const uint32_t* conv = uidMap.Find(uid)) KickPlayer(*conv, reason, account, false);
}

void DebugRoomServer::SendMsg(int32_t userId, std::vector<proto::TransferMsg>& list) {
    // The list is taken before the receiver is known, so the caller finds it empty even when
    // nobody gets the message. The clear makes that certain, as a move alone need not.
    proto::P2C_TransferMsg2 message{.Uid = userId, .transMsg = std::move(list)};
    list.clear();
    // Uid -1 sends to all with connection 0; uid 5 sends to its own connection, or not at all
    // while 5 has none.
    const uint32_t* conv = userId < 0 ? nullptr : uidMap.Find(userId);
    if (!server || (userId >= 0 && !conv)) return;
    server->SendMessageNew(Id(MSGID::MSG_P2C_TransferMsg2), ProtoTool::GetPacket(message), userId < 0,
                           conv ? *conv : 0);
}

void DebugRoomServer::SendMsgTest(int32_t userId, ByteView frame) {
    const uint32_t* conv = userId < 0 ? nullptr : uidMap.Find(userId);
    if (!server || (userId >= 0 && !conv)) return;
    server->SendMessageTest(frame, userId < 0, conv ? *conv : 0);
}

void DebugRoomServer::ServerClearUp(bool stop) {
    // The object stays after its clean-up and `server` is not null; StartDebugServer puts a new
    // one in its place.
    if (server) server->Cleanup();
    door_.reset();
    // Queued numbers are dropped and not released, so that none of them reaches the connections of
    // a later server.
    releases_.clear();
    Players().Clear();
    client = {};
    uidMap.Clear();
    playerMap.Clear();
    timesMap.Clear();
    EndStudioEdits(services_);
    services_.entryKey.clear();
    // The next further instance is number 1 again, which fits because EndStudioEdits has just
    // ended the recorded ones.
    services_.allPlayerNum = 0;
    if (!stop) services_.playerNum = 0;
}

void DebugRoomServer::StopAllStudioEdit() {
    // The world's state is reset only where a physics host exists; the room itself is cleaned up
    // in either case.
    if (PySyncDistributedWorkerHost* host = PhysicsSync::Get().Host()) {
        host->DisconnectAllClient();
        if (PySyncContext* context = PhysicsSync::Get().ContextOf(SERVER_OWNER)) context->CleanSyncEntityWithRB();
        ServerState::Instance().ResetServerState();
        PlayerMgr::Reset();
        DataStore::Singleton().Reset();
    }
    ServerClearUp(true);
}

std::optional<int32_t> DebugRoomServer::UidOf(uint32_t conv) const {
    // A plain walk, as `uidMap` is small and there is no reverse table to keep in step with it.
    for (const auto& [uid, connection] : uidMap) {
        if (connection == conv) return uid;
    }
    return std::nullopt;
}

void DebugRoomServer::Forget(int32_t uid) {
    // Uid 0 and numbers outside the array have no user. The tables kept by GUID must go before
    // `client[uid]` is cleared, because that text is their key.
    if (uid <= 0 || uid >= kUserSlots) return;
    timesMap.Remove(client[uid]);
    playerMap.Remove(client[uid]);
    client[uid].clear();
    uidMap.Remove(uid);
}

template <class Record>
void DebugRoomServer::Send(uint32_t conv, int32_t msgId, const Record& record) {
    if (server) server->SendMessageNew(msgId, ProtoTool::GetPacket(record), false, conv);
}

void DebugRoomServer::Release(uint32_t conv) {
    // Outside the server's update the queue is worked off at once, so the connection is let go
    // before this returns.
    releases_.push_back(conv);
    if (!updating_) ReleaseDeferred();
}

void DebugRoomServer::ReleaseDeferred() {
    // The exchange empties the member before the walk, so a release asked for meanwhile lands in a
    // new queue and does not disturb this one.
    for (const uint32_t conv : std::exchange(releases_, {})) {
        if (server) server->releaseKcp(conv);
    }
}

}  // namespace qv
