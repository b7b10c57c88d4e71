#include "app/shell/studio_controller.h"

#include "app/session/map_archive.h"
#include "app/session/scene_service.h"
#include "app/shell/game_init_service.h"
#include "app/shell/program/options.h"
#include "app/shell/program/outcome.h"
#include "app/shell/teardown.h"
#include "app/shell/util.h"
#include "app/tools/studio_debug/debug_room_server.h"
#include "app/tools/studio_debug/editor_instances.h"
#include "core/helpers/files/path_utils.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_const.h"
#include "core/runtime/debug_cmd_services.h"
#include "core/runtime/game_services.h"
#include "core/runtime/log_service.h"
#include "engine/input/input.h"
#include "engine/io/files.h"
#include "engine/scene/frame_loop.h"
#include "engine/tasks/clock.h"
#include "engine/tasks/guarded_call.h"
#include "net/protocol/records/room_connection.h"
#include "net/room/room_hooks.h"
#include "net/room/server_relay.h"
#include "net/sync/physics/physics_sync.h"
#include "net/sync/replication/server_replication.h"
#include "net/sync/server/room_server_hooks.h"
#include "net/sync/server/server_state.h"
#include "scripting/host/states/lua_service.h"
#include "world/physics/game_update_service.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using LogService::Log;

constexpr int kFramesPerSecond = 30;
/// What test play starts with when a key asks for it and nothing has been chosen before.
constexpr int32_t kDefaultPlayers = 2;

/// The room server's side of the editor's world gets the same events as on a room server.
void SendToWorld(EventType type) {
    GuardedCall("an event of the server world", [type] { QVEventService::SendIn(SERVER_OWNER, type); });
}

/// The map that the command line names, if it names one.
std::optional<fs::path> OpenedMap() {
    const std::vector<std::string>& arguments = ProgramOptions::Current().arguments;
    if (arguments.size() < 2 || arguments[1].starts_with('-')) return std::nullopt;
    return fs::path(arguments[1]);
}

/// The packer, which lies beside this program.
fs::path PackerProgram() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "quovale_pack";
}

/// Packs a map folder into an archive, as the build does.
void PackMapFolder(const fs::path& folder, const fs::path& archive) {
    PROCESS_INFORMATION packer;
    const ProcessStart start{.program = PackerProgram().string(),
                             .arguments = {"map", folder.string(), archive.string()}};
    if (!OpenProces(start, packer)) throw std::runtime_error("cannot start " + start.program);
    if (WaitForSingleObject(packer) != 0) throw std::runtime_error("the map " + folder.string() + " does not pack");
}

}  // namespace

fs::path StudioController::TemporaryScene() {
    return DataFolder() / SceneFolderName() / PathUtils::GameTempSceneName();
}

void StudioController::OnCreate() {
    FrameLoop::SetTargetFrameRate(kFramesPerSecond);
    QVAppService::sharedInstance().SetApp(ApplicationType::Studio, /*localMode=*/true, /*debugMode=*/true,
                                          /*active=*/true, /*physicsSimulationEnabled=*/false, this, DebugType::None,
                                          PlayingMode::nonePlay);
    Instance = *this;
    SceneService& scenes = SceneService::Singleton();
    subscriptions_.push_back(scenes.EntityLoading.Connect([this] { entityLoaded_ = false; }));
    subscriptions_.push_back(scenes.EntityLoaded.Connect([this] { entityLoaded_ = true; }));
}

void StudioController::Start() {
    try {
        QVGameInitService::Initialize();
        PrepareTemporaryScene();
        Outcome::Announce("the editor is open");
        if (const std::optional<int32_t> players = ProgramOptions::Current().testPlayers) StartTestPlay(*players);
    } catch (const std::exception& failure) {
        Outcome::Abort(ExitCode::MapNotLoaded, failure.what());
    }
}

void StudioController::PrepareTemporaryScene() const {
    const std::optional<fs::path> map = OpenedMap();
    if (!map) return;
    const fs::path target = TemporaryScene();
    fs::create_directories(target.parent_path());
    if (fs::is_directory(*map)) return PackMapFolder(*map, target);
    const std::optional<Bytes> archive = ReadFile(*map);
    if (!archive) throw std::runtime_error("cannot read " + map->string());
    if (!WriteFileAtomically(target, *archive)) throw std::runtime_error("cannot write " + target.string());
}

