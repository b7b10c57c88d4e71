#include "app/shell/platform_game_controller.h"

#include "app/shell/device/system_info_helper.h"
#include "app/shell/game_init_service.h"
#include "app/shell/login_controllers.h"
#include "app/shell/teardown.h"
#include "app/shell/util.h"
#include "core/runtime/log_service.h"
#include "world/physics/game_update_service.h"

namespace qv {
namespace {

bool IsClient() {
    return QVAppService::sharedInstance().AppType == ApplicationType::Client;
}

}  // namespace

void PlatformGameController::EndSystem() {
    // A world that fails to come down must not keep the listener or the services alive.
    try {
        CoreFunction::DestoryGameAllEntity(SERVER_OWNER);
    } catch (const std::exception& error) {
        LogService::LogError(error.what());
    }
    if (instance_) instance_->gameState_ = {};
    QVGameInitService::TearDown();
}

void PlatformGameController::OnCreate() {
    instance_ = *this;
    Util::ChangeScreenOrientationToPortrait();
    if (IsClient()) BecomeClient(*this);
    // Only for its line in the log.
    SystemInfoHelper::JudgeDeviceLevel();
}

void PlatformGameController::Start() {
    QVGameInitService::Initialize();
    if (IsClient()) gameState_ = QVGameInitService::InitLogin();
}

void PlatformGameController::Update() {
    QVEventService::SendIn(SERVER_OWNER, EventTypeUpdate);
    QVGameUpdateService::Update(SERVER_OWNER);
}

}  // namespace qv
