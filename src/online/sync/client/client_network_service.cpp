/*
 * Runs the client's connection to the room server, from connecting and entering the room to
 * leaving, being kicked or losing the server. Initialize wires the session's callbacks and
 * connects; OnConnected then asks to enter, and OnEnterAnswer stores the uid that later messages
 * carry. Update must run each frame: it sends pings, works off queued transfer messages, drives
 * the session and watches for silence. What happens is told to the rest of the client through
 * ClientRoomHooks. The network state ties it together: once it is Closed, received messages are
 * ignored and session events are cleared until the next Initialize.
 */
#include "online/sync/client/client_network_service.h"

#include <random>

#include "core/helpers/language_utils.h"
#include "core/helpers/sampler.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/debug_cmd_services.h"
#include "core/runtime/game_services.h"
#include "core/runtime/global_define.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/tasks/clock.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/message_id.h"
#include "net/protocol/records/room_connection.h"
#include "net/protocol/schema.h"
#include "net/room/input_msg_system.h"
#include "net/room/kcp/kcp_network_interface.h"
#include "net/room/network_utility.h"
#include "net/room/output_msg_system.h"
#include "net/room/room_hooks.h"
#include "net/web/record_point_to_server.h"
#include "online/sync/client/client_room_hooks.h"
#include "online/sync/public_param_text.h"
#include "online/sync/replication/sync_services.h"
#include "online/sync/until_reset.h"

