/*
 * Brings the process up from its starting scene and takes that scene's state down again. The
 * client controllers pass through `BecomeClient`, the editor's sets the studio type itself, and in
 * each case the type is set before the facade starts. The registration from `InitLogin` is held in
 * `gameState_` until the controller is destroyed. The studio's static message calls reach the live
 * controller through `instance` and do nothing without one. The application controllers' updates
 * also step the log forwarding.
 */
#include "app/shell/login_controllers.h"

#include "app/shell/host/login_util.h"

#include "app/shell/app_facade.h"
#include "app/shell/framework/quality_manager.h"
#include "app/shell/game_init_service.h"
#include "app/shell/interface_for_app.h"
#include "app/shell/leaving.h"
#include "app/shell/log/log_service_reciver.h"
#include "app/shell/startup/game_manager.h"
#include "app/shell/teardown.h"
#include "app/shell/util.h"
#include "app/ui_kit/panels/popup_panel.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "core/runtime/tables/config_mgr.h"
#include "engine/io/folders.h"
#include "engine/io/http_client.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tasks/clock.h"
#include "engine/ui/button.h"
#include "net/web/record_point_to_server.h"
#include "net/web/shop_res_import.h"
#include "online/sync/client/client_network_service.h"
#include "resources/store/download_pool.h"
#include "resources/store/game_resource_manager.h"
#include "ui/widgets/network_tip.h"
#include "world/physics/game_update_service.h"

