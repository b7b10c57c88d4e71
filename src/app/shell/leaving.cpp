/*
 * Takes the player out of a running game: to the lobby, another room, the login scene, the same
 * map again, or out of the program. The quit buttons note a quit style and call BackLobby, which
 * reports the exit and hands over to OnPlayerLeaveRoom, where the Studio and client paths part.
 * EndClient is the teardown shared by the way to the lobby, a map reset and a move to another
 * room; BackLogin runs its own sequence. What steers the steps lives in singletons, chiefly the
 * AppConst flags, QVAppService's local mode and ClientNetworkService's MapGuid.
 */
#include "app/shell/leaving.h"

#include <utility>

#include "app/session/package_points.h"
#include "app/session/scene_service.h"
#include "app/shell/app_view.h"
#include "app/shell/game_world_controller.h"
#include "app/shell/interface_for_app.h"
#include "app/shell/login_controllers.h"
#include "app/shell/teardown.h"
#include "app/shell/util.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/debug_cmd_services.h"
#include "core/runtime/game_services.h"
#include "core/runtime/log_service.h"
#include "engine/scene/frame_loop.h"
#include "engine/tasks/clock.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/message_id.h"
#include "net/protocol/records/room_links.h"
#include "net/web/data_store.h"
#include "net/web/network_manager.h"
#include "online/social/friends.h"
#include "online/social/im_manager.h"
#include "online/social/voice_channel.h"
#include "online/sync/client/client_network_service.h"
#include "online/sync/client/client_room_hooks.h"
#include "online/sync/physics/physics_sync.h"
#include "online/sync/physics/worker_guest.h"
#include "online/sync/server/physic_network_service.h"
#include "online/sync/server/server_state.h"
#include "resources/store/game_resource_manager.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/scripts/script_manager.h"
#include "scripting/host/states/lua_service.h"
#include "world/settings/game_setting_service.h"