namespace qv {
namespace {

using LogService::Log;
using LogService::LogError;
using proto::MSGID;

constexpr float kPingPeriod = 3;
/// Seconds without a datagram from the room server after which it is taken for lost. The server itself drops a
/// connection that has been silent this long, so waiting longer gains nothing; a live one answers heartbeats and pings
/// every few seconds.
constexpr float kSilenceLimit = 30;

constexpr int32_t kTextEnteredElsewhere = 110097;
constexpr int32_t kTextDisconnected = 5190;

constexpr std::string_view kZeroGuid = "00000000-0000-0000-0000-000000000000";

std::string RandomGuid() {
    std::random_device random;
    std::string guid(kZeroGuid);
    // Each position is visited once, so a zero drawn at random stays, and the hyphens keep their
    // places.
    for (char& digit : guid) {
        if (digit == '0') digit = "0123456789abcdef"[random() % 16];
    }
    return guid;
}

// Meaningful only after OnEnterAnswer has stored the uid that the server gave.
int32_t LocalUid() {
    return QVGameMainPlayerService::sharedInstance().PlayerId;
}

template <proto::Record T>
void Send(NetworkSession& session, MSGID id, const T& record) {
    session.SendData(ToMsgId(id), ProtoTool::GetPacket(record));
}

proto::PlayerInfo DescribePlayer(const ClientNetworkService::MatchInfo& match) {
    proto::PlayerInfo info;
    info.Account = match.account;
    info.NickName = match.nickName;
    info.Data = match.data;
    // With no suit chosen the field keeps the record's default.
    if (match.curUseSuit) info.CurUseSuit = *match.curUseSuit;
    info.ItemId = match.ItemId;
    info.ItemSubType = match.ItemSubType;
    info.RoleTemplate = match.RoleTemplate;
    info.RankParam = match.RankParam;
    info.AccMd5 = match.AccMd5;
    info.Sex = match.sex;
    info.Cover = match.cover;
    info.Sign = match.sign;
    return info;
}

std::string DescribeKick(const proto::SCKickPlayer& kick) {
    // Being replaced by another entry outranks any reason the server wrote; without a reason a
    // general text is shown.
    if (kick.isReplace) return LanguageUtils::GetLanguage(kTextEnteredElsewhere);
    return kick.reason.empty() ? LanguageUtils::GetLanguage(kTextDisconnected) : kick.reason;
}

}  // namespace

ClientNetworkService& ClientNetworkService::Singleton() {
    return UntilReset<ClientNetworkService>();
}

uint32_t ClientNetworkService::AverageHeartbeatTime() {
    return KcpNetworkInterface::AverageHeartBeatTime;
}

void ClientNetworkService::Initialize() {
    // In debug mode the guid is the device's identifier, so it stays the same from run to run. A
    // device without one gets the zero guid, which is not empty, so the playerGuid hook will not
    // replace it with a random one.
    if (QVAppService::sharedInstance().IsDebugMode) {
        const std::string& device = AppConst().deviceUniqueIdentifier;
        PlayerGuid = device.empty() ? kZeroGuid : device;
    }
    QVSyncClientService::Reset();
    // Messages still queued from the previous room must not be played into the new one.
    transferMsgs_.clear();
    recTime_ = 0;
    networkState_ = ConnectedState::Connecting;

    // The hooks are in place before Init and Connect, so no event of the new session finds them
    // unset.
    ConnectSessionHooks();
    session_.Init([this](bool success) { OnConnected(success); }, [this] { OnDisConnected(); },
                  [this](int32_t msgId, Bytes body) { OnRecvData(msgId, std::move(body)); }, SessionType::KCP);
    session_.drivenByCaller = InProcessRoom;
    session_.Connect(ServerIp, ServerPort);
    Log("[Network] Connect ServerIp:{0} ServerPort:{1}", ServerIp, ServerPort);
}

void ClientNetworkService::ConnectSessionHooks() {
    // Looks the service up for each frame sent, where the session's own hooks below capture this
    // instance.
    RoomHooks::Get().sendToServer = [](Bytes frame) { Singleton().session_.SendKcpData(std::move(frame)); };

    SessionHooks& hooks = session_.hooks;
    hooks.recordPoint = [](std::string_view point, const std::vector<std::string>& extras) {
        RecordPointToServer::Instance().RecordTimedPoint(std::string(point), extras);
    };
    hooks.quitDialogue = [](std::string_view title, const std::string& description) {
        ClientRoomHooks::Get().quitDialogue.Emit(title, description);
    };
    hooks.serverGone = [this] { ClientRoomHooks::Get().serverGone.EmitGuarded(RoomId); };
    // Makes a random guid when first asked and stores it, so that later askers and the enter
    // request get the same one.
    hooks.playerGuid = [this] { return PlayerGuid.empty() ? PlayerGuid = RandomGuid() : PlayerGuid; };
    // Any datagram counts as a sign of life, not only those that become messages in OnRecvData.
    hooks.onDatagram = [this] { SetSendPass(true); };
    hooks.isBackGround = [this] { return isBackGround_.load(); };
    // The pause is copied into a flag that the session's hook can read at any time without asking
    // the frame loop.
    onPause_ = FrameLoop::PauseChanged().Connect([this](bool paused) { isBackGround_ = paused; });
    hooks.isGetFlow = [this] { return isGetFlow_.load(); };
}

// Leaves the network state as it was; ClientDisConnectSession is the one that also marks it
// Closed.
void ClientNetworkService::Cleanup() {
    session_.Cleanup();
    EndSendPing();
}

void ClientNetworkService::ClientDisConnectSession() {
    Cleanup();
    networkState_ = ConnectedState::Closed;
}

void ClientNetworkService::GiveUp(std::string_view errorCode) {
    // Closing comes before the dialogue, so its listeners already find the service closed, and an
    // OnDisConnected that follows does not give up a second time.
    ClientDisConnectSession();
    ClientRoomHooks::Get().quitDialogue.Emit(errorCode, {});
}

void ClientNetworkService::SetSendPass(bool isValue) {
    // Withdrawing the permission to send leaves the sign of life alone; only WatchSilence clears
    // it.
    if (isValue) heardFromServer_ = true;
    session_.permitSend = isValue;
}

void ClientNetworkService::EndSendPing() {
    AppConst().canPointHeart = false;
    isSendClientPing_ = false;
}

void ClientNetworkService::Update() {
    const float deltaTime = Clock::DeltaTime();
    UpdatePing(deltaTime);
    UpdateTransform2();
    // A closed service still has its session's events cleared each frame, but no longer drives it.
    if (IsClosed()) return session_.ClearEvents();
    session_.Update(deltaTime);
    // Asked again because handling events in the session's update may have closed the connection.
    // The studio client is exempt from the silence limit.
    if (!IsClosed() && !CoreFunction::IsStudioClient()) WatchSilence(deltaTime);
}

void ClientNetworkService::UpdatePing(float deltaTime) {
    if (!isSendClientPing_) return;
    // The time is tested before this frame's is added: with frames of half a second, 3.0 is not
    // yet enough and 3.5 is, so pings go out every seventh call.
    if (sincePing_ > kPingPeriod) {
        sincePing_ = 0;
        Send(session_, MSGID::MSG_CSPing, proto::CSPing{});
        pingMeter_.Measure(ServerIp);
    }
    sincePing_ += deltaTime;
}

void ClientNetworkService::UpdateTransform2() {
    // At most MaxExceCount messages are handled a frame, oldest first, so a burst is spread over
    // several frames. A message that closes the connection stops the loop, and the rest stay
    // queued until Initialize clears them.
    for (int32_t left = AppConst().MaxExceCount; left > 0 && !transferMsgs_.empty() && !IsClosed(); --left) {
        // Taken out of the queue before it is handled, so that the handler may add to or clear the
        // queue.
        const Bytes message = std::move(transferMsgs_.front());
        transferMsgs_.pop_front();
        InputMsgSystem::DoInputMsg(message, CLIENT_OWNER, 0);
    }
}

void ClientNetworkService::WatchSilence(float deltaTime) {
    // Reads and clears the sign of life in one step, so that one arriving meanwhile is not lost.
    // After a datagram the count restarts at this frame's time: in steps of 10 seconds it goes 10,
    // 20, 30 and gives up at 40, as 30 itself is still allowed.
    recTime_ = (heardFromServer_.exchange(false) ? 0 : recTime_) + deltaTime;
    if (recTime_ <= kSilenceLimit) return;
    GiveUp(GlobalDefine::ERRORCODE_01);
    ClientRoomHooks::Get().disconnected.Emit();
}

void ClientNetworkService::OnConnected(bool success) {
    if (!success) {
        // The failed attempt ends the change of scene, so a later enter request is not sent as
        // one.
        AppConst().IsChangeScene = false;
        LogError("[Network] OnConnected failed");
        // Takes the same way out as a lost connection: close, show the dialogue, tell the
        // listeners.
        return OnDisConnected();
    }
    Log("[Network] OnConnected Success");
    networkState_ = ConnectedState::Connected;
    SetSendPass(true);
    StartSendPing();
    AppConst().canPointHeart = true;
    Log("[point] AppConst.canPointHeart:True");
    // Must come before SendEnterRoom, which sends this guid.
    if (CoreFunction::IsStudioAppType()) PlayerGuid = DebugCmdServices::sharedInstance().gUid;
    SendEnterRoom();
    ClientRoomHooks::Get().connected.Emit();
}

void ClientNetworkService::OnDisConnected() {
    Log("[Network] OnDisConnected");
    // When the service has closed already, the player gets no dialogue, but listeners still hear
    // of the disconnection.
    if (!IsClosed()) GiveUp(GlobalDefine::ERRORCODE_02);
    ClientRoomHooks::Get().disconnected.Emit();
}

void ClientNetworkService::SendEnterRoom() {
    proto::CSEnterRoom request;
    request.roomId = RoomId;
    request.player_guid = PlayerGuid;
    request.mapFileName = MapFileName;
    request.mapFileMd5 = MapMD5;
    request.timeStamp = QVSyncClientService::TimeStamp;
    request.isReconnect = IsReconnect;
    // Assigned before the token below, which is written into it and would otherwise be
    // overwritten.
    request.publicParam = RecordPointToServer::Instance().PublicParam();
    // The room asks the room manager whether the token is that of the player's seat. It crosses the connection in
    // the clear, so it is the seat's sign, good for this visit alone, and never the token of the sign-in.
    request.publicParam->token = EntryKey.empty() ? matchInfo.sign : EntryKey;
    request.enterType = AppConst().IsChangeScene ? 1 : 0;
    request.initKey = AppConst().initKey;
    request.userCode = AppConst().IMUserId;

    Log("<Client> MSGID.MSG_CSEnterRoom");
    Send(session_, MSGID::MSG_CSEnterRoom, request);
    Log("[Network] SendData(MSG_CSEnterRoom guid={0}, roomId={1}, map={2}, md5={3}, publicParam = {4})", PlayerGuid,
        RoomId, MapFileName, MapMD5, PublicParamText(*request.publicParam));
    RecordPointToServer::Instance().RecordTimedPoint("ea_174");
}

void ClientNetworkService::OnRecvData(int32_t msgId, Bytes body) {
    // A kick comes twice, and both may have been received by the time that the first is handled.
    if (IsClosed()) return;
    SetSendPass(true);
    switch (static_cast<MSGID>(msgId)) {
        case MSGID::MSG_SCEnterRoom: return OnEnterAnswer(ProtoTool::GetStruct<proto::SCEnterRoom>(body));
        case MSGID::MSG_SCLeaveRoom: return OnLeaveAnswer(ProtoTool::GetStruct<proto::SCLeaveRoom>(body));
        case MSGID::MSG_SCKickPlayer: return OnKicked(ProtoTool::GetStruct<proto::SCKickPlayer>(body));
        case MSGID::MSG_SCResetMap: return ClientRoomHooks::Get().resetMap.Emit();
        // Queued for UpdateTransform2, which limits the work of a frame; the other kinds are
        // handled at once.
        case MSGID::MSG_P2C_TransferMsg2: return transferMsgs_.push_back(std::move(body));
        case MSGID::MSG_P2C_PhysSyncSnapshot: return ClientRoomHooks::Get().physicsPacket.Emit(body);
        case MSGID::MSG_P2C_RespServerFlowData: {
            const auto flow = ProtoTool::GetStruct<proto::P2C_RespServerFlowData>(body);
            return QVSampler::SetServerSamplerData(flow.UpFlow, flow.DownFlow);
        }
        default: return;
    }
}

void ClientNetworkService::OnEnterAnswer(const proto::SCEnterRoom& answer) {
    // A map that is not ready yet still counts as entry; any other code closes the session and is
    // passed on by name.
    if (answer.code != proto::ResponseCode::success && answer.code != proto::ResponseCode::room_mapnotready) {
        LogError("[Network] OnRecvData(MSG_SCEnterRoom code={0})", proto::NameOf(answer.code));
        ClientDisConnectSession();
        return ClientRoomHooks::Get().refused.EmitGuarded(proto::NameOf(answer.code));
    }
    Log("[Network] OnRecvData(MSG_SCEnterRoom success  code={0} uid={1} loadEntityOver={2} loadMapOver={3})",
        proto::NameOf(answer.code), answer.uid, BoolText(answer.loadEntityOver), BoolText(answer.loadMapOver));
    // Stored before anything is announced or sent, since the listeners and the messages below may
    // read it through LocalUid.
    QVGameMainPlayerService::sharedInstance().PlayerId = answer.uid;
    ConnectEnd = true;
    ClientRoomHooks::Get().entered.Emit(answer.uid);
    if (CoreFunction::IsStudioAppType()) SendLoadEntityOver();
    // ConnectEnd is set by now, so this reports at once if the remote scene has finished loading,
    // and otherwise sends nothing.
    OnLoadMapOver();
    NetworkUtility::SetNetWorkStatus(NetWorkStatus::LoadEntityEnd);
}

void ClientNetworkService::OnLeaveAnswer(const proto::SCLeaveRoom& answer) {
    Log("[Network] OnRecvData(MSG_SCLeaveRoom {0}){1}", answer.respCode, LogService::TimeOfDay());
    LogError(BoolText(answer.isChangeScene));
    // For a change of scene the session is not closed here.
    if (answer.isChangeScene) return;
    Log("[Network] handled){0}", LogService::TimeOfDay());
    ClientDisConnectSession();
}

void ClientNetworkService::OnKicked(const proto::SCKickPlayer& kick) {
    Log("收到踢人消息 --> MSG_SCKickPlayer{0}\t{1}", kick.reason, proto::NameOf(kick.kickType));
    // A move to another game is no dismissal: the session stays open and nobody is told.
    if (kick.kickType == proto::KickType::ChangeGame) return;
    // The session is closed before the hooks run, so a second kick already received is ignored by
    // OnRecvData.
    ClientDisConnectSession();
    const ClientRoomHooks& hooks = ClientRoomHooks::Get();
    hooks.disconnected.EmitGuarded();
    hooks.kicked.EmitGuarded();
    // Exactly one of the two notices follows, after the listeners have heard of the disconnection
    // and the kick.
    if (kick.kickType == proto::KickType::MinorLimit) {
        hooks.minorLimitReached.Emit();
    } else {
        hooks.quitDialogue.Emit(GlobalDefine::ERRORCODE_03, DescribeKick(kick));
    }
}

void ClientNetworkService::OnLoadMapOver() {
    // Outside the studio app both the server's answer and the remote scene are needed, in
    // whichever order they come; until then the call does nothing. The studio app does not wait
    // for either.
    if (!CoreFunction::IsStudioAppType() && !(ConnectEnd && LoadLoadRemoteSceneEnd)) return;
    Log("[Network] SendData(MSG_CSPlayerLoadMapOver uid={0}", LocalUid());
    proto::R2P_JoinBattleRoom join;
    proto::BattlePlayerInfo& player = join.sBatPlayer.emplace_back();
    player.Uid = LocalUid();
    // The profile goes along with the uid, so matchInfo must be filled in before this point.
    player.Info = DescribePlayer(matchInfo);
    Send(session_, MSGID::MSG_CSPlayerLoadMapOver, join);
    RecordPointToServer::Instance().RecordTimedPoint("ea_184");
}

void ClientNetworkService::SendLoadEntityOver() {
    RecordPointToServer::Instance().RecordTimedPoint("ea_185");
    Log("[Network] SendData(MSG_CSPlayerLoadEntityOver guid={0} roomId={1})", PlayerGuid, RoomId);
    Send(session_, MSGID::MSG_CSPlayerLoadEntityOver,
         proto::CSPlayerLoadEntityOver{.roomId = RoomId, .player_guid = PlayerGuid});
}

void ClientNetworkService::SendStartFlow(bool state) {
    // Set before the request goes out, so the session's isGetFlow hook already answers with the
    // new state.
    isGetFlow_ = state;
    Send(session_, MSGID::MSG_C2P_ReqServerFlowData, proto::C2P_ReqServerFlowData{.code = state ? 1 : 0});
}

void ClientNetworkService::SendKickPlayer(const std::string& reason, const std::string& account) {
    Send(session_, MSGID::MSG_SCKickPlayer, proto::SCKickPlayer{.account = account, .reason = reason});
}

void ClientNetworkService::SendPhysSyncMsg(ByteView packet) {
    // The frame is built complete with the sender's uid and handed over as it is, without the
    // message id that SendData takes.
    session_.SendKcpData(OutputMsgSystem::MakePhysSyncFrame(CLIENT_OWNER, LocalUid(), packet));
}

void ClientNetworkService::SendLeaveRoom(bool isChangeScene) {
    Log("[Network] SendData(MSG_CSLeaveRoom){0}", LogService::TimeOfDay());
    Send(session_, MSGID::MSG_CSLeaveRoom, proto::CSLeaveRoom{.isChangeScene = isChangeScene});
}

// Only asks to leave: the session closes when OnLeaveAnswer gets the reply.
void ClientNetworkService::OnLeaveRoom() {
    SendLeaveRoom(false);
}

void ClientNetworkService::OnLeaveRoomForChangeScene() {
    SendLeaveRoom(true);
    ClientRoomHooks::Get().leaving.EmitGuarded();
    // The session stays open until the next Initialize or Cleanup, so that a lost request is sent again.
    EndSendPing();
    // Marked Closed without a Cleanup: messages that still come are ignored, the silence watch
    // stops, and a disconnection now shows no dialogue.
    networkState_ = ConnectedState::Closed;
}

}  // namespace qv
