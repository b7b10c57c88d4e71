/*
 * Switches the process between the platform, the studio and the game scene. Every way into the
 * game scene first records which room, map or player is meant, in `ClientNetworkService`,
 * `AppConst` and the player services, and loads the scene last. Networked entries go through
 * `StoreMatch` and its `StoreRoom`, while a scene change keeps the player's part and calls
 * `StoreRoom` alone. A local game writes only the map's part of the network service and adds its
 * one player itself. Where the old world's systems are ended here, that too comes before the load.
 */
#include "app/shell/lua_call_csharp_helper.h"

#include "app/session/scene_service.h"
#include "app/shell/game_init_service.h"
#include "app/shell/interface_for_app.h"
#include "app/shell/login_controllers.h"
#include "app/shell/platform_game_controller.h"
#include "app/shell/program/options.h"
#include "app/shell/scenes.h"
#include "app/shell/util.h"
#include "core/object_model/guid_helper.h"
#include "core/runtime/app_const.h"
#include "core/runtime/debug_cmd_services.h"
#include "core/runtime/game_services.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/input/cursor.h"
#include "engine/render/settings.h"
#include "net/protocol/records/outfit.h"
#include "net/room/messages/teleport_messages.h"
#include "online/social/friends.h"
#include "world/input/mouse_service.h"