namespace qv::GameProcessService {
namespace {

/// Nobody else hears of its end: it has no room, and is not being debugged as if it had.
bool IsPlainLocalGame() {
    const QVAppService& app = QVAppService::sharedInstance();
    return app.IsLocalMode && !app.IsDebugMode;
}

// Returns a reference into the connection singleton, so a caller that runs later, such as the
// lobby callback, reads the value of that moment.
const std::string& MapGuid() {
    return ClientNetworkService::Singleton().MapGuid;
}

/// A player gets out even if a Lua module fails on the way.
void TellLua(AppLuaFunction function, const ScriptValue::List& arguments = {}) {
    GuardedCall("leaving the game", [&] { Util::CallMethod(function, arguments); });
}

// The style is kept on the game world's controller, so it is dropped when there is none. It must
// be set before BackLobby, which puts its name into the package points.
void SetQuitStyle(QuitGameStyle style) {
    if (GameWorldController* game = GameWorldController::Instance.Get()) game->quitGameStyle = style;
}

std::string_view QuitStyleName() {
    const GameWorldController* game = GameWorldController::Instance.Get();
    // Without a controller the exit counts as RightCornerX, as does a style that is neither of the
    // two tested below.
    const QuitGameStyle style = game ? game->quitGameStyle : QuitGameStyle::RightCornerX;
    if (style == QuitGameStyle::LoadingPageX) return "LoadingPageX";
    return style == QuitGameStyle::NormalQuit ? "NormalQuit" : "RightCornerX";
}

void StopLoading() {
    GameResourceManager::Instance().ClearAllTask();
    SceneService::Singleton().StopLoading();
}

// Acts only for a plain local game that has a stored file for the current map. A failed upload is
// contained by GuardedCall, so the teardown around it goes on.
void UploadLocalSave() {
    if (!IsPlainLocalGame() || !CoreFunction::IsExistStoreLocalFile(MapGuid())) return;
    GuardedCall("uploading the saved game", [] { CoreFunction::ReadStoreLocalUpLoad(MapGuid()); });
}

void EndGameWorld() {
    if (GameWorldController* game = GameWorldController::Instance.Get()) game->EndSystem();
}

void CloseGamePanels() {
    TellLua({"panelManager", "closePanel"}, {"FrameworkPanel", false});
    TellLua({"ReduceHealthPanelCtrl", "Close"});
}

// Both teardowns come here after the world has ended and the panels have been told to close, so
// those steps still find the services as the game left them.
void ResetGameServices() {
    QVGameMainPlayerService::sharedInstance().Reset();
    QVGameSettingService::Reset();
    QVGameLoadingService::sharedInstance().ReSet();
    LuaScriptManager::Instance().Reset();
}

void LeaveStudioPlay() {
    // A debug run ends the whole program; otherwise the play mode is left through an event, and
    // the program stays open.
    if (DebugCmdServices::sharedInstance().isDebug) {
        FrameLoop::RequestQuit();
    } else {
        AppEventDispatcher::instance().Dispatch(AppEventID::QuitStudioPlayMode);
    }
}

/// A voice service that fails keeps nobody in the game.
void LeaveVoiceChannel() {
    try {
        VoiceChannelService::Instance().LeaveChannel();
        LogService::Log("normal  玩家退出语音频道");
    } catch (const std::exception&) {
        LogService::Log("Exception  玩家退出语音频道");
    }
}

/// The game ends because the player goes to the lobby or to another room.
void EndClientForAnotherScene() {
    LogService::Log("$$$$$begin end client{0}", LogService::TimeOfDay());
    EndClient();
    LogService::Log("$$$$$end client{0}", LogService::TimeOfDay());
}

/// Another room is entered next: the old one's game, voice channel and chat connection end before the client does.
void LeaveForAnotherRoom() {
    GameWorldController::WantQuit();
    LeaveVoiceChannel();
    ScriptApiHelper::DisConnect();
    EndClientForAnotherScene();
}

// The game is told to quit and the voice channel is left on both branches. With isDependent the
// program itself ends, so neither EndClient nor the lobby scene is started from here.
void LeaveClientGame() {
    GameWorldController::WantQuit();
    LeaveVoiceChannel();
    if (AppConst().isDependent) {
        // The flag is set before the quit is requested, so code that runs on quitting already
        // finds it.
        if (GameWorldController* game = GameWorldController::Instance.Get()) game->normalQuitGame = true;
        FrameLoop::RequestQuit();
    } else {
        EndClientForAnotherScene();
        // A game may end before its map has loaded, when the room is lost or refuses the player.
        TellLua({"LoadingPanelCtrl", "Close"});
        // The map's id is read when the callback runs, not when the load starts. MapGuid must
        // therefore still name the map just left at that time.
        SceneService::Singleton().LoadSceneAsync("Lobby", [] { TellLua({"Game", "OpenLobby"}, {MapGuid()}); });
    }
}

}  // namespace

// Does nothing unless the app is of the client type. The reports go out first, because
// OnPlayerLeaveRoom may request the end of the program.
void BackLobby() {
    if (!CoreFunction::IsClientAppType()) return;
    // The style's name is appended to both point names: after the loading page's button the first
    // is QuitGameForDependentPackageLoadingPageX.
    RecordPackagePoint(fmt::format("QuitGameForDependentPackage{0}", QuitStyleName()),
                       fmt::format("QuitGameForPlatSubmitPackage{0}", QuitStyleName()));
    if (AppConst().isDependent) NetworkManager::SendMessageToServer();
    // A plain local game has no room to tell, so it reports its play time instead. A local game in
    // debug mode is not plain and takes the room's branch.
    if (IsPlainLocalGame()) {
        StatisticalGameTime();
    } else {
        ClientNetworkService::Singleton().OnLeaveRoom();
    }
    OnPlayerLeaveRoom();
}

void LoadingPageQuitBtnEvent() {
    SetQuitStyle(QuitGameStyle::LoadingPageX);
    // The connection counts only for games that are not plain local ones: those may be left at
    // once, the others once the state is Connected.
    const bool isConnected =
        ClientNetworkService::Singleton().NetworkState() == ClientNetworkService::ConnectedState::Connected;
    if (QVAppService::sharedInstance().AppType != ApplicationType::Client || !(IsPlainLocalGame() || isConnected))
        return;
    // BackLobby comes first and the loading page's panel is closed after it, so the panel is still
    // told to close after the leaving steps have been started.
    BackLobby();
    TellLua({"LoadingPanelCtrl", "BtnClosePanel"});
}

void SetupPageQuitBtnEvent() {
    SetQuitStyle(QuitGameStyle::NormalQuit);
    LogService::Log("$$$$$click quit btn{0}", LogService::TimeOfDay());
    BackLobby();
}

// WantQuit runs before the time is taken. On the way through BackLobby, LeaveClientGame calls it
// once more, so it has to bear a second call.
void StatisticalGameTime() {
    GameWorldController::WantQuit();
    // Both times are in seconds: a game started at 12.5 and left at 75 gives 62.5 * 1000 = 62500
    // milliseconds.
    const float milliseconds = (static_cast<float>(Clock::Time()) - AppConst().gameStartTime) * 1000;
    TellLua({"Network", "SendGameTimeToServer"}, {MapGuid(), fmt::to_string(milliseconds)});
}

void OnPlayerLeaveRoom() {
    if (CoreFunction::IsStudioAppType()) {
        LeaveStudioPlay();
    } else {
        LeaveClientGame();
    }
    // Reached on both branches, also after a quit was requested, since the request returns here.
    // LeaveForAnotherRoom disconnects before its teardown instead.
    ScriptApiHelper::DisConnect();
    QVAppService::sharedInstance().CanScreenShotByApp = false;
    LogService::Log("QVAppService.sharedInstance.CanScreenShotByApp:False");
}

// Runs in a fixed order: loading stops first so that no pending task works on a world being
// destroyed, connections and the save follow, then the world and panels, and the services last.
// The screen is dealt with only after all of that.
void EndClient() {
    LogService::Log("$$$clear all task: {0}", LogService::TimeOfDay());
    StopLoading();
    DataStore::Singleton().Reset();
    IMManager::Instance().LeaveRoomChat();
    // A plain local game leaves its guest alone here. For other games the guest disconnects before
    // it is told that the player has left, and there may be no guest at all.
    if (PySyncDistributedWorkerGuest* guest = PhysicsSync::Get().FindGuest(); guest && !IsPlainLocalGame()) {
        guest->DisconnectFromServer();
        guest->OnPlayerLeaveRoom();
    }
    // The save is handled while the world still stands, and it needs the MapGuid of the game being
    // left.
    UploadLocalSave();
    // With isDependent the login controller's EndSystem takes the place of ending the world and
    // closing the panels here.
    if (AppConst().isDependent) {
        NetWorkLoginController::EndSystem();
    } else {
        EndGameWorld();
        LogService::Log("$$$close frameworkpanel time: {0}", LogService::TimeOfDay());
        CloseGamePanels();
    }
    ResetGameServices();
    LogService::Log("$$$change screen to Portrait  {0}..{1}", Clock::FrameCount(), LogService::TimeOfDay());
    // What follows concerns the screen and the quit panel of a platform build; other builds are
    // done at this point.
    if (!AppConst().isPlatSubmit) return;
    LogService::Log("$$$change screen to Portrait{0}", LogService::TimeOfDay());
    LogService::Log("$$$change screen{0}", LogService::TimeOfDay());
    // The lobby stands upright on an iPhone.
    if (HostApp::attached && HostApp::attached->GetKind() == HostApp::Kind::Ios) {
        Util::ChangeScreenOrientationToPortrait();
    }
    LogService::Log("$$$change screen succeed{0}", LogService::TimeOfDay());
    if (AppView::HasQuitLoadingPanel()) {
        LogService::Log("$$$$$$$$$$$$$$$$${0}", LogService::TimeOfDay());
        AppView::SetQuitLoadingPanelTrue();
    }
}

// The loading panel is shown after EndClient, whose teardown comes first, and before the scene
// load, so that it covers the change. The scene's name depends on isDependent, as the two kinds of
// game start from different scenes.
void ClientResetMap() {
    EndClient();
    TellLua({"LoadingPanelCtrl", "Show"});
    SceneService::Singleton().LoadScene(AppConst().isDependent ? "networkgameworld" : "gameworld");
}

void ServerKickPlayer() {
    TellLua({"Network", "ServerKickPlayer"});
}

// The server only passes the request on, with its own room's id. A client's restart arrives
// separately, through the resetMap hook that ConnectLeaving ties to ClientResetMap.
void ReqResetMap() {
    if (!CoreFunction::IsGameServer()) return;
    const proto::P2R_ReqResetMap request{.RoomId = ServerState::Instance().RoomGuid};
    PhysicNetworkService::Singleton().SendMsgToGs(proto::MSGID::MSG_P2R_ReqResetMap, ProtoTool::GetPacket(request));
}

// Unlike EndClient, this ends the world and closes the panels whatever isDependent says, and turns
// the screen for a platform build without asking for the host's kind. The world ends before the
// data store is reset.
void BackLogin() {
    StopLoading();
    EndGameWorld();
    DataStore::Singleton().Reset();
    UploadLocalSave();
    if (!AppConst().isDependent) TellLua({"LoadingPanelCtrl", "Close"});
    CloseGamePanels();
    TellLua({"FrameworkCtrl", "Close"});
    ResetGameServices();
    InterfaceForApp::quitGame();
    if (AppConst().isPlatSubmit) Util::ChangeScreenOrientationToPortrait();
    SceneService::Singleton().LoadSceneAsync("LoginScene", [] { TellLua({"Game", "Login"}); });
}

}  // namespace qv::GameProcessService

