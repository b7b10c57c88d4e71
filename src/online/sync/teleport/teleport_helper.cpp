/*
 * Moves groups of players from a room server to another game, and keeps texts and posts requests
 * for scripts. ChangeScene marks the players who are free, posts one request for them, and
 * OnAnswer sorts the reply into accepted, refused or unreadable. The shared state is
 * isChangeScening on each client: it is set before the post and must be cleared wherever a player
 * gets no order, since a marked player is left out of later requests. On the client,
 * QuitCurrentRoomForJoinRoom closes the old room before the next is entered.
 */
#include "online/sync/teleport/teleport_helper.h"

#include "core/helpers/language_utils.h"
#include "core/helpers/text/conversions.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "core/runtime/script_log.h"
#include "engine/base/text.h"
#include "engine/io/http_client.h"
#include "engine/tasks/clock.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/match.h"
#include "net/room/messages/teleport_messages.h"
#include "net/room/output_msg_system.h"
#include "net/room/player_mgr.h"
#include "online/sync/client/client_network_service.h"
#include "online/sync/client/client_room_hooks.h"
#include "online/sync/server/physic_network_service.h"
#include "online/sync/server/physic_network_service_helper.h"
#include "online/sync/server/server_state.h"
#include "online/sync/teleport/teleport_events.h"
#include "online/sync/until_reset.h"

