#include "app/shell/startup/game_manager.h"

#include <map>

#include "app/import/share_screenshot.h"

#include "app/shell/app_facade.h"
#include "app/shell/app_view.h"
#include "app/shell/device/desktop.h"
#include "app/shell/interface_for_app.h"
#include "app/shell/login_controllers.h"
#include "app/shell/lua_call_csharp_helper.h"
#include "app/shell/program/options.h"
#include "app/shell/startup/launch_parameters.h"
#include "app/shell/util.h"
#include "app/ui_kit/panels/share_screenshot_panel.h"
#include "app/ui_kit/text/font_helper.h"
#include "core/helpers/collections.h"
#include "core/helpers/language_utils.h"
#include "core/helpers/text/search.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/owner.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/config_files.h"
#include "core/runtime/debug_cmd_services.h"
#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"
#include "engine/base/text.h"
#include "engine/io/http_client.h"
#include "engine/io/preferences.h"
#include "engine/render/renderer.h"
#include "engine/render/surface.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "net/web/network_manager.h"
#include "online/social/voice_channel.h"
#include "resources/store/resource_manager.h"
#include "scripting/host/events/event_type.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "scripting/host/states/lua_manager.h"

namespace qv {
namespace {

using SendType = RecordPointToServer::SendType;

constexpr int kMaintenanceStatus = 880;
constexpr double kServerInfoTimeout = 5;
constexpr int32_t kMaintenanceText = 4845;
constexpr int32_t kNoNetworkText = 100314;
/// Why the services could not be reached, by the kind of failure.
const std::map<HttpResponse::Failure, int32_t> kFailureTexts{{HttpResponse::Failure::UnknownHost, 250020},
                                                             {HttpResponse::Failure::Refused, 250021},
                                                             {HttpResponse::Failure::Untrusted, 250022},
                                                             {HttpResponse::Failure::TimedOut, 250023}};
/// Asks the editor's user whether to try the services again.
constexpr int32_t kRetryText = 60157;
/// The share type that the host app reports for a share that did not happen.
constexpr int32_t kFailedShareType = 7;
/// "Sharing failed", in the language table.
constexpr int32_t kShareFailedText = 7337;

void TellScripts(QVEventType event) {
    LuaCmdService::CallLuaEvent(CLIENT_OWNER, LuaCmdService::OnlyEventType, event);
}

void RecordInStudio(const std::string& point) {
    if (CoreFunction::IsStudioAppType()) RecordPointToServer::Instance().RecordData(point);
}

/// Runs a step that reads settings. If they are unsound the program ends, and the result is false.
template <class Step>
bool WithSettings(Step step) {
    try {
        step();
        return true;
    } catch (const DecodeError& error) {
        LogService::LogError(error.what());
        Outcome::Abort(ExitCode::BadSettings, error.what());
        return false;
    }
}

/// A settings file that the routine of that name asks for. The read logs its own start and end; a failed one is logged
/// with the file, the error, and the response code and time-out of the request, which a file read has neither of.
template <class Record>
Record RequestSettings(std::string_view routine, std::string_view fileName) {
    try {
        return ConfigFiles::Require<Record>(fileName);
    } catch (const DecodeError& error) {
        LogService::LogError("GameManager.{0} {1} {2} 0 0", routine, ConfigFiles::GetPath(fileName).string(),
                             error.what());
        throw;
    }
}

void ReadPlatform() {
    if (!HostApp::attached) return LogService::Log("the platform is {0}", Util::kPlatformName);
    LogService::Log("gain plat condition");
    AppConst().isPlatSubmit =
        RequestSettings<PlatPackageSetting>("GetPlatCondition", "config_plat.json").BuildPackageForPlat;
    LogService::Log("----->{0}", BoolText(AppConst().isPlatSubmit));
}

void ReadConfiguration() {
    AppConstants& app = AppConst();
    if (!HostApp::attached) {
        app.isDependent = ConfigFiles::Require<NetPagePackageSetting>("config_netPackage.json").NetpagePackage;
        app.StudioVersion = ConfigFiles::Require<StudioVersionConfigSetting>("StudioVersionConfig.json").StudioVersion;
    }
    if (app.serverListUrl.empty()) {
        LogService::Log("$$$serverlisturl is null");
        LanguageUtils::InitSystemLanguage();
        const bool english = LanguageUtils::GetLanguageType() == SystemLanguage::English;
        app.serverListUrl =
            ConfigFiles::Require<ConfigSetting>(english ? "config_en.json" : "config.json").ServerListUrl;
    }
    app.EditionType = ConfigFiles::Require<ConfigEditionSetting>("config-Edition.json").EditionType;
    if (!SetWindowText::IsEdition(app.EditionType)) LogService::LogError("invalid EditionType");
    if (!app.serverChangeListUrl.empty()) app.serverListUrl = app.serverChangeListUrl;
    if (app.IsDebugTest) app.serverListUrl = LoginController::serverListUrl;
}

std::optional<ServersInfoData> ParseServerInfo(std::string_view text) {
    try {
        return ServersInfoData::Parse(text);
    } catch (const DecodeError& error) {
        LogService::LogError("the server information is malformed: {0}", error.what());
        return std::nullopt;
    }
}

std::optional<ServersInfoData> ReadPackagedServerInfo() {
    const std::string path = ConfigFiles::GetPath("ReleaseServerInfo.json").string();
    const std::string text = ConfigFiles::GetSteamingPathStr(path);
    auto info = ParseServerInfo(text);
    if (info) {
        LogService::Log("$$$$$ load local serverinfo succeed {0}", text);
    } else {
        LogService::Log("$$$$$ load local serverinfo failed url: {0}", path);
        InterfaceForApp::GetServerInfoFailedForApp();
    }
    return info;
}

Task GetTeamServer() {
    const std::string url = AppConst().GatewayUrl + "server/list";
    LogService::Log("getUrl:{0}", url);
    const HttpResponse answer = co_await SendHttp(HttpRequest::Get(url));
    if (answer.IsOk()) {
        ApplyServerList(answer.Text());
    } else {
        LogService::Log("get serverlist error");
        InterfaceForApp::GetServerInfoFailedForApp();
    }
}

}  // namespace

void GameManager::OnCreate() {
    using enum QVEventType;
    subscriptions_.push_back(FrameLoop::FocusChanged().Connect(
        [](bool on) { TellScripts(on ? ApplicationFocusEnter : ApplicationFocusLeft); }));
    subscriptions_.push_back(FrameLoop::PauseChanged().Connect([](bool on) {
        TellScripts(on ? ApplicationPause : ApplicationContinue);
        VoiceChannelService::Instance().SetAudioStatus(on);
    }));
    subscriptions_.push_back(FrameLoop::Quitting().Connect([] { TellScripts(ApplicationQuit); }));
    Init();
}

void GameManager::OnDestroy() {
    subscriptions_.clear();
    NetworkManager::Unload();
    if (qv::LuaManager* lua = AppFacade::Instance().Lua()) lua->Close();
    // The voice client itself outlives every static; what goes with the manager is its work.
    VoiceChannelService::Instance().DestroyVoice();
    LogService::Log("~GameManager was destroyed");
}

void GameManager::Init() {
    AppConst().serverChangeListUrl.clear();
    FrameLoop::SetTargetFrameRate(AppConstants::GameDeviceFrameRate);
    Tasks().Start(RunChain());
}

Task GameManager::RunChain() {
    // By then the facade knows this manager, and the scene's controller has finished.
    co_await NextFrame();
    RecordScreen();
    if (!WithSettings(ReadPlatform)) co_return;
    UpdateRes |= CoreFunction::IsStudioAppType() || AppConst().isPlatSubmit;
    StartGetServerInfo([this] { StartCheckExtractRes(); });
}

void GameManager::RecordScreen() {
    const render::Renderer* renderer = render::Renderer::Current();
    if (!renderer) return;
    const render::Surface& surface = renderer->GetSurface();
    screenFull = surface.IsFullscreen();
    const Vector2Int size = surface.Size();
    screenW = size.x;
    screenH = size.y;
    if (const std::vector<Vector2Int> sizes = surface.Resolutions(); !sizes.empty()) {
        minW = sizes.front().x;
        minH = sizes.front().y;
        maxW = sizes.back().x;
        maxH = sizes.back().y;
    }
}

void GameManager::OnPoolGetElement(const Node* element) {
    LogService::Log("OnPoolGetElement--->>>{0}", element ? element->Name() : "null");
}

void GameManager::OnPoolPushElement(const Node* element) {
    LogService::Log("OnPoolPushElement--->>>{0}", element ? element->Name() : "null");
}

void GameManager::StartGetServerInfo(std::function<void()> onFinish) {
    if (!CoreFunction::IsServerAppType()) Tasks().Start(GetServerInfo(std::move(onFinish)));
}

Task GameManager::GetServerInfo(std::function<void()> onFinish) {
    if (!WithSettings(ReadConfiguration) || !co_await FetchServerInfo()) co_return;
    if (info) info->Apply();
    const bool isDependent = AppConst().isDependent;
    if (onFinish && (isDependent || AppConst().WebAppResVersion.value_or("").empty())) onFinish();
    if (info && !isDependent) co_await GetTeamServer();
}

TaskOf<bool> GameManager::FetchServerInfo() {
    auto request = HttpRequest::Get(ServerInfoAddress(Util::kPlatformName));
    request.timeout = kServerInfoTimeout;
    LogService::Log("start download serversInfo {0}", request.url);
    const Handle<Node> animation = Scene::FindNode("Animation");
    RecordInStudio("ConnectServer");
    const HttpResponse answer = co_await SendHttp(std::move(request));
    const bool maintenance = answer.status == kMaintenanceStatus;

    info.reset();
    if (answer.IsOk()) {
        LogService::Log("download serverinfo succeed GameManager {0}", answer.Text());
        info = ParseServerInfo(answer.Text());
        LogService::Log("download serverinfo succeed GameManager after ");
    } else if (maintenance) {
        LogService::LogError("打印一句话");
    } else {
        LogService::Log("GameManager.OnGetServersInfo {0} {1} {2} {3}", AppConst().SocketAddress, answer.error,
                        answer.status, kServerInfoTimeout);
        LogService::Log("$$$$$ GameManager error");
        preferences::SetString("serverInfoFailed", "error_Client_serverInfoRequest");
        if (AppConst().isPlatSubmit) info = ReadPackagedServerInfo();
    }
    if (info) {
        RecordInStudio("ConnectServerSucceed");
        co_return true;
    }
    LogService::Log("$$$$$ serverInfo is null ");
    // A map that is on disk can be played without the services, and a host app decides for itself what follows.
    if (!ProgramOptions::Current().localMap.empty()) co_return true;
    Outcome::Announce(fmt::format("no server information from {}: {}", AppConst().serverListUrl,
                                  answer.IsOk() ? "the answer is malformed" : answer.error));
    if (maintenance || !AppConst().isPlatSubmit)
        wwwError(maintenance ? nullptr : animation.Get(), maintenance, answer.failure);
    co_return false;
}

void GameManager::wwwError(Node* anim, bool maintenance, HttpResponse::Failure failure) {
    std::string text = LanguageUtils::GetLanguage(maintenance ? kMaintenanceText : kNoNetworkText);
    if (text.empty()) text = maintenance ? "服务器维护中" : "请检查您的网络是否连接";
    // A wrong address, a certificate that is not trusted and a host that is down call for different remedies.
    if (const auto reason = kFailureTexts.find(failure); !maintenance && reason != kFailureTexts.end()) {
        const std::string why = LanguageUtils::GetLanguage(reason->second);
        if (!why.empty()) text += "\n" + why;
    }
    LogService::LogError("download serversInfo failed");
    // The editor asks whether to try again, and quits only when told to.
    if (QVAppService::sharedInstance().IsStudioAppType()) {
        const auto quit = [] { FrameLoop::RequestQuit(); };
        if (maintenance) return LaunchStudioController::ShowMaintenanceMessage(text, quit);
        const std::string retry = LanguageUtils::GetLanguage(kRetryText);
        if (anim) anim->SetActive(false);
        LaunchStudioController::ShowMessage(
            retry.empty() ? text : retry, [this] { StartGetServerInfo([this] { StartCheckExtractRes(); }); }, quit,
            anim);
        return;
    }
    AppFacade::Instance().SendMessageCommand(AppView::kUpdateQuit, text);
}

void GameManager::toEngineForReConnetOrQuit(const std::string& index) {
    if (index == "0") {
        Util::RecordPoint("ea_078", SendType::Plain);
        FrameLoop::RequestQuit();
    } else if (index == "1") {
        Util::RecordPoint("ea_079", SendType::Plain);
        StartGetServerInfo([this] { StartCheckExtractRes(); });
    }
}

void GameManager::StartCheckExtractRes() {
    if (!CoreFunction::IsServerAppType()) CheckExtractResource();
}

// The package carries its resources, so there is nothing to extract.
void GameManager::CheckExtractResource() {
    LogService::Log("==========>CheckExtractResource  UpdateRes{0}", BoolText(UpdateRes));
    LogService::Log("$$$$$ OnUpdateResource start ");
    OnResourceInited();
}

void GameManager::toEngineForResourceExtractSucceed() {
    LogService::Log("$$$$$ toEngineForResourceExtractSucceed start ");
    LogService::Log("$$$$$ OnUpdateResource start ");
    OnResourceInited();
    Util::RecordPoint("ea_081", SendType::Plain);
}

void GameManager::toEngineForScreenShot() {
    const QVAppService& app = QVAppService::sharedInstance();
    const bool submitted = AppConst().isPlatSubmit, notStudio = !app.IsStudioAppType(),
               allowed = app.CanScreenShotByApp;
    LogService::Log("toEngineForScreenShot\t{0}\t{1}\t{2}", BoolText(submitted), BoolText(notStudio),
                    BoolText(allowed));
    if (!submitted || !notStudio || !allowed) return;
    ShareScreenShotService::ScreenShotByPanel();
}

void GameManager::toEngineForShare(const std::string& message) {
    const std::vector<std::string> fields = plexo_ExtensionsString::Split(message, ";");
    if (fields.size() < 3) {
        LogService::LogError("toEngineForShare: {0} has fewer than three fields", message);
        return;
    }
    const auto convert = [](const std::string& field, auto fallback) {
        const auto value = ConvertValue<decltype(fallback)>(field);
        if (!value) LogService::LogWarning("toEngineForShare: {0} does not read", field);
        return value.value_or(fallback);
    };
    const bool success = convert(fields[0], false);
    const int32_t shareType = convert(fields[1], int32_t{0});
    const std::string& errorCode = fields[2];
    LogService::Log("toEngineForShare: issuccess = {0}\t shareType = {1}\t ErrorCode = {2}", BoolText(success),
                    shareType, errorCode);
    LuaCmdService::CallLuaEvent(QVEntityManager::CurSceneType(), LuaCmdService::OnlyEventType,
                                QVEventType::LUA_EVENT_SHARE_COMPLETE, success, shareType);
    ShareScreenShotController* panel = ShareScreenShotController::Instance();
    if (success && shareType != kFailedShareType) {
        if (panel) panel->Close();
        return;
    }
    LogService::LogError("Error:Share Failed ErrorCode:{0}", errorCode);
    shareTip_.Stop();
    if (panel) {
        shareTip_ = Tasks().Start(
            ShareScreenShotController::ShowTips(panel->ErrorTips(), LanguageUtils::GetLanguage(kShareFailedText)));
    }
}

void GameManager::OnResourceInited() {
    LogService::Log("$$$$$ OnResourceInited start ");
    ResourceManager::Instance().Initialize(std::string(AppConstants::ManifestDir), [self = Handle<GameManager>(*this)] {
        Util::RecordPoint("ea_082", SendType::Plain);
        LogService::Log("Initialize OK!!!");
        FontHelper::Instance().InitFont();
        if (self) self->StartScripts();
    });
}

void GameManager::StartScripts() {
    const bool isStudio = CoreFunction::IsStudioAppType();
    AppConst().DebugMode |= isStudio;
    AppConst().isPlatform = !isStudio;
    try {
        qv::LuaManager& lua = *AppFacade::Instance().Lua();
        lua.InitStart();
        lua.DoFile("Logic/Game");
        lua.DoFile("Logic/Network");
        CheckAppLuaEntries(*lua.State());
        Util::CallMethod(isStudio ? AppLuaFunction{"Game", "StartInitStudio"} : AppLuaFunction{"Game", "OnInitOK"});
    } catch (const std::exception& failure) {
        Outcome::Abort(ExitCode::Failure, failure.what());
    }
}

void GameManager::UpdateResourceQuit() {
    Tasks().StopAll();
    if (HostApp::attached) HostApp::attached->Call("ExitGame", {});
    FrameLoop::RequestQuit();
}

void GameManager::initClientSucceed() {
    if (CoreFunction::IsClientAppType()) {
        LogService::Log("---》isDependence:{0}", BoolText(AppConst().isDependent));
        if (AppConst().isDependent) {
            if (!LogInFromLauncher()) return;
        } else if (AppConst().isPlatSubmit) {
            LogService::Log("$$$$$ initClientSucceed");
            LuaCallCsharpHelper::ChangeGameStateToPlatform();
        } else {
            Util::CallMethod(preferences::GetInt("LoginAccount") != 0 ? AppLuaFunction{"Game", "AutoLogin"}
                                                                      : AppLuaFunction{"Game", "Login"});
        }
    } else if (CoreFunction::IsStudioAppType()) {
        Util::CallMethod({"Game", "LoginStudio"});
        const DebugCmdServices& debugging = DebugCmdServices::sharedInstance();
        if (debugging.isDebug) Util::CallMethod({"Game", "TestLogin"}, {debugging.token});
    }
    Initialize = true;
}

bool GameManager::LogInFromLauncher() {
    const std::vector<std::string>& arguments = ProgramOptions::Current().arguments;
    if (arguments.size() <= 1) {
        WithSettings([] {
            LogService::Log("webSiteUrl:{0}", ConfigFiles::GetPath("config_webSite.json").string());
            LogService::Log("can get webSiteUrl");
            const std::string url =
                RequestSettings<webSiteSetting>("GetWebSiteCondition", "config_webSite.json").WebSiteUrl;
            LogService::Log("----->{0}", url);
            OpenInBrowser(url);
        });
        Outcome::RequestStop();
        return false;
    }
    return WithSettings([&] {
        const LaunchParameters parameters(arguments);
        parameters.Apply();
        Util::CallMethod({"Game", "SortUserLoginData"}, {ScriptValue(parameters.LoginList())});
    });
}

void GameManager::Delay(float seconds, std::function<void()> onOver) {
    if (onOver) Tasks().After(seconds, std::move(onOver));
}

}  // namespace qv