bool StudioController::StartTestPlay(int32_t players) {
    if (playing_) return false;
    if (!fs::exists(TemporaryScene())) {
        LogService::LogError("No map is open, so there is nothing to play");
        return false;
    }
    QVAppService& app = QVAppService::sharedInstance();
    app.DebugerType = DebugType::Server;
    app.IsLocalMode = false;
    app.IsPlayingMode = PlayingMode::runPlay;

    DebugRoomServer& room = DebugRoomServer::sharedInstance();
    DebugCmdServices& services = DebugCmdServices::sharedInstance();
    room.Init();
    services.playerNum = players;
    if (!room.StartDebugServer()) {
        app.DebugerType = DebugType::None;
        app.IsLocalMode = true;
        app.IsPlayingMode = PlayingMode::nonePlay;
        return false;
    }
    PhysicsSync::Get().StartHost();
    RoomHooks::Get().sendToPlayer = [](int32_t uid, ByteView frame) {
        DebugRoomServer::sharedInstance().SendMsgTest(uid, frame);
    };
    RoomServerHooks::Get().editorKick = [](int32_t uid, const proto::SCKickPlayer& kick) {
        DebugRoomServer::sharedInstance().KickPlayerByUid(uid, kick.reason, kick.account);
    };
    LuaService::CreateServerLuaState();

    ServerState& state = ServerState::Instance();
    state.MapFileName = PathUtils::GameTempSceneName();
    state.MapName = OpenedMap().value_or("map").stem().string();
    state.MapMD5.clear();
    state.MapGuid = "1";
    state.MapAccount = AppConst().UserId;
    state.runPhysics = false;
    state.ServerStatus = PhysicServerStatus::LoadSceneBegin;
    playing_ = instancesPending_ = true;
    Outcome::Announce(fmt::format("test play has started for {} players", players));
    return true;
}

void StudioController::StopTestPlay() {
    if (!playing_) return;
    playing_ = instancesPending_ = false;
    DebugRoomServer::sharedInstance().StopAllStudioEdit();
    RoomHooks::Get().sendToPlayer = {};
    RoomServerHooks::Get().editorKick = {};
    GuardedCall("ending the server world", [] { CoreFunction::DestoryGameAllEntity(SERVER_OWNER); });
    LuaService::DestroyServerLuaState();
    PhysicsSync::Get().Reset();
    ServerState::Instance().ServerStatus = PhysicServerStatus::Idle;

    QVAppService& app = QVAppService::sharedInstance();
    app.DebugerType = DebugType::None;
    app.IsLocalMode = true;
    app.IsPlayingMode = PlayingMode::nonePlay;
    app.PhysicsSimulationEnabled = false;
    Outcome::Announce("test play has stopped");
}

void StudioController::HandleKeys() {
    // F5 plays with as many players as last time, F6 stops.
    if (input::WentDown(input::KeyCode::F5)) {
        const int32_t players = DebugCmdServices::sharedInstance().playerNum;
        StartTestPlay(players > 0 ? players : kDefaultPlayers);
    }
    if (input::WentDown(input::KeyCode::F6)) StopTestPlay();
}

void StudioController::Update() {
    HandleKeys();
    if (!playing_) return;
    ServerState& state = ServerState::Instance();
    state.Update();
    if (instancesPending_ && state.ServerStatus == PhysicServerStatus::Fighting) {
        instancesPending_ = false;
        GuardedCall("starting the further instances", [] { OpenAllStudioEdit(DebugCmdServices::sharedInstance()); });
    }
    GuardedCall("the server world's frame", [] { QVGameUpdateService::Update(SERVER_OWNER); });
    QVGameUpdateService::LuaUpdateSystem();
    SendToWorld(EventTypeUpdate);
    ServerSyncPropertyUtility::ExecutePropertyRecord();
    ServerSyncPropertyUtility::ExecuteEndSendLuaEvent();
    DebugRoomServer::sharedInstance().Update(Clock::DeltaTime());
    ReapStudioEdits(DebugCmdServices::sharedInstance());
}

void StudioController::FixedUpdate() {
    if (!playing_) return;
    SendToWorld(EventTypeFixedUpdate);
    if (ServerState::Instance().runPhysics) QVGameUpdateService::FixedUpdate(SERVER_OWNER);
    QVGameUpdateService::LuaFixedUpdate();
}

void StudioController::LateUpdate() {
    if (!playing_) return;
    SendToWorld(EventTypeLateUpdate);
    if (entityLoaded_) QVGameUpdateService::LuaLateUpdate();
    QVGameUpdateService::LateUpdateRigidbody();
    SendToWorld(EventTypeFinalUpdate);
}

void StudioController::OnDestroy() {
    StopTestPlay();
    subscriptions_.clear();
}

}  // namespace qv
