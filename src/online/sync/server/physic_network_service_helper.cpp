/*
 * Carries the room server's talk with the room manager: each question or report is an HTTP post,
 * and coroutines pick up the answers that are read. SendConnectVerify starts the heartbeat,
 * OnUpdate times its beats, and an answer to a beat may close the room or kick players. An entry
 * goes to EnterRoomUrl twice: VerifyEntry asks before the client is let in, and EnterGame reports
 * it afterwards. Reports take the room's ids from ServerState as they are built, so these must be
 * set there first. Since players may come and go during a wait, they are looked up afresh once the
 * answer is in.
 */
#include "online/sync/server/physic_network_service_helper.h"

#include <unistd.h>

#include "core/runtime/log_service.h"
#include "engine/io/http_client.h"
#include "engine/tasks/clock.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/result_codes.h"
#include "net/protocol/records/room_connection.h"
#include "net/protocol/records/room_links.h"
#include "net/protocol/schema.h"
#include "net/room/player_mgr.h"
#include "online/sync/public_param_text.h"
#include "online/sync/server/physic_network_service.h"
#include "online/sync/server/player_list.h"
#include "online/sync/server/server_state.h"
#include "online/sync/until_reset.h"

namespace qv {
namespace {

using LogService::Log;

constexpr float kHeartbeatPeriod = 3;
constexpr float kHeartbeatTimeOut = 10;
constexpr double kSecondsPerMinute = 60;

// Callers that need the answer co_await the transfer; the others drop it, and then a failed post
// goes unnoticed here.
template <proto::Record Request>
HttpTransfer Post(const std::string& url, const Request& request) {
    return SendHttp(HttpRequest::Post(url, ProtoTool::GetPacket(request)));
}

// Empty both for a response that is not OK and for a body that cannot be read as an Answer, so
// callers treat the two alike.
template <proto::Record Answer>
std::optional<Answer> Decode(const HttpResponse& response) {
    return response.IsOk() ? ProtoTool::TryGetStruct<Answer>(response.body) : std::nullopt;
}

/// A report about this room. The manager knows a room's game, and not its map, as "MapId".
template <proto::Record Report>
Report AboutRoom() {
    // Fits only records that spell the field RoomId. The connect notice and the heartbeat spell it
    // roomId and are filled in by hand.
    Report report;
    report.RoomId = ServerState::Instance().RoomGuid;
    report.MapId = ServerState::Instance().GameId;
    return report;
}

// The parameter is a copy, so the client's stored record keeps its ts.
proto::PlatPublicParam WithoutTimeStamp(proto::PlatPublicParam param) {
    param.ts.clear();
    return param;
}

/// What the manager's answer to an entry report says of the player.
proto::ResponseCode EntryVerdict(const std::optional<proto::M2P_Resp_Common>& answer) {
    using proto::RESP;
    if (!answer) return proto::ResponseCode::verfiy_abnormal;
    switch (static_cast<RESP>(answer->code)) {
        case RESP::EC_OK: return proto::ResponseCode::success;
        case RESP::EC_ERROR_TOKEN:
        case RESP::EC_ERROR_ACCOUNT: return proto::ResponseCode::account_err;
        // Codes that are not listed refuse the entry as well.
        default: return proto::ResponseCode::verfiy_abnormal;
    }
}

void ObeyKickOrder(const proto::M2P_Resp_HeatBeat::KickAccInfo& order) {
    Log("账号{0},Sign,已存在的Sign,KickType{1}", order.account, proto::NameOf(order.Type));
    // Another sign means an earlier visit of the same account.
    const Player* player = PlayerMgr::FindByAccount(order.account);
    // An order for an account that is not here is dropped too.
    if (!player || player->Sign != order.sign) return;
    Log("心跳 HandHeart 收到踢人消息了Uid:{0}", player->PlayerUid);
    PhysicNetworkService::Singleton().KickPlayerByUid(player->PlayerUid, {.isReplace = true, .kickType = order.Type});
}

}  // namespace

PhysicNetworkServiceHelper& PhysicNetworkServiceHelper::Singleton() {
    return UntilReset<PhysicNetworkServiceHelper>();
}

// The address is taken by value because the coroutine may outlive the caller's string.
TaskOf<proto::M2P_RespRoomInfo> PhysicNetworkServiceHelper::LoadRoom(std::string address) const {
    const HttpTransfer transfer = Post(config.Keyed(config.RoominfoUrl), proto::P2M_ReqRoomInfo{.PsAddr = address});
    const HttpResponse response = co_await transfer;
    co_return Decode<proto::M2P_RespRoomInfo>(response).value_or(proto::M2P_RespRoomInfo());
}

void PhysicNetworkServiceHelper::SendConnectVerify() {
    const ServerState& room = ServerState::Instance();
    Post(config.Keyed(config.ConnectUrl),
         proto::P2M_ConnectVerify{
             .roomId = room.RoomGuid, .MapId = room.GameId, .PsPid = getpid(), .LogName = LogService::LogName()});
    // The heartbeat starts at once, without waiting for an answer to the notice.
    isStartHeart_ = true;
    RestartHeartbeatCount();
}

void PhysicNetworkServiceHelper::RestartHeartbeatCount() {
    // Both values must be reset together. After the third beat timeCD_ is 12, and with only
    // timeNow_ back at 0 the limit of 10 would be reached before another beat fell due.
    timeNow_ = 0;
    timeCD_ = kHeartbeatPeriod;
}

void PhysicNetworkServiceHelper::OnUpdate(float deltaTime) {
    if (!isStartHeart_) return;
    timeNow_ += deltaTime;
    // At most one beat goes out per call, on the first step past the due time. The due times run
    // 3, 6, 9 and then 12, which lies beyond the limit, so silence lasts until an answer restarts
    // the count.
    if (timeNow_ > timeCD_ && timeNow_ < kHeartbeatTimeOut) {
        timeCD_ += kHeartbeatPeriod;
        heartbeats_.Start(SendheartMessage());
    }
}

Task PhysicNetworkServiceHelper::SendheartMessage() {
    const ServerState& room = ServerState::Instance();
    const HttpTransfer transfer =
        Post(config.Keyed(config.HeatUrl), proto::P2M_Req_HeatBeat{.roomId = room.RoomGuid, .MapId = room.GameId});
    const HttpResponse response = co_await transfer;
    // An unreadable answer counts as none and leaves the count running.
    if (const auto answer = Decode<proto::M2P_Resp_HeatBeat>(response)) HandHeart(*answer);
}

void PhysicNetworkServiceHelper::HandHeart(const proto::M2P_Resp_HeatBeat& answer) {
    using Order = proto::M2P_Resp_HeatBeat::RespType;
    // This does not set isStartHeart_, so an answer that arrives after CloseRoom cannot revive the
    // heartbeat.
    RestartHeartbeatCount();
    if (answer.code == Order::OfficialClose) {
        ServerState::Instance().OfficialCloseRoom();
    } else if (answer.code == Order::KickPlayer) {
        std::ranges::for_each(answer.kickInfo, ObeyKickOrder);
    }
}

TaskOf<proto::ResponseCode> PhysicNetworkServiceHelper::VerifyEntry(const proto::CSEnterRoom& request) const {
    // The request is a reference and is read only before the wait; nothing after co_await may
    // touch it.
    auto report = AboutRoom<proto::P2M_PlayerEnterRoom>();
    report.Account = request.player_guid;
    report.PublicParam = WithoutTimeStamp(request.publicParam ? *request.publicParam : proto::PlatPublicParam());
    report.enterType = request.enterType;
    const HttpTransfer transfer = Post(config.Keyed(config.EnterRoomUrl), report);
    const HttpResponse response = co_await transfer;
    co_return EntryVerdict(Decode<proto::M2P_Resp_Common>(response));
}

void PhysicNetworkServiceHelper::EnterGame(const std::string& account) {
    Log(config.EnterRoomUrl);
    auto report = AboutRoom<proto::P2M_PlayerEnterRoom>();
    report.Account = account;
    uint32_t conv = 0;
    if (const ClientPlayer* client = PhysicNetworkService::Singleton().Clients().FindByAccount(account)) {
        report.PublicParam = WithoutTimeStamp(client->publicParam);
        report.enterType = client->EnterType;
        conv = client->conv;
    } else {
        // The report still goes out, without the client's parameters and with conv 0.
        LogService::LogError("PhyiscNetWorkService::EnterGame  playerUid={0} Not Exist", account);
    }
    Log("EnterRoomUrl   publicParm    publicParam = {0}", PublicParamText(report.PublicParam.Ensure()));
    Log("EnterRoomUrl EnterType  EnterType + {0}", report.enterType);
    // Captured by value, since the caller's account and the local report may be gone when the
    // answer comes.
    entryReports_.Start([url = config.Keyed(config.EnterRoomUrl), report, account, conv]() -> Task {
        const HttpTransfer transfer = Post(url, report);
        const HttpResponse response = co_await transfer;
        // No answer proves nothing either way; the player was let in on the manager's word at the door.
        const auto answer = Decode<proto::M2P_Resp_Common>(response);
        // The missing answer has to be tested first: EntryVerdict turns it into verfiy_abnormal,
        // which would kick the player.
        if (!answer || EntryVerdict(answer) == proto::ResponseCode::success) co_return;
        // Only the visit that was reported, and not a later one of the same account.
        const ClientPlayer* client = PhysicNetworkService::Singleton().Clients().FindByAccount(account);
        if (!client || client->conv != conv) co_return;
        LogService::LogError("The room manager refuses the entry of {0}", account);
        PhysicNetworkService::Singleton().KickPlayerByUid(client->uid, {.kickType = proto::KickType::System});
    });
}

void PhysicNetworkServiceHelper::LeaveGame(const ClientPlayer& client, const std::string& sign) {
    auto report = AboutRoom<proto::P2M_PlayerLeaveRoom>();
    report.Account = client.playerguid;
    // Whole minutes, rounded down: 150 seconds give 2, and a visit of 59 seconds gives 0.
    // startTime must be a reading of the same clock.
    report.PlayTime = static_cast<uint32_t>((Clock::RealTime() - client.startTime) / kSecondsPerMinute);
    report.sign = sign;
    report.PublicParam = WithoutTimeStamp(client.publicParam);
    report.LeaveType = client.leaveType;
    Log("LeaveRoomUrl   publicParm    publicParam = {0}", PublicParamText(*report.PublicParam));
    Log("LeaveType   {0}", report.LeaveType);
    Post(config.Keyed(config.LeaveRoomUrl), report);
}

void PhysicNetworkServiceHelper::WillCloseRoom() {
    Log(config.StartCloseRoomUrl);
    Post(config.Keyed(config.StartCloseRoomUrl), AboutRoom<proto::P2M_StartCloseBattleRoom>());
}

void PhysicNetworkServiceHelper::CloseRoom() {
    isStartHeart_ = false;
    Log(config.CloseRoomUrl);
    Post(config.Keyed(config.CloseRoomUrl), AboutRoom<proto::P2M_CloseBattleRoom>());
    // Called once the post has been made, not once it has been answered. The test is needed
    // because calling an empty std::function throws.
    if (roomClosed) roomClosed();
}

}  // namespace qv