namespace qv {
namespace {

/// The notice that the services are down for maintenance.
constexpr int32_t kMaintenanceText = 4845;

/// The configuration tables ship with the program. A new folder reloads every table, so it is set only when it
/// changes; the tables start out in this one.
void SetConfigPath() {
    // The static is set on the first call, which therefore reloads nothing. Only if
    // `ContentFolder()` has changed by a later call, say from A to B, is B/tables set and
    // remembered for the next comparison.
    static std::filesystem::path current = ContentFolder() / "tables";
    if (const std::filesystem::path folder = ContentFolder() / "tables"; folder != current) {
        ConfigMgr::SetFolder(folder);
        current = folder;
    }
}

}  // namespace

void BecomeClient(IAppController& controller) {
    QVAppService::sharedInstance().SetApp(ApplicationType::Client, /*localMode=*/false, /*debugMode=*/false,
                                          /*active=*/true, /*physicsSimulationEnabled=*/true, &controller,
                                          DebugType::None, PlayingMode::normalPlay);
}

void LoginController::OnCreate() {
    // Written in either mode, so a debug login's flag does not outlast it. While it is set,
    // storing a match leaves the room address chosen below alone.
    AppConst().IsDebugTest = IsDebugMode;
    if (IsDebugMode) {
        ClientNetworkService& room = ClientNetworkService::Singleton();
        // Port and address are replaced separately: with Port 7000 and an empty Ip, only the port
        // changes.
        if (Port != 0) room.ServerPort = Port;
        if (!Ip.empty()) room.ServerIp = Ip;
    }
    LogService::Init();
    Util::ChangeScreenOrientationToPortrait();
    SetConfigPath();
}

void LoginController::Start() {
    gameState_ = QVGameInitService::InitLogin();
    BecomeClient(*this);
    AppFacade::Instance().StartUp();
    LoginUtil::Created();
}

void LoginController::OnDestroy() {
    gameState_ = {};
    LoginUtil::Destroyed();
}

void LoginController::Update() {
    LogServiceReciver::Instance().Step();
    LoginUtil::Update(Clock::DeltaTime());
}

void LaunchGameController::OnCreate() {
    LogService::Init();
}

void LaunchGameController::Start() {
    gameState_ = QVGameInitService::InitLogin();
    BecomeClient(*this);
    AppFacade::Instance().StartUp();
}

void LaunchGameController::Update() {
    LogServiceReciver::Instance().Step();
}

void LaunchGameController::OnDestroy() {
    gameState_ = {};
}

void EnterGameBtnController::Start() {
    // The button is optional; `clicked_` keeps the connection for as long as the controller lives.
    if (!Btn) return;
    clicked_ = Btn->onClick.Connect([] { QVGameInitService::ChangeGameState(GameStateComponent::State::GameWorld); });
}

void NetWorkLoginController::EndSystem() {
    try {
        CoreFunction::DestoryGameAllEntity(CLIENT_OWNER);
    } catch (const std::exception& failure) {
        // An exception that got past here would keep the caller from loading the next scene.
        LogService::LogError(failure.what());
    }
}

void NetWorkLoginController::OnCreate() {
    instance = *this;
    AppConst().gameStartTime = static_cast<float>(Clock::Time());
    LogService::Init();
    Util::ChangeScreenOrientationToPortrait();
    SetConfigPath();
    BecomeClient(*this);
    AppFacade::Instance().StartUp();
    QVGameInitService::Initialize();
    gameState_ = QVGameInitService::InitLogin();
    quitting_ = FrameLoop::Quitting().Connect(OnApplicationQuit);
    // A launcher's client that comes back here starts again from the server information; the first time, the
    // manager that the facade has just made starts the chain itself.
    if (AppConst().isDependent) {
        if (GameManager* manager = AppFacade::Instance().GetManager<GameManager>("GameManager")) manager->Init();
    }
}

void NetWorkLoginController::OnApplicationQuit() {
    const QVAppService& app = QVAppService::sharedInstance();
    if (!AppConst().isDependent || app.AppType != ApplicationType::Client) return;
    // A networked game, or a local one in debug mode, only leaves the room. What falls through is
    // a plain local game, with IsLocalMode true and IsDebugMode false, which reports instead.
    if (!app.IsLocalMode || app.IsDebugMode) return ClientNetworkService::Singleton().OnLeaveRoom();
    RecordPointToServer::Instance().RecordDataForDependent("QuitGameForDependentPackage", AppConst().UserId, "", "",
                                                           RecordPointToServer::SendType::Prefixed);
    GameProcessService::StatisticalGameTime();
}

void NetWorkLoginController::Update() {
    LogServiceReciver::Instance().Step();
    QVGameUpdateService::Update(CLIENT_OWNER);
}

void NetWorkLoginController::OnDestroy() {
    // When a successor has already put itself in `instance`, the old controller must not clear it.
    if (instance.Get() == this) instance = {};
    // Dropping the subscription first keeps a quit from reaching `OnApplicationQuit` once the game
    // state is torn down.
    quitting_ = {};
    QVGameInitService::TearDown();
    gameState_ = {};
}

void LaunchStudioController::ShowMessage(const std::string& msg, std::function<void()> ok, std::function<void()> cancel,
                                         Node* obj) {
    // Being static, this can be called in any scene; without a live controller or a popup the
    // message is lost and neither callback runs.
    PopupPanel* popup = instance ? instance->popupPanel.Get() : nullptr;
    if (!popup) return;
    popup->Show(msg, std::move(ok), std::move(cancel), obj);
    popup->GetNode().SetActive(true);
}

void LaunchStudioController::ShowMaintenanceMessage(const std::string& message, std::function<void()> ok) {
    PopupPanel* popup = instance ? instance->popupPanel.Get() : nullptr;
    if (!popup) return;
    popup->ShowMainTenance(message, std::move(ok));
    popup->GetNode().SetActive(true);
}

void LaunchStudioController::ShowNetMessage(const std::string& msg, std::function<void()> ok) {
    NetWorkTip* tip = instance ? instance->netWorkTip.Get() : nullptr;
    if (!tip) return;
    tip->Show(msg, std::move(ok));
    tip->GetNode().SetActive(true);
}

void LaunchStudioController::OnMaintain() {
    if (!instance) return;
    ShowMessage(
        LanguageUtils::GetLanguage(kMaintenanceText), [] { FrameLoop::RequestQuit(); }, nullptr);
}

void LaunchStudioController::Delay(float time, std::function<void()> onOver) {
    // The callback moves into the task, since `Delay` returns before it is due. An empty one is
    // allowed.
    Tasks().After(time, [onOver = std::move(onOver)] {
        if (onOver) onOver();
    });
}

void LaunchStudioController::WebDelay(HttpRequest web, std::function<void(const HttpResponse&)> onOver,
                                      std::function<void(float)> progress) {
    Tasks().Start([web = std::move(web), onOver = std::move(onOver), progress = std::move(progress)]() -> Task {
        HttpTransfer transfer = SendHttp(web);
        // Polling is needed only for `progress`; without it the task goes straight to waiting for
        // the answer. The loop ends as soon as the transfer is done, so the last share reported
        // may fall short of the whole.
        if (progress) {
            while (!transfer.IsDone()) {
                // A negative share is not passed on, so `progress` never sees a value below 0.
                if (const float share = transfer.DownloadProgress(); share >= 0) progress(share);
                co_await NextFrame();
            }
        }
        const HttpResponse answer = co_await transfer;
        // The answer is handed over whatever its status; `onOver` has to judge it.
        if (onOver) onOver(answer);
    });
}

void LaunchStudioController::OnCreate() {
    instance = *this;
    // Unlike a client, the studio starts as a local application in debug mode, with physics
    // simulation off and no play mode.
    QVAppService::sharedInstance().SetApp(ApplicationType::Studio, /*localMode=*/true, /*debugMode=*/true,
                                          /*active=*/true, /*physicsSimulationEnabled=*/false, this, DebugType::None,
                                          PlayingMode::nonePlay);
    // The manager's object keeps the editor's official downloads and the asset loader, with its caches, for the whole
    // run; each is made once.
    if (Scene::FindNode("GameManager")) {
        ABResDownLoadResourcePool::Instance();
        GameResourceManager::Instance();
    }
    if (Node* canvas = Scene::FindNode("Canvas")) {
        // Inactive nodes are searched too, because both panels may be hidden until a message turns
        // their node on.
        popupPanel = canvas->GetComponentInChildren<PopupPanel>(Inactive::Include);
        netWorkTip = canvas->GetComponentInChildren<NetWorkTip>(Inactive::Include);
    }
}

void LaunchStudioController::Start() {
    QualityManager::ApplyDeviceLevel();
    AppFacade& facade = AppFacade::Instance();
    facade.StartUp();
    // The manager comes from the facade, so `StartUp` has to run first.
    if (facade.GetManager<GameManager>("GameManager")->Initialize) Util::CallMethod({"Game", "LoginStudio"});
    // `OnDestroy` does not take this hook back. It stays callable because `OnMaintain` is static
    // and returns at once when `instance` is empty.
    ShopResImport::maintainHandel = OnMaintain;
}

void LaunchStudioController::Update() {
    LogServiceReciver::Instance().Step();
}

void LaunchStudioController::OnDestroy() {
    instance = {};
}

}  // namespace qv
