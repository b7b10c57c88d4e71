/*
 * Joins the libraries below to the application, once per process. ConnectShell fills their hooks
 * with handlers that call Lua modules, the host app or the shell's own views, so those layers need
 * not know the shell. A room's loss or refusal, for example, arrives as a signal and leaves as a
 * dialogue and, for a game named on the command line, as the run's failure. Signals get detached
 * subscriptions, whereas plain hook members are assigned and hold one handler. ShellBindings lists
 * the native functions for Lua, which ConnectShell hands to the Lua service last.
 */
#include "app/shell/shell.h"

#include "app/chat/buy_panel.h"
#include "app/chat/chat_panels_module.h"
#include "app/dressing/diy_shop.h"
#include "app/dressing/dressing_room_module.h"
#include "app/dressing/send_video_to_k_server.h"
#include "app/i18n/speech_service.h"
#include "app/import/resource_startup.h"
#include "app/session/game_session_hooks.h"
#include "app/session/scene_service.h"
#include "app/shell/app_view.h"
#include "app/shell/bindings/bindings.h"
#include "app/shell/debug_options.h"
#include "app/shell/device/screen_resolution.h"
#include "app/shell/interface_for_app.h"
#include "app/shell/leaving.h"
#include "app/shell/loading_tips.h"
#include "app/shell/log/log_controller.h"
#include "app/shell/log/log_service_handler.h"
#include "app/shell/log/log_service_reciver.h"
#include "app/shell/login_controllers.h"
#include "app/shell/lua_call_csharp_helper.h"
#include "app/shell/ping_script.h"
#include "app/shell/platform_game_controller.h"
#include "app/shell/program/options.h"
#include "app/shell/program/outcome.h"
#include "app/shell/util.h"
#include "app/tools/debug_console/debug_console.h"
#include "app/tools/scene_view/imitate_platform_panel.h"
#include "app/tools/sync_loopback/sync_loopback_scene.h"
#include "app/ui_kit/lua_panels/lobby_scene_util.h"
#include "app/ui_kit/lua_panels/lua_behaviour.h"
#include "app/ui_kit/lua_panels/lua_behaviour_for_studio.h"
#include "app/ui_kit/panels/load_local_ui_service.h"
#include "app/ui_kit/panels/lobby_views.h"
#include "app/ui_kit/panels/net_message.h"
#include "app/ui_kit/ui_kit_bindings.h"
#include "app/ui_kit/ui_kit_hooks.h"
#include "app/ui_kit/ui_kit_module.h"
#include "app/ui_kit/ui_kit_prefabs.h"
#include "characters/avatar/avatar_hooks.h"
#include "characters/avatar/avatar_service.h"
#include "characters/dressing/human_change_cloth.h"
#include "core/helpers/language_utils.h"
#include "engine/scene/frame_loop.h"
#include "engine/ui/button.h"
#include "engine/ui/range_controls.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/script_messages.h"
#include "net/web/web_hooks.h"
#include "online/sync/client/client_room_hooks.h"
#include "scripting/host/events/web_values.h"
#include "scripting/host/states/lua_service.h"
#include "world/materials/quality_setting_service.h"

