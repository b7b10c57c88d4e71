/*
 * Carries a state change as an event: ChangeGameState sends it under the client owner, and the
 * callback registered by InitLogin chooses the scene to load. The Lua call that opens the lobby or
 * login page is handed to that load as its callback. Without a live registration from InitLogin, a
 * change of state loads nothing here.
 */
#include "app/shell/game_init_service.h"

#include "app/session/scene_service.h"
#include "app/shell/scenes.h"
#include "app/shell/util.h"
#include "core/runtime/log_service.h"
#include "core/runtime/tables/table_define.h"
#include "engine/scene/scene.h"
#include "resources/store/game_resource_manager.h"
#include "resources/store/local_resources.h"
#include "world/rendering/instancing/gpu_driven_prototype.h"
#include "world/settings/game_setting_service.h"

namespace qv::QVGameInitService {
namespace {

using State = GameStateComponent::State;

// The bundles hold only what the Lua modules show, so the start-up manager loads their manifest.
void ResourceManagerInit() {
    GameResourceManager::Instance().LoadDefaultMesh();
    QVLocalResourceService::Init();
}

void OpenLobby() {
    LogService::Log("$$$$$ load Lobby finished ");
    Util::CallMethod({"Game", "OpenLobby"});
}

void GameStateChange(QVEntity*, const std::any& data) {
    SceneService& scenes = SceneService::Singleton();
    // The cast throws std::bad_any_cast unless the event carries exactly a State, which is what
    // ChangeGameState sends.
    switch (std::any_cast<State>(data)) {
        // Listed so that entering the game world neither loads a scene here nor falls into the
        // default's warning.
        case State::GameWorld: break;
        case State::Platform: scenes.LoadSceneAsync(kLobbyScene, OpenLobby); break;
        case State::Login: scenes.LoadSceneAsync(kLoginScene, [] { Util::CallMethod({"Game", "Login"}); }); break;
        default: LogService::LogWarning("switch default");
    }
}

}  // namespace

void Initialize() {
    ResourceManagerInit();
    TableDefine::Initialize();
    QVGameSettingService::ReadGameSettingInfo();
    InitializeGPUDrivenPipeline();
}

QVEventService::Registration InitLogin() {
    return QVEventService::RegisterCallBack(CLIENT_OWNER, EventTypeGameState, GameStateChange);
}

void ChangeGameState(State state) {
    QVEventService::SendIn(CLIENT_OWNER, EventTypeGameState, state);
}

void TearDown() {
    const std::string& scene = Scene::Active().Name();
    if (scene == kLobbyScene || scene == kGameScene) Util::CallMethod({"LoadingPanelCtrl", "RefBigImage"});
}

}  // namespace qv::QVGameInitService
