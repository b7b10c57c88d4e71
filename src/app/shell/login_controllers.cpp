#include "app/shell/login_controllers.h"

#include "app/shell/app_facade.h"
#include "app/shell/framework/quality_manager.h"
#include "app/shell/game_init_service.h"
#include "app/shell/interface_for_app.h"
#include "app/shell/leaving.h"
#include "app/shell/startup/game_manager.h"
#include "app/shell/teardown.h"
#include "app/shell/util.h"
#include "app/ui_kit/panels/popup_panel.h"
#include "core/runtime/app_const.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"
#include "engine/tasks/clock.h"
#include "engine/ui/ui_prefab.h"
#include "net/sync/client/client_network_service.h"
#include "net/web/record_point_to_server.h"
#include "net/web/shop_res_import.h"
#include "world/physics/game_update_service.h"

namespace qv {

void BecomeClient(IAppController& controller) {
    QVAppService::sharedInstance().SetApp(ApplicationType::Client, /*localMode=*/false, /*debugMode=*/false,
                                          /*active=*/true, /*physicsSimulationEnabled=*/true, &controller,
                                          DebugType::None, PlayingMode::normalPlay);
}

void LoginController::OnCreate() {
    Util::ChangeScreenOrientationToPortrait();
}

void LoginController::Start() {
    gameState_ = QVGameInitService::InitLogin();
    BecomeClient(*this);
    AppFacade::Instance().StartUp();
    InterfaceForApp::toAppForRoute("/action/engineBoot");
}

void NetWorkLoginController::EndSystem() {
    CoreFunction::DestoryGameAllEntity(CLIENT_OWNER);
}

void NetWorkLoginController::OnCreate() {
    AppConst().gameStartTime = static_cast<float>(Clock::Time());
    Util::ChangeScreenOrientationToPortrait();
    BecomeClient(*this);
    AppFacade::Instance().StartUp();
    QVGameInitService::Initialize();
    gameState_ = QVGameInitService::InitLogin();
    quitting_ = FrameLoop::Quitting().Connect(OnApplicationQuit);
}

void NetWorkLoginController::OnApplicationQuit() {
    const QVAppService& app = QVAppService::sharedInstance();
    if (!AppConst().isDependent || app.AppType != ApplicationType::Client) return;
    if (!app.IsLocalMode || app.IsDebugMode) return ClientNetworkService::Singleton().OnLeaveRoom();
    RecordPointToServer::Instance().RecordDataForDependent("QuitGameForDependentPackage", AppConst().UserId, "", "",
                                                           RecordPointToServer::SendType::Prefixed);
    GameProcessService::StatisticalGameTime();
}

void NetWorkLoginController::Update() {
    QVGameUpdateService::Update(CLIENT_OWNER);
}

void NetWorkLoginController::OnDestroy() {
    quitting_ = {};
    QVGameInitService::TearDown();
    gameState_ = {};
}

namespace {

/// The scene's popup, made on first use over everything else.
PopupPanel* Popup() {
    static Handle<PopupPanel> popup;
    if (!popup) {
        Node* panel = ui::LoadUiPrefab("UIPrefabs/PopupPanel");
        popup = panel ? panel->GetComponent<PopupPanel>() : nullptr;
    }
    return popup.Get();
}

}  // namespace

void LaunchStudioController::ShowMessage(const std::string& text, std::function<void()> ok,
                                         std::function<void()> cancel) {
    if (PopupPanel* popup = Popup()) {
        popup->Show(text, std::move(ok), std::move(cancel));
        popup->GetNode().SetActive(true);
    }
}

void LaunchStudioController::ShowMaintenanceMessage(const std::string& text, std::function<void()> ok) {
    if (PopupPanel* popup = Popup()) {
        popup->ShowMainTenance(text, std::move(ok));
        popup->GetNode().SetActive(true);
    }
}

void LaunchStudioController::OnCreate() {
    QVAppService::sharedInstance().SetApp(ApplicationType::Studio, /*localMode=*/true, /*debugMode=*/true,
                                          /*active=*/true, /*physicsSimulationEnabled=*/false, this, DebugType::None,
                                          PlayingMode::nonePlay);
}

void LaunchStudioController::Start() {
    QualityManager::ApplyDeviceLevel();
    AppFacade& facade = AppFacade::Instance();
    facade.StartUp();
    if (facade.GetManager<GameManager>("GameManager")->Initialize) Util::CallMethod("Game", "LoginStudio");
    ShopResImport::maintainHandel = [] {
        if (auto* manager = AppFacade::Instance().GetManager<GameManager>("GameManager")) manager->wwwError(true);
    };
}

}  // namespace qv
