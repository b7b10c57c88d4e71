/*
 * Carries team editing over one TCP session to a relay. Received messages are unwrapped in
 * OnRecData and either handed to TEInputMsgSystem at once or, for map frames and others' changes,
 * queued for Update to apply a limited number per frame. Init opens the connection, and its
 * success starts a heartbeat thread that sends through the same SendMsg as everyone else.
 * sendMutex_ therefore keeps sends apart from each other and from closing.
 */
#include "online/sync/team_edit/te_cmd_service.h"

#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/io/http_client.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/message_id.h"
#include "net/protocol/records/team.h"
#include "net/room/byte_convert.h"
#include "net/web/record_point_to_server.h"
#include "online/sync/team_edit/te_input_msg_system.h"
#include "online/sync/team_edit/te_state_controller.h"

namespace qv {
namespace {

using proto::MSGID;

/// What a 5002 message carries before its frame: the sub-id, big-endian.
constexpr size_t kSubIdSize = 4;

}  // namespace

TECmdService& TECmdService::Instance() {
    static TECmdService service;
    return service;
}

TECmdService::TECmdService() : networkSession_(std::make_unique<NetworkSession>()) {
    networkSession_->hooks.recordPoint = [](std::string_view point, const std::vector<std::string>& extras) {
        RecordPointToServer::Instance().RecordTimedPoint(std::string(point), extras);
    };
}

// The heartbeat thread uses the session and the mutexes, so it has to end before any member is
// destroyed.
TECmdService::~TECmdService() {
    StopHeart();
}

void TECmdService::Init(const std::string& ip, int port, std::function<void(bool)> onConnected, bool tls) {
    OnConnectedAction = std::move(onConnected);
    // Assigned in both cases, because the session is kept between calls and would otherwise hold
    // on to the authorities of an earlier TLS connection.
    networkSession_->tlsAuthorities =
        tls ? std::optional<std::filesystem::path>(HttpsAuthorities()) : std::optional<std::filesystem::path>();
    networkSession_->Init([this](bool success) { OnConnected(success); }, [this] { OnDisConnected(); },
                          [this](int32_t msgId, Bytes body) { OnRecData(msgId, body); }, SessionType::TCP);
    // Set before Connect, so that a result reported from within that call is not overwritten by
    // Connecting.
    networkState_ = ConnectedState::Connecting;
    networkSession_->Connect(ip, port);
    LogService::Log("[Network] TeamEdit Connect Ip:{0} Port:{1}", ip, port);
}

void TECmdService::Update(float deltaTime) {
    networkSession_->Update(deltaTime);
    UpdateParseTransferMsgs();
}

void TECmdService::SendMsg(MSGID msgId, std::optional<ByteView> data, std::optional<std::string> receiver) {
    // Nothing is queued: a message sent while connecting or after closing is dropped without a log
    // line.
    if (networkState_ != ConnectedState::Connected) return;
    proto::TeamWorkKeepRequest request;
    request.Account = AppConst().UserId;
    // The relay lets the account in on its sign-in's token, over TLS wherever the relay has a certificate.
    if (!AppConst().Token.empty()) request.Token = AppConst().Token;
    request.TeamId = TEStateController::Instance().curTeamId;
    if (receiver) request.receiver.push_back(std::move(*receiver));
    if (data) request.Data = Bytes(data->begin(), data->end());
    // Each call encodes into bytes of its own, so the heartbeat shares nothing with the main thread but the session.
    const Bytes encoded = ProtoTool::GetPacket(request);
    const std::scoped_lock lock(sendMutex_);
    networkSession_->SendData(static_cast<int32_t>(msgId), encoded);
}

void TECmdService::CloseConnect() {
    if (networkState_ == ConnectedState::Closed) return;
    // Stopped before sendMutex_ is locked: StopHeart joins the thread, which may itself be waiting
    // for that mutex in SendMsg, and then neither would go on.
    StopHeart();
    const std::scoped_lock lock(sendMutex_);
    networkSession_->Cleanup();
    networkState_ = ConnectedState::Closed;
}

void TECmdService::Reset() {
    if (networkState_ != ConnectedState::Unknown) CloseConnect();
    // CloseConnect returns early when the state is already Closed, so the thread is stopped here
    // as well; no beat may run while the session it sends through is replaced.
    StopHeart();
    networkSession_ = std::make_unique<NetworkSession>();
    networkState_ = ConnectedState::Unknown;
    _transferMsgs.clear();
    _transferMapMsgs.clear();
    mapTransferFrom.clear();
    OnConnectedAction = {};
    OnDisConnectedAction = {};
    OnMapLoadingProgressAction = {};
    heartCount = 3;
    isOut = false;
}

void TECmdService::OnConnected(bool success) {
    if (!success) {
        if (OnConnectedAction) OnConnectedAction(false);
        return OnDisConnected();
    }
    LogService::Log("[Network] TeamEdit OnConnected Success");
    // The state comes first: in any other, SendMsg would drop what the callback sends, and the
    // heartbeat loop would end at its first check.
    networkState_ = ConnectedState::Connected;
    if (OnConnectedAction) OnConnectedAction(true);
    HeartStart();
}

void TECmdService::OnDisConnected() {
    LogService::Log("[Network] TeamEdit OnConnected failed");
    if (OnDisConnectedAction) OnDisConnectedAction();
    if (networkState_ == ConnectedState::Closed) return;
    StopHeart();
    networkState_ = ConnectedState::Closed;
    const std::scoped_lock lock(sendMutex_);
    networkSession_->Close();
}

void TECmdService::HeartStart() {
    StopHeart();
    // Each beat takes one and each reply in OnRecData gives one back, so an answered link moves
    // between 3 and 2, and three beats without a reply leave 0.
    heartCount = 3;
    heart_ = std::jthread([this](const std::stop_token& stop) { HeartBeat(stop); });
    isOut = false;
}

void TECmdService::HeartBeat(const std::stop_token& stop) {
    while (networkState_ == ConnectedState::Connected) {
        {
            std::unique_lock lock(heartMutex_);
            // The predicate is always false, so the wait ends by time-out or by a stop request,
            // and stop_requested tells which. The first beat thus goes out one full period after
            // connecting.
            if (heartWake_.wait_for(lock, stop, std::chrono::milliseconds(kHeartBeatMs), [] { return false; }) ||
                stop.stop_requested()) {
                return;
            }
        }
        --heartCount;
        SendMsg(MSGID::R2Teamwork_Req_HeartBeat);
    }
}

void TECmdService::StopHeart() {
    if (!heart_.joinable()) return;
    heart_.request_stop();
    heartWake_.notify_all();
    heart_.join();
}

void TECmdService::OnRecData(int32_t msgId, ByteView data) {
    LogService::Log("[Network] TeamEdit Recv msgId => {0} , msgLength => {1}", msgId, data.size());
    const auto response = ProtoTool::GetStruct<proto::TeamWorkKeepResponse>(data);
    const std::string from = response.From.value_or("");
    const Bytes body = response.Data.value_or(Bytes{});
    switch (static_cast<MSGID>(msgId)) {
        case MSGID::R2Teamwork_Req_Online: return TEInputMsgSystem::DoOnlineMsg(from, body);
        case MSGID::R2Teamwork_Req_Replica: return TEInputMsgSystem::DoMapReqMsg(from, body);
        case MSGID::R2Teamwork_Req_Distribute: return OnDistribute(from, body);
        case MSGID::R2Teamwork_Req_Offline: return TEInputMsgSystem::DoOfflineMsg(from, body);
        case MSGID::R2Teamwork_Req_KickOut: return TEInputMsgSystem::DoKickOutMsg(from, body);
        case MSGID::R2Teamwork_Req_AutoSave: return TEInputMsgSystem::DoAutoSaveMsg(from, body);
        case MSGID::R2Teamwork_Req_ChangeRole: return TEInputMsgSystem::DoChangeRolePermissionMsg(from, body);
        case MSGID::R2Teamwork_Req_KickOut_DelItem: return TEInputMsgSystem::DoKickOutByDelItemMsg(from, body);
        case MSGID::R2Teamwork_Req_UpdateItem: return TEInputMsgSystem::DoUpdateItemMsg(from, body);
        case MSGID::R2Teamwork_Req_BroadcastAll: return TEInputMsgSystem::DoRecordOperation(from, body);
        case MSGID::R2Teamwork_Req_AutoSave_Success: return TEInputMsgSystem::DoAutoSaveNoticeMsg(from, body);
        case MSGID::R2Teamwork_Req_HeartBeat: ++heartCount; return;
        default: return;
    }
}

void TECmdService::OnDistribute(const std::string& from, ByteView data) {
    if (data.size() < kSubIdSize) return;
    const auto subId = static_cast<MSGID>(ByteConvert::Load<uint32_t>(data.data()));
    // A 10-byte body is 4 bytes of sub-id and 6 of frame. Frames are copied into the queues
    // because this is only a view of the body, which is gone when OnRecData returns.
    const ByteView rest = data.subspan(kSubIdSize);
    switch (subId) {
        case MSGID::MSG_C2TWR_OperateMsg: _transferMapMsgs.emplace_back(rest.begin(), rest.end()); return;
        case MSGID::MSG_TWR2C_OperateMsg: return TEInputMsgSystem::DoOperateUndoStackMsg(from, rest);
        case MSGID::MSG_TWR2C_SyncOperateMsg: _transferMsgs.emplace_back(rest.begin(), rest.end()); return;
        case MSGID::MSG_TWR2C_PlayerJoinTWRoom:
            mapTransferFrom = from;
            _transferMapMsgs.emplace_back(rest.begin(), rest.end());
            if (OnMapLoadingProgressAction) OnMapLoadingProgressAction();
            return;
        case MSGID::MSG_TWR2C_PushPlayerList: return TEInputMsgSystem::DoResetTEPlayerListMsg(from, rest);
        case MSGID::MSG_TWR2C_LockTerrainOperation: return TEInputMsgSystem::DoLocklTerrainOperation(from, rest);
        default: return;
    }
}

void TECmdService::UpdateParseTransferMsgs() {
    int applied = 0;
    // Each round takes at most one frame from each queue, the map's first, which bounds the work
    // per call to twice kParsePerFrame.
    for (int step = 0; step < kParsePerFrame; ++step) {
        if (!_transferMapMsgs.empty()) {
            const Bytes frame = std::move(_transferMapMsgs.front());
            _transferMapMsgs.pop_front();
            TEInputMsgSystem::DoSyncTransferMsg(frame);
        }
        // Others' changes wait in their queue until the state is Fighting. It is asked anew each
        // round, so they can begin in the same call in which a map frame brings that state about.
        if (TEStateController::Instance().TEState() == TeamEditState::Fighting && !_transferMsgs.empty()) {
            const Bytes frame = std::move(_transferMsgs.front());
            _transferMsgs.pop_front();
            TEInputMsgSystem::DoSyncTransferMsg(frame);
            ++applied;
        }
    }
    if (applied > 0) LogService::Log("[TeamEdit] {0} frames of changes by others applied", applied);
}

}  // namespace qv