namespace qv {
namespace {

/// The text that asks the player to check the network.
constexpr int32_t kNoNetworkText = 100314;
/// The texts of a refused entry: its heading, and why, by the room's answer.
constexpr int32_t kSignInUnconfirmedText = 270801;
constexpr int32_t kSeatUnconfirmedText = 270802;
constexpr int32_t kRoomFullText = 270803;
constexpr int32_t kEntryRefusedText = 270804;
constexpr int32_t kCannotEnterText = 270805;
constexpr int32_t kRoomEndedText = 270808;

// Script lines take two ways: forwarded ones go to the receiver's queue, listed ones to the log
// handler with the text to show. Lines that arrive as a room message enter through the receiver as
// well. The handlers capture nothing and look up their singletons at each call, so the detached
// subscriptions hold no object that could go away.
void ConnectScriptLog() {
    LogServiceReciver::Instance().FollowAuthor();
    LogService::ScriptLogHooks& hooks = LogService::ScriptHooks();
    hooks.forwarded
        .Connect(
            [](const ScriptLine& line, LogServiceType type) { LogServiceReciver::Instance().ReciveQue(line, type); })
        .Detach();
    hooks.listed
        .Connect([](const ScriptLine& line, LogServiceType type, const std::string& shown) {
            LogServiceHandler::Instance().AddLog(shown, type, line.guid, line.service);
        })
        .Detach();
    ClientCmdProcessSystem::On<SC_SyncLogMsg>([](const SC_SyncLogMsg& message) {
        // The list is optional in the message; one without it is ignored.
        if (message.logMsgs) LogServiceReciver::ReciveMsg(*message.logMsgs);
    });
}

void ConnectWebClient() {
    WebHooks& hooks = WebHooks::Get();
    hooks.applicationCall
        .Connect([](const std::string& module, const std::string& function, const WebValues& arguments) {
            // The web layer has its own value type, so the arguments are converted to script
            // values before the Lua function is called by name.
            Util::CallNamed(module, function, ToScriptValues(arguments));
        })
        .Detach();
    hooks.roomRequestFailed.Connect(InterfaceForApp::RequestRoomFailed).Detach();
    hooks.serverListFailed
        .Connect([](const std::function<void()>& again) {
            // Asking again may fail for as long as the backend is gone, so the tip also leads back to the login.
            const auto leave = [] { Util::CallMethod({"Lobby", "LogOut"}); };
            // Past the start-up scene, whose view has the tip, the scene in view makes its own.
            const std::string text = LanguageUtils::GetLanguage(kNoNetworkText);
            // A false result means that the start-up view could not show the tip; the second call
            // then offers the same retry and the same way out.
            if (!AppView::ShowNetMessage(text, again, leave)) ShowNetMessage(text, again, leave);
        })
        .Detach();
    // This is a single function, not a signal: a later assignment would replace it instead of
    // adding a listener.
    ImportHooks::Get().downLoadResProcess = [](float progress) {
        Util::CallMethod({"Game", "SetDownLoadResProcess"}, {progress});
    };
}

/// A game that the command line named ends with the room; from the lobby the dialogue's button leads back there.
void ShowQuitDialogue(std::string_view title, const std::string& description, const std::string& heading = {},
                      std::string_view outcome = "lost the room") {
    // The dialogue is shown in every case; what follows only decides whether the loss also counts
    // as the run's failure.
    LoadLocalUIService::QuitDialogue(title, description, heading);
    const ProgramOptions& options = ProgramOptions::Current();
    if (options.lobby) return;
    // With the title "room_player_full", the description "Full" and the outcome "the room refused
    // the entry" this gives "the room refused the entry: room_player_full, Full". An empty
    // description drops the comma too.
    std::string reason = fmt::format("{}: {}{}{}", outcome, title, description.empty() ? "" : ", ", description);
    // In a window the dialogue stays until the player closes it, which quits; without one nobody would read it.
    if (options.headless) {
        // Abort replaces a failure noted earlier, such as a script error, so the exit code tells
        // of the lost room.
        Outcome::Abort(ExitCode::RoomLost, std::move(reason));
    } else {
        // NoteFailure yields to an earlier failure: after a script error the run still ends with
        // ScriptError.
        Outcome::NoteFailure(ExitCode::RoomLost, std::move(reason));
    }
}

/// Why the room did not let the player in, by the code of its answer, for the player.
std::string RefusalReason(std::string_view code) {
    // The codes are compared letter for letter, odd spelling included, so rewording one would send
    // that answer to the general text at the end. An unknown code gets that text as well.
    if (code == "account_err") return LanguageUtils::GetLanguage(kSignInUnconfirmedText);
    if (code == "verfiy_abnormal") return LanguageUtils::GetLanguage(kSeatUnconfirmedText);
    if (code == "room_player_full") return LanguageUtils::GetLanguage(kRoomFullText);
    if (code == "room_id_err") return LanguageUtils::GetLanguage(kRoomEndedText);
    return LanguageUtils::GetLanguage(kEntryRefusedText);
}

/// Over the loading page, which the dialogue's button takes down on its way out of the game.
void ShowRefusal(std::string_view code) {
    // The raw code serves as the title and the translated reason as the description, so the reason
    // noted for the exit carries both.
    ShowQuitDialogue(code, RefusalReason(code), LanguageUtils::GetLanguage(kCannotEnterText),
                     "the room refused the entry");
}

/// The panels that the shell drives: the start-up view's and the developer page's log view and ping display.
void RegisterShellPanels() {
    // The callback receives the node and the template's fields. Its strings are the names of those
    // fields, so a rename must be made in the template as well.
    ui::RegisterPrefabComponent("AppView", [](Node& node, const ui::PrefabFields& fields) {
        auto& controls = node.AddComponent<AppViewControls>();
        controls.msgText = fields.ComponentAt<ui::Text>("msgText");
        controls.quitPanel = fields.NodeAt("quitPanel");
        controls.updateResPanel = fields.NodeAt("updateResPanel");
        controls.updateResText = fields.ComponentAt<ui::Text>("updateResText");
        controls.updateApkPanel = fields.NodeAt("updateApkPanel");
        controls.updateSlider = fields.ComponentAt<ui::Slider>("updateSlider");
        controls.gameNameText = fields.ComponentAt<ui::Text>("gameNameText");
        controls.gameCreaterText = fields.ComponentAt<ui::Text>("gameCreaterText");
    });
    RegisterDebugConsole();
    // The room server and the HTTP mode have no window and read no console: no key ever reaches them.
    const ApplicationType type = ProgramOptions::Current().type;
    if (type == ApplicationType::Client || type == ApplicationType::Studio) ConnectConsoleKey();
    RegisterDebugOptions();
    SyncLoopbackScene::RegisterOption();
    RegisterImitatePlatformPanel();
    ui::RegisterPrefabComponent("AppStatusBar",
                                [](Node& node, const ui::PrefabFields&) { node.AddComponent<AppStatusBar>(); });
    ui::RegisterPrefabComponent("EnterGameBtnController", [](Node& node, const ui::PrefabFields& fields) {
        node.AddComponent<EnterGameBtnController>().Btn = fields.ComponentAt<ui::Button>("Btn");
    });
    ui::RegisterPrefabComponent("LogController",
                                [](Node& node, const ui::PrefabFields&) { node.AddComponent<LogController>(); });
    ui::RegisterPrefabComponent("PingScript", [](Node& node, const ui::PrefabFields& fields) {
        // The two texts have the same type, so swapping them would compile and show each in the
        // other's place.
        node.AddComponent<PingScript>(fields.ComponentAt<ui::Image>("pingUi"), fields.ComponentAt<ui::Text>("pingText"),
                                      fields.ComponentAt<ui::Text>("pingIpText"));
    });
}

// A quit dialogue and a refusal both end in ShowQuitDialogue and can therefore set the exit code.
// A silent server is only reported to Lua here and notes no failure.
void ConnectRoomConnection() {
    ClientRoomHooks& hooks = ClientRoomHooks::Get();
    hooks.connected.Connect([] { Util::CallMethod({"BrokenlinePanelCtrl", "Close"}); }).Detach();
    hooks.entered.Connect([](int32_t) { QVAvatarService::sharedInstance().isPlaformAvatar = false; }).Detach();
    // The lambda is needed because ShowQuitDialogue has default arguments, which are lost when a
    // function is passed by its name.
    hooks.quitDialogue.Connect([](std::string_view title, const std::string& text) { ShowQuitDialogue(title, text); })
        .Detach();
    hooks.refused.Connect(ShowRefusal).Detach();
    // The room manager hears of it only once the server's heartbeat has been missed for a while.
    hooks.serverGone.Connect([](uint64_t room) {
                        // The room goes to Lua as text, which keeps each digit of a 64-bit number;
                        // a double is exact only up to 2^53.
                        Util::CallMethod({"Network", "OnRoomLost"}, {std::to_string(room)});
                    })
        .Detach();
    hooks.changeScene.Connect(LuaCallCsharpHelper::ChangeSceneAsOrdered).Detach();
}

/// The Lua panels call their modules, and the lobby logs out, through the shell.
void ConnectLuaPanels() {
    // The accessor returns a reference to the stored function, so this assignment sets the one
    // route by which panels reach their modules.
    LuaBehaviour::CallLua() = [](const std::string& module, const std::string& function,
                                 const ScriptValue::List& arguments) { Util::CallNamed(module, function, arguments); };
    LobbySceneUtil::GetHooks().loginOut = [] {
        // The next account dresses its own avatar.
        HumanChangeCloth::e1 = nullptr;
        // The lobby's system ends and its panels close before the login scene is asked for.
        PlatformGameController::EndSystem();
        Util::CallMethod({"panelManager", "closePanel"}, {"FrameworkPanel", false});
        Util::CallMethod({"FrameworkCtrl", "Close"});
        // The load is asynchronous, so the Lua login is started from its callback, once the scene
        // is there. The name must equal kLoginScene, under which RegisterScenes registers the
        // scene.
        SceneService::Singleton().LoadSceneAsync("LoginScene", [] { Util::CallMethod({"Game", "Login"}); });
    };
}

}  // namespace

// The array is static because the span only points at it; a local one would be gone when the
// caller reads it. A new group of bindings takes effect by being added here, and ConnectShell adds
// the groups in this order.
std::span<const LuaService::Bindings> ShellBindings() {
    static constexpr LuaService::Bindings kBindings[] = {BindManagers,
                                                         BindGameStates,
                                                         BindLaunch,
                                                         BindStudioDebug,
                                                         BindAppConst,
                                                         BindUtil,
                                                         BindHostApp,
                                                         BindCoreFunction,
                                                         BindCoreFunctionWorld,
                                                         BindCacheServerDataUtil,
                                                         BindAiService,
                                                         BindAvatarCommands,
                                                         BindLogConsole,
                                                         BindEditorServices,
                                                         BindAppPanels,
                                                         BindBuyPanel,
                                                         BindUiKit,
                                                         BindLuaBehaviourForStudio};
    return kBindings;
}

void ConnectShell() {
    static bool connected = false;
    // Detached subscriptions add up, so a second pass would, for one, open two dialogues for one
    // lost room. The flag is set before the work starts, so a call made from within it, or after
    // an exception halfway, returns at once.
    if (std::exchange(connected, true)) return;
    ConnectScriptLog();
    ConnectWebClient();
    ConnectRoomConnection();
    ConnectUiKit();
    ConnectChatPanels();
    RegisterShellPanels();
    // From here on most hooks are plain functions, assigned directly where the signatures fit and
    // wrapped in a lambda where they don't.
    UiKitHooks::Get().leaveRoom = GameProcessService::OnPlayerLeaveRoom;
    UiKitHooks::Get().quitLoading = GameProcessService::LoadingPageQuitBtnEvent;
    UiKitHooks::Get().loadingTips = CoreFunction::GetLoadingTips;
    UiKitHooks::Get().clearMemory = Util::ClearMemory;
    UiKitHooks::Get().turnToPortrait = Util::ChangeScreenOrientationToPortrait;
    // Unlike its neighbours this one is a signal, so it is connected and detached.
    QualitySettingService::ResolutionChosen().Connect(ScreenResolutionHelper::SetScreenSmallerImp).Detach();
    RegisterUiKitPrefabs();
    ConnectLuaPanels();
    ConnectDressingRoom();
    HumanChangeCloth::photoUploaded = InterfaceForApp::toAppForTakePhotoSucceed;
    // The host is looked up at each call, not now, so one that attaches later is still recognised.
    // With no host the answer is false, and the kind is not read.
    HumanChangeCloth::isAndroidHost = [] {
        return HostApp::attached && HostApp::attached->GetKind() == HostApp::Kind::Android;
    };
    HumanChangeCloth::callHostActivity = [](const std::string& method) {
        // Without a host the call is dropped silently.
        if (HostApp::attached) HostApp::attached->Call(method, {});
    };
    // Speech needs both functions: one tells whether a host that can speak is there, the other
    // passes it the text.
    XFTTSUtils::hooks = {.attached = InterfaceForApp::HasSpeakingHost, .call = InterfaceForApp::toAppForTextToSpeech};
    DiyShopHooks& diy = DiyShopHooks::Get();
    diy.leaveDisplayWindow = InterfaceForApp::toAppForLeaveDisplayWindow;
    diy.clothTextureData = InterfaceForApp::toAppForClothTextureData;
    diy.clothTextureDataFailed = InterfaceForApp::toAppForClothTextureDataFailed;
    diy.bornEntityError = InterfaceForApp::toAppForBornEntityError;
    diy.uploadClothEntity = InterfaceForApp::toAppForUploadClothEntity;
    VideoToAnimationHooks::Get().succeeded = InterfaceForApp::toAppForUploadVideoDataSucceed;
    VideoToAnimationHooks::Get().failed = InterfaceForApp::toAppForUploadVideoDataErrorCode;
    // The generic parameters take whatever string type the hook passes on; the Lua function is
    // called without arguments.
    AvatarHooks::Get().callApplicationLua = [](auto module, auto function) { Util::CallNamed(module, function); };
    GameSessionHooks& session = GameSessionHooks::Get();
    session.callApplicationLua = Util::CallNamed;
    session.hostEnterGame = InterfaceForApp::toAppForEnterGame;
    // The hook passes a view, whose text is copied into a string for the host's function.
    session.hostRoute = [](std::string_view path) { InterfaceForApp::toAppForRoute(std::string(path)); };
    session.downloadFailed = [] { AppView::UpdateDownLoadFailMessage(); };
    session.quitFromSettings = GameProcessService::SetupPageQuitBtnEvent;
    // This stands behind the once-only check at the top, so no group is added twice by a repeated
    // call.
    for (const LuaService::Bindings bind : ShellBindings()) LuaService::AddBindings(bind);
}

}  // namespace qv