namespace qv {
namespace {

using LogService::Log;
using Accounts = std::vector<std::string>;

constexpr int32_t kTextRequestFailed = 110363;
constexpr int32_t kLeftByTeleport = 1;
/// How a room server names its platform to the match service.
constexpr const char* kServerOsType = "05";

ClientPlayer* FindClient(const std::string& account) {
    return PhysicNetworkService::Singleton().Clients().FindByAccount(account);
}

// Looks the client up anew, because the player may have left while the request was under way; then
// there is nothing to clear.
void Unmark(const std::string& account) {
    if (ClientPlayer* client = FindClient(account)) client->isChangeScening = false;
}

/// Marks those of the group who are free to go and enters them in the request. Returns their accounts.
Accounts AddTravellers(const Accounts& group, proto::C2Match_ReqChangeScene& request) {
    Accounts travellers;
    // The exchange below tests and sets the mark in one step. An account listed twice is therefore
    // entered once: the first pass finds false and sets true, the second finds true and skips it.
    for (const std::string& account : group) {
        ClientPlayer* client = FindClient(account);
        if (!client) {
            LogService::LogError("Can't find player account: {0}", account);
        } else if (std::exchange(client->isChangeScening, true)) {
            Log("Acount:{0}isChangeScening", account);
        } else {
            Log("UserListAdd:Acount{0}", account);
            request.userList.push_back({.account = account, .osType = client->publicParam.osType});
            travellers.push_back(account);
            Log("SetChangescening{0}", account);
        }
    }
    return travellers;
}

// Everything but the sign is the same for the whole group; the sign belongs to one player.
SC_ChangeSceneMsg MakeOrder(const proto::Match2C_RespChangeScene& answer, const std::string& sign) {
    return {.psAddr = answer.psAddr,
            .roomId = answer.roomId,
            .batMode = static_cast<int32_t>(answer.batMode),
            .matchTimeStamp = answer.matchTimeStamp,
            .gameId = answer.gameId,
            .mapGuid = answer.mapGuid,
            .mapName = answer.mapName,
            .mapFileName = answer.mapFileName,
            .mapFileMd5 = answer.mapFileMd5,
            .mapThumb = answer.mapThumb,
            .authorAccount = answer.authorAccount,
            .fileServerAddr = answer.fileServerAddr,
            .forumServerAddr = answer.forumServerAddr,
            .dataServerAddr = answer.dataServerAddr,
            .matchServerAddr = answer.matchServerAddr,
            .enCdnAddr = answer.enCdnAddr,
            .cnCdnAddr = answer.cnCdnAddr,
            .sign = sign,
            .screenType = answer.screenType,
            .mapCreateUserNickName = answer.nickName,
            .mapCreateUserHeadUrl = answer.authorHead,
            .gameName = answer.gameName};
}

// Acceptance of the group is not enough for a player to go: each also needs a non-empty sign of
// their own in signList and must still be in the room. One traveller may thus be released while
// the others are sent off.
void OnAccepted(const proto::Match2C_RespChangeScene& answer, const Accounts& travellers) {
    Log("Match2C_RespChangeScene:{0}\t{1}\t{2}\t{3}\t{4}\t{5}\t{6}\t{7}\t{8}\t{9}\t{10}\t{11}\t{12}\t{13}\t{14}",
        answer.psAddr, answer.roomId, static_cast<int32_t>(answer.batMode), answer.matchTimeStamp, answer.mapGuid,
        answer.mapName, answer.mapFileName, answer.mapThumb, answer.authorAccount, answer.fileServerAddr,
        answer.forumServerAddr, answer.dataServerAddr, answer.matchServerAddr, answer.enCdnAddr, answer.screenType);
    for (const std::string& account : travellers) {
        const auto place =
            std::ranges::find(answer.signList, account, &proto::Match2C_RespChangeScene::UserInfo::account);
        const Player* player = PlayerMgr::FindByAccount(account);
        // Freed again, or the player could never be sent anywhere else from this room.
        if (!player || place == answer.signList.end() || place->sign.empty()) {
            Unmark(account);
            continue;
        }
        Log("RevertChangescening{0}", account);
        // Noted before the order goes out, because the client leaves the room on receiving it. The
        // mark stays set, so a player on the way is not entered in a second request.
        if (ClientPlayer* client = FindClient(account)) client->leaveType = kLeftByTeleport;
        OutputMsgSystem::SendToPlayer(player->PlayerUid, MakeOrder(answer, place->sign));
    }
}

// Only the travellers are unmarked, since others in the group may carry the mark of an earlier
// request that is still running. The failure message nevertheless names the whole group.
void OnRefused(uint32_t result, const Accounts& group, const Accounts& travellers) {
    for (const std::string& account : travellers) {
        Log("TeleportError SetChangeScene{0}", account);
        Unmark(account);
    }
    const S2C_TeleportFailed failure{result, group};
    OutputMsgSystem::SendToPlayer(kEveryPlayer, failure);
    // The message above goes to the players, so the server's own scripts are told directly.
    RaiseTeleportFailed(SERVER_OWNER, failure);
}

// Reached when the post fails and also when its answer cannot be decoded. It only frees the
// travellers and raises no teleport-failed event.
void OnUnanswered(const Accounts& travellers) {
    Log("ChangeSceneUrlPostError");
    for (const std::string& account : travellers) {
        Log("ErrorResetAccount{0}", account);
        Unmark(account);
    }
}

// Any result other than EC_REQUEST_MATCH_OK counts as a refusal, and its code is passed on to the
// scripts.
void OnAnswer(ByteView body, const Accounts& group, const Accounts& travellers) {
    const auto answer = ProtoTool::TryGetStruct<proto::Match2C_RespChangeScene>(body);
    if (!answer) return OnUnanswered(travellers);
    Log("ChangeScene 12 {0}", answer->Result);
    if (answer->Result == proto::Code(proto::RESP::EC_REQUEST_MATCH_OK)) {
        OnAccepted(*answer, travellers);
    } else {
        OnRefused(answer->Result, group, travellers);
    }
}

// The parameters are taken by value so that they live in the coroutine across the wait. Once the
// response is in, one of the two callbacks runs, and either may be empty. The answer is passed as
// a view, so a callback must copy what it wants to keep.
Task Post(HttpRequest request, TeleportHelper::Callback callback, std::function<void()> errorCallback) {
    const HttpTransfer transfer = SendHttp(std::move(request));
    const HttpResponse response = co_await transfer;
    if (response.IsOk()) {
        if (callback) callback(response.body);
        co_return;
    }
    LogService::PrintLogErrorLua({.owner = SERVER_OWNER, .message = LanguageUtils::GetLanguage(kTextRequestFailed)});
    if (errorCallback) errorCallback();
}

}  // namespace

// FrameLoop::Reset drops the object, and the temporary texts with it, so do not hold the reference
// across a reset.
TeleportHelper& TeleportHelper::Instance() {
    return UntilReset<TeleportHelper>();
}

void TeleportHelper::SetTemporaryData(const std::string& dataName, std::string tempData) {
    temporaryData_[dataName] = std::move(tempData);
}

std::string TeleportHelper::GetTemporaryData(const std::string& dataName) const {
    // Looks up without inserting, so asking for an unknown name leaves no empty entry behind.
    const auto found = temporaryData_.find(dataName);
    return found == temporaryData_.end() ? std::string() : found->second;
}

// Room servers and networked clients use the data store's address; any other kind of app goes
// through the gateway.
std::string TeleportHelper::GetDataStoreServerInfoUrl() {
    const bool inRoom = CoreFunction::IsServerAppType() || CoreFunction::IsNetWorkClientAppType();
    return inRoom ? AppConst().QVDataStoreUrl : AppConst().GatewayUrl;
}

void TeleportHelper::wwwPostReqest(std::string url, Bytes data, Callback callback,
                                   std::function<void()> errorcallback) {
    // The task belongs to requests_, which lets QuitCurrentRoomForJoinRoom stop the posts that are
    // still running.
    requests_.Start(
        Post(HttpRequest::Post(std::move(url), std::move(data)), std::move(callback), std::move(errorcallback)));
}

void TeleportHelper::ChangeScene(const std::string& placeId, const Accounts& accountList,
                                 const std::string& leaderAccount, uint64_t roomId) {
    Log("Teleport 5 ChangeScene:{0}\t{1}\t{2}", placeId, roomId, leaderAccount);
    const ClientPlayer* leader = FindClient(leaderAccount);
    // Checked before anybody is marked, so this early return leaves no marks to clear. The leader
    // must be present because the request takes its language, device id and key from that client.
    if (!leader) return Log("Can't find Leader{0}", leaderAccount);

    Log("ChangeScene 6");
    proto::C2Match_ReqChangeScene request;
    const Accounts travellers = AddTravellers(accountList, request);
    // With nobody free to go, nothing is posted and no mark has been set.
    if (travellers.empty()) return;
    Log("ChangeScene 7");
    request.curMapId = plexo_ExtensionsString::ToULong(ServerState::Instance().MapGuid);
    request.dstMapId = plexo_ExtensionsString::ToULong(placeId);
    request.dstRoomId = roomId;
    request.lang = leader->publicParam.lang;
    request.leader.Ensure() = {.leaderAcc = leaderAccount,
                               .DeviceId = leader->publicParam.deviceId,
                               .OsType = kServerOsType,
                               .Ts = std::to_string(Clock::UnixMilliseconds()),
                               .SignKey = leader->initkey};
    Log("ChangeScene 8");
    Log("ChangeScene 9");
    Log("ChangeScene 10");

    const ServerConfigSetting& config = PhysicNetworkServiceHelper::Singleton().config;
    // Room id 0 means no particular room, so the request goes to the route for the place alone;
    // any other id uses the route for joining that room.
    const std::string& url = roomId != 0 ? config.ChangeSceneToRoomUrl : config.ChangeSceneUrl;
    Log("ChangeScene 11 URL:{0}", config.ChangeSceneUrl);
    // Both lambdas copy the lists they use, because they run after this method has returned and
    // the caller's lists may be gone.
    wwwPostReqest(
        config.Keyed(url), ProtoTool::GetPacket(request),
        [=](ByteView answer) { OnAnswer(answer, accountList, travellers); }, [=] { OnUnanswered(travellers); });
}

void TeleportHelper::QuitCurrentRoomForJoinRoom() {
    ClientNetworkService::Singleton().OnLeaveRoomForChangeScene();
    // Pending posts are stopped before the hooks run, so the listeners are called after this
    // room's requests have been ended.
    Instance().requests_.StopAll();
    ClientRoomHooks::Get().disconnected.EmitGuarded();
    ClientRoomHooks::Get().teleporting.EmitGuarded();
}

}  // namespace qv
