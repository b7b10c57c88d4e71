#include "online/sync/server/physic_network_service.h"

#include <unistd.h>

#include "core/object_model/entity.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/message_id.h"
#include "net/protocol/records/room_links.h"
#include "net/protocol/schema.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/replication_messages.h"
#include "net/room/output_msg_system.h"
#include "net/room/player_mgr.h"
#include "net/room/room_hooks.h"
#include "net/room/seat_sign.h"
#include "net/room/sender_rights.h"
#include "online/sync/physics/physics_sync.h"
#include "online/sync/server/physic_network_service_helper.h"
#include "online/sync/server/player_admission.h"
#include "online/sync/server/room_server_hooks.h"
#include "online/sync/server/room_service_notices.h"
#include "online/sync/server/server_state.h"
#include "online/sync/until_reset.h"

namespace qv {
namespace {

using LogService::Log;
using LogService::LogError;
using proto::MSGID;
using ProtoTool::GetStruct;

constexpr double kRoomRequestPeriod = 1;
/// The connection id of the listener's own notices.
constexpr uint32_t kListener = 0;

PhysicNetworkServiceHelper& RoomManager() {
    return PhysicNetworkServiceHelper::Singleton();
}

}  // namespace

PhysicNetworkService& PhysicNetworkService::Singleton() {
    return UntilReset<PhysicNetworkService>();
}

bool PhysicNetworkService::Connect2Server() {
    Log("创建服务器：{0}:{1}", RoomManager().config.Ip, ServerPort);
    server_ = std::make_unique<KcpServerNetworkInterface>(
        ServerPort, [this](int32_t msgId, ByteView body, uint32_t conv) { OnRecData(MSGID{msgId}, body, conv); },
        ListenAddress);
    server_->OnSilentLeave = [this](uint32_t conv) { LeaveGame(conv); };
    server_->Connect();
    if (!server_->LocalPort()) return false;

    ServerPort = *server_->LocalPort();
    PhysicsSync::Get().StartHost();
    RoomHooks::Get().sendToPlayer = [](int32_t uid, ByteView frame) { Singleton().SendMsgTest(uid, frame); };
    tasks_.Start(AskForRoom());
    InitData();
    return true;
}

void PhysicNetworkService::InitData() {
    clients_ = PlayerList();
    isServerOver_ = false;
    playerInfos_.clear();
    RoomManager().InitData();
}

Task PhysicNetworkService::AskForRoom() {
    const std::string address = fmt::format("{}:{}", RoomManager().config.Ip, ServerPort);
    while (true) {
        co_await WaitSeconds(kRoomRequestPeriod);
        const uint64_t question = ++roomQuestions_;
        const proto::M2P_RespRoomInfo room = co_await RoomManager().LoadRoom(address);
        if (room.Result != 0) co_return TakeRoom(room);
        lastUnanswered_ = question;
        Log("M2P_RespRoomInfo:request again ------> ");
    }
}

void PhysicNetworkService::TakeRoom(const proto::M2P_RespRoomInfo& room) {
    server_->IsCheckWillCloseServer = true;
    Log("PhysicNetworkServiceHelper.LoadRoom Result={0},name={1},authorAccount={2},mapFileName={3},mapGuid={4},"
        "roomId={5},gateServerAddr={6},gameid = {7}",
        room.Result, room.mapName, room.authorAccount, room.mapFileName, room.mapGuid, room.roomId, room.gateServerAddr,
        room.gameGuid);

    ServerState& state = ServerState::Instance();
    static_cast<PlayedMap&>(state) = {.MapFileName = room.mapFileName,
                                      .MapName = room.mapName,
                                      .MapMD5 = room.mapFileMd5,
                                      .MapGuid = std::to_string(room.mapGuid),
                                      .MapAccount = room.authorAccount};
    state.RoomGuid = room.roomId;
    state.GameId = static_cast<uint64_t>(room.gameGuid);
    state.ServerStatus = PhysicServerStatus::LoadSceneBegin;

    AppConstants& app = AppConst();
    app.QVAssetUrl = app.QVAssetResDetailUrl = app.QVDataStoreUrl = room.gateServerAddr;
    app.QVAssetUrlCN = room.cnCdnAddr;
    app.QVAssetUrlEN = room.enCdnAddr;
    app.AuthorAccount = room.authorAccount;
    RoomManager().SendConnectVerify();
}

void PhysicNetworkService::Update(float deltaTime) {
    RoomManager().OnUpdate(deltaTime);
    if (server_) server_->Update(deltaTime);
}

void PhysicNetworkService::ClearNetWork() {
    tasks_.StopAll();
    if (server_) server_->Cleanup();
}

void PhysicNetworkService::OnRecData(MSGID msgId, ByteView body, uint32_t conv) {
    // The last words of a connection that is gone could take a slot that nothing would ever free.
    if (conv != kListener && !server_->PeerOf(conv)) return;
    if (IsRoomServiceNotice(msgId)) {
        if (IsRoomService(conv)) return OnRoomServiceNotice(msgId, body);
        return LogService::LogWarning("Connection {0} is not the room service; its {1} is dropped", conv,
                                      proto::NameOf(msgId));
    }
    switch (msgId) {
        case MSGID::MSG_CSEnterRoom: return OnEnterRoom(GetStruct<proto::CSEnterRoom>(body), conv);
        case MSGID::MSG_CSLeaveRoom: return OnLeaveRoom(GetStruct<proto::CSLeaveRoom>(body), conv);
        case MSGID::MSG_SCKickPlayer: {
            const auto request = GetStruct<proto::SCKickPlayer>(body);
            Log("MSG_SCKickPlayer  MSG_SCKickPlayer");
            return KickPlayer(conv, {.account = request.account, .reason = request.reason});
        }
        case MSGID::MSG_C2P_ReqServerFlowData:
            server_->FlowConv =
                GetStruct<proto::C2P_ReqServerFlowData>(body).code == 1 ? std::optional(conv) : std::nullopt;
            return;
        default:
            if (const ClientPlayer* client = clients_.FindByConv(conv)) OnClientMessage(msgId, body, client->uid);
    }
}

bool PhysicNetworkService::IsRoomService(uint32_t conv) {
    if (conv == kListener) return true;
    const std::optional<EndPoint> peer = server_->PeerOf(conv);
    return peer && !clients_.FindByConv(conv) &&
           std::ranges::count(RoomManager().config.RoomServiceAddresses, peer->AddressText()) > 0;
}

void PhysicNetworkService::OnClientMessage(MSGID msgId, ByteView body, int32_t uid) {
    switch (msgId) {
        case MSGID::MSG_CSPlayerLoadMapOver: return OnLoadMapOver(GetStruct<proto::R2P_JoinBattleRoom>(body), uid);
        case MSGID::MSG_C2P_TransferMsg: return InputMsgSystem::DoInputMsg(body, SERVER_OWNER, uid);
        case MSGID::MSG_C2P_PhysSyncSnapshot: return RoomServerHooks::Get().physicsPacket.Emit(uid, body);
        case MSGID::MSG_C2P_RobotTestMsg: {
            const auto command = GetStruct<proto::C2P_RobotTestMsg>(body);
            if (command.Uid == uid) RoomHooks::Get().robotCommand.Emit(static_cast<int32_t>(command.MsgType), uid);
            return;
        }
        default: return;
    }
}

void PhysicNetworkService::OnEnterRoom(const proto::CSEnterRoom& request, uint32_t conv) {
    Log("接收了MSG_CSEnterRoom");
    Log("MSG_CSEnterRoom   userCode   {0}", request.userCode);
    if (request.player_guid.empty()) {
        LogError("新入玩家数据错误无法添加,playerguid:{0},conv:{1}", request.player_guid, conv);
        return Send(conv, MSGID::MSG_SCEnterRoom, proto::SCEnterRoom{.code = proto::ResponseCode::player_guid_err});
    }
    // One question to the manager at a time for each connection: the answer to the first one comes all the same, and
    // a client that repeats itself must not make the room ask the manager as often as it likes.
    if (awaitedEntries_.contains(conv)) {
        return LogError("Connection {0} asks to enter again before its entry is answered", conv);
    }
    awaitedEntries_[conv] = ++lastEntry_;
    tasks_.Start(VerifyEntry(request, conv, lastEntry_));
}

Task PhysicNetworkService::VerifyEntry(proto::CSEnterRoom request, uint32_t conv, uint64_t attempt) {
    // The manager hands a room out as soon as it has a server for it, which learns of the room at its next question:
    // until then it knows no room to ask about, and the player waits for it instead of being refused.
    // A question put after the player came there, which finds no room for this server, means that the player was
    // sent to another: to a room of a server that held this port before, whose room died with it.
    if (ServerState::Instance().RoomGuid == 0) {
        Log("Connection {0} waits for the room to be assigned", conv);
        const uint64_t asked = roomQuestions_;
        co_await WaitUntil([this, asked] { return ServerState::Instance().RoomGuid != 0 || lastUnanswered_ > asked; });
    }
    const uint64_t room = ServerState::Instance().RoomGuid;
    if (room == 0 || (request.roomId != 0 && request.roomId != room)) {
        if (!awaitedEntries_.contains(conv) || awaitedEntries_.at(conv) != attempt) co_return;
        awaitedEntries_.erase(conv);
        LogError("Connection {0} asks for room {1}, which this server does not run", conv, request.roomId);
        if (server_->PeerOf(conv))
            Send(conv, MSGID::MSG_SCEnterRoom, proto::SCEnterRoom{.code = proto::ResponseCode::room_id_err});
        co_return;
    }
    const proto::ResponseCode verdict = co_await RoomManager().VerifyEntry(request);
    const auto awaited = awaitedEntries_.find(conv);
    if (awaited == awaitedEntries_.end() || awaited->second != attempt) co_return;
    awaitedEntries_.erase(awaited);
    // The connection may have gone while the manager was asked.
    if (!server_->PeerOf(conv)) co_return;
    if (verdict != proto::ResponseCode::success) {
        LogError("The room manager does not vouch for {0} on connection {1}: {2}", request.player_guid, conv,
                 proto::NameOf(verdict));
        co_return Send(conv, MSGID::MSG_SCEnterRoom, proto::SCEnterRoom{.code = verdict});
    }
    SeatClient(request, conv);
}

void PhysicNetworkService::SeatClient(const proto::CSEnterRoom& request, uint32_t conv) {
    proto::SCEnterRoom answer;
    if (const std::optional<int32_t> uid = MakeRoomFor(request.player_guid, conv)) {
        clients_.AddPlayer(*uid, conv, request);
        server_->Admit(conv);
        answer = {.code = proto::ResponseCode::success, .uid = *uid, .loadEntityOver = true, .loadMapOver = true};
    } else {
        LogError("房间已经超过玩家最大数目了");
        answer.code = proto::ResponseCode::room_player_full;
    }
    Send(conv, MSGID::MSG_SCEnterRoom, answer);
    Log(ServerState::Instance().StatusName());
}

std::optional<int32_t> PhysicNetworkService::MakeRoomFor(const std::string& account, uint32_t conv) {
    std::optional<int32_t> oldUid;
    // The manager has just vouched for the account's seat in this room: the visit that this one replaces must not
    // report a departure, which would cancel that seat and make the manager refuse the report of the new visit.
    Departure departure = Departure::Reported;
    if (const ClientPlayer* present = clients_.FindByAccount(account)) {
        oldUid = present->uid;
        if (present->conv == conv) {
            // Only the registration goes: a connection marked for closing would take no answer, nor anything after.
            Log("连续进入清除信息");
            departure = Departure::Returning;
        } else {
            Log("顶号 踢人 player");
            KickPlayer(present->conv, {.isReplace = true}, Departure::Returning);
        }
    }
    LeaveGame(conv, departure);
    return oldUid ? oldUid : clients_.GetNextUid();
}

void PhysicNetworkService::OnLeaveRoom(const proto::CSLeaveRoom& request, uint32_t conv) {
    Log("接收了MSG_CSLeaveRoom");
    Send(conv, MSGID::MSG_SCLeaveRoom, proto::SCLeaveRoom{.respCode = 1, .isChangeScene = request.isChangeScene});
    server_->MarkDisConnect(conv);
    LeaveGame(conv);
}

void PhysicNetworkService::OnLoadMapOver(const proto::R2P_JoinBattleRoom& join, int32_t uid) {
    Log("接收了 MSG_CSPlayerLoadMapOver");
    Log("接收了MSG_CSPlayerLoadMapOver");
    if (join.sBatPlayer.empty()) return;
    const proto::BattlePlayerInfo& player = join.sBatPlayer.front();
    if (player.Uid != uid) return LogError("Player {0} has tried to join as player {1}", uid, player.Uid);
    const std::string& account = clients_.FindByUid(uid)->playerguid;
    const proto::PlayerInfo info = player.Info ? *player.Info : proto::PlayerInfo();
    if (info.Account != account)
        return LogError("Player {0} entered as {1} and joins as {2}", uid, account, info.Account);
    if (!SeatSign::Matches(RoomManager().config.SignKey, info.Sign, account, ServerState::Instance().RoomGuid)) {
        return LogError("Player {0} ({1}) holds no seat in this room", uid, account);
    }
    // A second word from a player who is in, or waits, must not take the player out again.
    if (PlayerMgr::FindByUid(uid) || std::ranges::count(playerInfos_, uid, &proto::BattlePlayerInfo::Uid) > 0) {
        return LogError("重复收到一个玩家两次加入房间");
    }
    Log("Player {0} has loaded the map", uid);
    playerInfos_.push_back(player);
    PlayerEnterGame();
}

void PhysicNetworkService::StartAdmitting() {
    isServerOver_ = true;
    PlayerEnterGame();
}

void PhysicNetworkService::PlayerEnterGame() {
    // One at a time, because the scripts that an entry runs may kick somebody who is still waiting.
    while (isServerOver_ && !playerInfos_.empty()) {
        const proto::BattlePlayerInfo player = std::move(playerInfos_.front());
        playerInfos_.pop_front();
        GuardedCall("a player's entry", [&] { PlayerMgr::OnPlayerEnterGame(player); });
    }
}

void PhysicNetworkService::KickPlayerByUid(int32_t uid, const proto::SCKickPlayer& kick) {
    if (const ClientPlayer* client = clients_.FindByUid(uid)) KickPlayer(client->conv, kick);
}

void PhysicNetworkService::KickPlayer(uint32_t conv, const proto::SCKickPlayer& kick, Departure departure) {
    Log("OnRecData ==> MSG_SCKickPlayer, KickPlayer playerGuid={0}, conv={1}", kick.account, conv);
    // Twice, as clients have always received it.
    Send(conv, MSGID::MSG_SCKickPlayer, kick);
    Send(conv, MSGID::MSG_SCKickPlayer, kick);
    server_->CloseWhenSent(conv);
    LeaveGame(conv, departure);
}

void PhysicNetworkService::LeaveGame(uint32_t conv, Departure departure) {
    const ClientPlayer* slot = clients_.FindByConv(conv);
    if (!slot) return;
    ClientPlayer client = *slot;
    const Player* player = PlayerMgr::FindByUid(client.uid);
    const std::string sign = player ? player->Sign : std::string();
    if (client.playerguid.empty()) client.playerguid = player ? player->Account : std::string();

    std::erase_if(playerInfos_, [&](const proto::BattlePlayerInfo& waiting) { return waiting.Uid == client.uid; });
    // Nobody is known by this slot: there is nobody to let leave or to report, but the slot is freed all the same.
    if (client.playerguid.empty()) return clients_.RemovePlayer(conv);
    PlayerMgr::OnPlayerLeaveGameByUid(client.uid);
    // A script that heard of the departure may have kicked the player, and with that done the rest.
    if (!clients_.FindByConv(conv)) return;
    if (departure == Departure::Reported) RoomManager().LeaveGame(client, sign);
    clients_.RemovePlayer(conv);
}

template <class Record>
void PhysicNetworkService::Send(uint32_t conv, MSGID msgId, const Record& record) {
    server_->SendMessageNew(ToMsgId(msgId), ProtoTool::GetPacket(record), false, conv);
}

void PhysicNetworkService::SendMsgToGs(MSGID msgId, ByteView body) {
    if (server_) server_->SendMessageNew(ToMsgId(msgId), body, true, 0);
}

void PhysicNetworkService::SendConnectVerifyMsg() {
    SendMsgToGs(MSGID::MSG_P2R_ConnectVerify,
                ProtoTool::GetPacket(proto::P2R_ConnectVerify{.PsId = ServerId, .PsPid = getpid()}));
}

void PhysicNetworkService::SendMsgTest(int32_t userId, ByteView frame) {
    const ClientPlayer* client = clients_.FindByUid(userId);
    if (server_ && (client || userId < 0)) server_->SendMessageTest(frame, !client, client ? client->conv : 0);
}

void PhysicNetworkService::SendPhysSyncMsg(ByteView packet, int32_t destUserId) {
    // By way of the hook, so that it also serves a host whose connections are not ours.
    if (const auto& send = RoomHooks::Get().sendToPlayer) {
        OutputMsgSystem::WritePhysSyncFrame(physSyncFrame_, SERVER_OWNER, 0, packet);
        send(destUserId, physSyncFrame_);
    }
}

void PhysicNetworkService::ShowWaitSend() const {
    if (server_) server_->ShowWaitSend(serverDelteTime);
}

void RegisterRoomServerHandlers() {
    CmdProcessSystems::OnRaw(MsgType::MsgTypeCsSendMapEntityOver, [](RecyclableByteBuffer&, int32_t sender) {
        if (!PlayerMgr::FindByUid(sender)) return;
        RoomServerHooks::Get().mapDelivered.Emit(sender);
        Log("___________MsgTypeCsSendMapEntityOver________________{0}", sender);
        PhysicNetworkService::Singleton().ShowWaitSend();
    });
    // Any entity of the room would go, so only the map's author may ask.
    CmdProcessSystems::On<CS_EntityDelMsg>([](const CS_EntityDelMsg& request, int32_t sender) {
        if (!IsMapAuthor(sender)) {
            return LogService::LogWarning("Player {0} may not destroy entity {1}", sender, request.Guid);
        }
        if (QVEntity* entity = QVEntityManager::GetQVEntityByGuid(request.Guid, SERVER_OWNER)) entity->Destroy();
    });
}

}  // namespace qv