namespace qv::LuaCallCsharpHelper {
namespace {

void LogRoom(const MatchInfo& match, const std::string& playerGuid) {
    LogService::LogWarning(
        "SetNetworkService ip={0},port={1},playerGuid={2},rooId={3},mapFilename={4},sceneName={5},md5={6}",
        match.serverIp, match.serverPort, playerGuid, match.roomId, match.mapFileName, match.mapMame, match.mapFileMd5);
}

void StoreRoom(const MatchInfo& match) {
    ClientNetworkService& room = ClientNetworkService::Singleton();
    // The whole match is kept because a later `ChangeSceneAsOrdered` starts from this copy.
    room.matchInfo = match;
    // A developer's test login has set the room server's address; the match only records the one it was given.
    if (!AppConst().IsDebugTest) {
        const ProgramOptions& options = ProgramOptions::Current();
        // Address and port are chosen separately, the program options going before the match: with
        // no `roomIp`, a `roomPort` of 7001 and a match port of 9000, the room gets the match's
        // address and port 7001.
        room.ServerIp = options.roomIp.empty() ? match.serverIp : options.roomIp;
        room.ServerPort = options.roomPort == 0 ? match.serverPort : options.roomPort;
    }
    room.RoomId = match.roomId;
    // The cast limits the assignment to the service's `PlayedMap` part. It replaces that part as a
    // whole, so a field not named here falls back to its default instead of keeping the former
    // map's value.
    static_cast<PlayedMap&>(room) = {.MapFileName = match.mapFileName,
                                     .MapName = match.mapMame,
                                     .MapMD5 = match.mapFileMd5,
                                     .MapGuid = std::to_string(match.mapGuid),
                                     .MapAccount = match.authorAccount};
    room.matchTimeStamp = match.matchTimeStamp;
}

void StoreMatch(const MatchInfo& match, const std::string& playerGuid) {
    Util::CallMethod({"LoadingPanelCtrl", "SetCloseBtnVisible"}, {true});
    LogRoom(match, playerGuid);
    ClientNetworkService& room = ClientNetworkService::Singleton();
    room.PlayerGuid = playerGuid;
    room.IsReconnect = match.isReconnect;
    AppConst().isMyGame = match.authorAccount == match.account;
    AppConst().playerSex = match.curUseSuit ? match.curUseSuit->BodyMassType : 0;
    StoreRoom(match);
}

void EndPresentSystems() {
    // A launcher's client ends its world through `NetWorkLoginController`, any other client
    // through `PlatformGameController`.
    AppConst().isDependent ? NetWorkLoginController::EndSystem() : PlatformGameController::EndSystem();
}

void LoadGameScene() {
    SceneService::Singleton().LoadScene(kGameScene);
}

}  // namespace

void ChangeGameStateToPlatform() {
    Util::ChangeScreenOrientationToPortrait();
    QVGameInitService::ChangeGameState(GameStateComponent::State::Platform);
}

void ChangeGameStateToGameWorld(const MatchInfo& match, const std::string& playerGuid) {
    RecordPointToServer::Instance().RecordTimedPoint("ea_170");
    StoreMatch(match, playerGuid);
    EndPresentSystems();
    LoadGameScene();
}

void ChangeGameStateToStudioMain() {
    SceneService::Singleton().LoadScene(kStudioScene);
}

void ChangeGameStateToStudioTestRoom() {
    // The match is made up from the editor's own values in place of a match server's answer.
    // `gUid` serves as account, nickname and player id alike, and since the author's account is
    // set to it as well, `StoreMatch` makes `isMyGame` true.
    const DebugCmdServices& services = DebugCmdServices::sharedInstance();
    MatchInfo match;
    match.serverIp = "127.0.0.1";
    match.serverPort = AppConst().DebugCmdPort;
    match.mapGuid = 1;
    match.mapMame = match.mapFileName = services.sceneName;
    match.account = match.nickName = services.gUid;
    // The editor's room lets in only those who show its test play's key.
    match.sign = services.entryKey;
    // Every player of a test play is one of the author's own instances, so each is the map's developer.
    match.authorAccount = match.account;
    StoreMatch(match, services.gUid);
    // From here on this process is a client of its editor's test play.
    QVAppService& app = QVAppService::sharedInstance();
    app.DebugerType = DebugType::Client;
    app.IsLocalMode = false;
    app.IsPlayingMode = PlayingMode::runPlay;
    LoadGameScene();
}

// Unlike `ChangeGameStateToGameWorld`, this ends no systems; whatever still runs is left to the
// caller.
void ChangeGameStateToReentry(const MatchInfo& match, const std::string& playerGuid) {
    StoreMatch(match, playerGuid);
    LoadGameScene();
}

void ChangeGameStateToLocalGameWorld(const LocalGame& game) {
    LogService::Log(
        "Local game uId={0},account={1},nickName={2},mapFilename={3},sceneName={4},md5={5},MapGuid={6},Cover={7},"
        "mapAccount={8}",
        game.uId, game.account, game.nickName, game.mapFilename, game.sceneName, game.md5, game.mapGuid, game.cover,
        game.mapAccount);
    ClientNetworkService& room = ClientNetworkService::Singleton();
    // Only the map's part of the service is written. The room's address, its id and the stored
    // match stay as they were.
    static_cast<PlayedMap&>(room) = {.MapFileName = game.mapFilename,
                                     .MapName = game.sceneName,
                                     .MapMD5 = game.md5,
                                     .MapGuid = game.mapGuid,
                                     .MapAccount = game.mapAccount};
    if (!AppConst().isDependent) PlatformGameController::EndSystem();

    const auto& suit = game.playerSuitItem.SuitItem;
    AppConst().playerSex = suit ? suit->BodyMassType : 0;
    QVGameMainPlayerService& mainPlayer = QVGameMainPlayerService::sharedInstance();
    mainPlayer.PlayerId = game.uId;
    // One fresh guid goes to both the main player and the player's list entry below; with two
    // different ones the entry would not lead to the main player's entity.
    mainPlayer.EntityGuid = GuidHelper::CreateGuid();
    // The reset has to come before `AddPlayer`, or the local player would go with the former ones.
    PlayerMgr::Reset();
    PlayerMgr::AddPlayer({.Account = game.account,
                          .PlayerUid = game.uId,
                          .EntityGuid = mainPlayer.EntityGuid,
                          .NickName = game.nickName,
                          .curSuitItem = game.playerSuitItem,
                          .Icon = game.cover});
    LoadGameScene();
}

void ChangeScene(const MatchInfo& match, const ChangedGame& game) {
    const bool isDependent = AppConst().isDependent;
    const uint32_t screenType = game.screenType;
    // The guid is the one `StoreMatch` saved on entry; a scene change does not give the player a
    // new one.
    LogRoom(match, ClientNetworkService::Singleton().PlayerGuid);
    LogService::Log("TestScreentType:ScreenType:{0}\tMapName:{1}", screenType, match.mapMame);
    Util::CallMethod({"FrameworkCtrl", "ChangeScreenDirection"}, {screenType});
    Util::CallMethod({"LoadingPanelCtrl", "Show"}, {screenType != 0 && !isDependent});
    Util::CallMethod({"LoadingPanelCtrl", "SetMapName"}, {match.mapMame});
    Util::CallMethod({"LoadingPanelCtrl", "SetCloseBtnVisible"}, {false});
    LogService::Log("AppConst.isDependent{0}\n{1}", BoolText(isDependent), screenType);
    // The app's code runs opposite to the screen type: 0 becomes "1" and any other value "0". For
    // screen type 2 the loading panel above gets true and the app "0"; with a launcher's client
    // the panel gets false and the app is not called.
    if (!isDependent) InterfaceForApp::ChangeScreenOrientation(screenType != 0 ? "0" : "1");
    StoreRoom(match);
    AppConst().IsChangeScene = true;
    // The room's map has no counts of plays and collections yet.
    ScriptApiHelper::InviteInfo(FriendInviteInfo{.mapId = std::to_string(match.gameId),
                                                 .roomId = std::to_string(match.roomId),
                                                 .mapCreateUserNickName = game.mapCreateUserNickName,
                                                 .mapName = game.gameName,
                                                 .mapMd5 = match.mapFileMd5,
                                                 .mapScreenSchema = static_cast<int32_t>(screenType),
                                                 .thumb270x153 = match.mapThumb,
                                                 .mapCreateUserHeadUrl = game.mapCreateUserHeadUrl});
    MouseService& mouse = MouseService::ShareInstance();
    // The former map may have hidden, locked or re-drawn the mouse, so it is put back to normal
    // before the next map loads.
    mouse.MouseVisible = true;
    mouse.LeaveMouseLockMode();
    mouse.SetMouseIcon({});
    const Vector2Int screen = render::ScreenSize();
    // The halving is in whole pixels: a 1365 by 767 screen puts the cursor at 682, 383.
    input::WarpCursor(Vector2(static_cast<float>(screen.x / 2), static_cast<float>(screen.y / 2)));
    EndPresentSystems();
    LoadGameScene();
}

void ChangeSceneAsOrdered(const std::string& ip, int32_t port, const SC_ChangeSceneMsg& order) {
    // Starting from a copy of the stored match keeps what the order does not carry, such as the
    // player's account, nickname and suit.
    MatchInfo match = ClientNetworkService::Singleton().matchInfo;
    match.serverIp = ip;
    match.serverPort = port;
    match.roomId = order.roomId;
    match.matchTimeStamp = order.matchTimeStamp;
    match.mapGuid = order.mapGuid;
    match.gameId = order.gameId;
    // A string missing from the order is set to empty, so the former map's value cannot pass for
    // the new one's.
    match.mapMame = order.mapName.value_or("");
    match.mapFileName = order.mapFileName.value_or("");
    match.mapFileMd5 = order.mapFileMd5.value_or("");
    match.authorAccount = order.authorAccount.value_or("");
    match.fileServerAddr = order.fileServerAddr.value_or("");
    match.forumServerAddr = order.forumServerAddr.value_or("");
    match.dataServerAddr = order.dataServerAddr.value_or("");
    match.matchServerAddr = order.matchServerAddr.value_or("");
    match.enCdnAddr = order.enCdnAddr.value_or("");
    match.cnCdnAddr = order.cnCdnAddr.value_or("");
    match.mapThumb = order.mapThumb.value_or("");
    match.sign = order.sign.value_or("");
    ChangeScene(match, {.screenType = order.screenType,
                        .mapCreateUserNickName = order.mapCreateUserNickName.value_or(""),
                        .mapCreateUserHeadUrl = order.mapCreateUserHeadUrl.value_or(""),
                        .gameName = order.gameName.value_or("")});
}

}  // namespace qv::LuaCallCsharpHelper