namespace qv {
namespace {

// The names are what Lua calls, so renaming one breaks scripts. LeaveForAnotherRoom is not
// offered; it is reached through the teleporting hook.
void BindLeaving(lua::Binder& binder) {
    using namespace GameProcessService;
    binder.Table("GameProcessService", lua::Audience::Application)
        .Function("BackLobby", &BackLobby)
        .Function("BackLogin", &BackLogin)
        .Function("LoadingPageQuitBtnEvent", &LoadingPageQuitBtnEvent)
        .Function("SetupPageQuitBtnEvent", &SetupPageQuitBtnEvent)
        .Function("StatisticalGameTime", &StatisticalGameTime)
        .Function("OnPlayerLeaveRoom", &OnPlayerLeaveRoom)
        .Function("EndClient", &EndClient)
        .Function("ClientResetMap", &ClientResetMap)
        .Function("ServerKickPlayer", &ServerKickPlayer)
        .Function("ReqResetMap", &ReqResetMap);
}

}  // namespace

void ConnectLeaving() {
    static bool connected = false;
    // The exchange sets the flag and yields its old value in one step, so the hooks and bindings
    // are added once; twice would run each teardown two times.
    if (std::exchange(connected, true)) return;
    ClientRoomHooks& client = ClientRoomHooks::Get();
    client.resetMap.Connect(GameProcessService::ClientResetMap).Detach();
    client.kicked.Connect(GameProcessService::ServerKickPlayer).Detach();
    client.teleporting.Connect(GameProcessService::LeaveForAnotherRoom).Detach();
    LuaService::AddBindings(BindLeaving);
}

}  // namespace qv
