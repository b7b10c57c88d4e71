/*
 * Runs a room server as one controller in the frame loop. Start reads the configuration, opens the
 * listening port and only then builds the world, and a failure in any of these aborts the run with
 * an exit code. After that the update methods pass each frame and fixed step to the network, the
 * world, its event listeners and the Lua scripts, in an order that matters. OnDestroy lets go of
 * the scene signals before it takes the services down.
 */
#include "app/shell/server_controller.h"

#include <unistd.h>

#include "app/session/scene_service.h"
#include "app/shell/game_init_service.h"
#include "app/shell/log/log_service_reciver.h"
#include "app/shell/program/options.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/game_services.h"
#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"
#include "engine/base/text.h"
#include "engine/scene/frame_loop.h"
#include "net/room/net_debug_component.h"
#include "net/room/server_relay.h"
#include "online/sync/replication/server_replication.h"
#include "online/sync/replication/sync_services.h"
#include "online/sync/server/physic_network_service.h"
#include "online/sync/server/physic_network_service_helper.h"
#include "online/sync/server/server_state.h"
#include "scripting/host/states/lua_service.h"
#include "world/physics/game_update_service.h"

namespace qv {
namespace {

using LogService::Log;

constexpr int kFramesPerSecond = 15;

// The program's path is word 0, so {"quovale", "9000"} gives 9000; without a second word there is
// no port.
std::optional<int32_t> PortArgument() {
    const std::vector<std::string>& arguments = ProgramOptions::Current().arguments;
    return arguments.size() > 1 ? ParseNumber<int32_t>(arguments[1]) : std::nullopt;
}

void LoadServerCfg() {
    Log("ServerController Init Configure...");
    // Without a configuration the helper's config and the log switch keep the values they had, so
    // --log is not applied here.
    if (const std::optional<ServerConfigSetting> config = ServerConfigSetting::Load()) {
        PhysicNetworkServiceHelper::Singleton().config = *config;
        LogService::EnableLog = config->OpenLog || ProgramOptions::Current().log;
    }
    // A room server is never a local debug game, whatever set the switch before it was configured.
    QVAppService::sharedInstance().IsDebugMode = false;
    // A leftover debug file of older builds is worth a line in the log, not a room that fails to start.
    GuardedCall("the network debug setting", [] { NetDebugComponent::TryLoadDebugSetting(); });
}

/// A listener that throws must not keep the room from its sockets or its clients from their changes.
void SendToWorld(EventType type) {
    GuardedCall("an event of the server world", [type] { QVEventService::SendIn(SERVER_OWNER, type); });
}

}  // namespace

void ServerController::OnCreate() {
    FrameLoop::SetTargetFrameRate(kFramesPerSecond);
    QVAppService::sharedInstance().SetApp(ApplicationType::Server, /*localMode=*/false, /*debugMode=*/false,
                                          /*active=*/true, /*physicsSimulationEnabled=*/true, this, DebugType::None,
                                          PlayingMode::normalPlay);
    QVGameLoadingService::sharedInstance().ReSet();
}

void ServerController::Start() {
    // A port that cannot be opened throws past InitWorld, so no world is built for a room that
    // nobody could reach. The DecodeError handler stands before the general one to give a bad
    // configuration its own exit code.
    try {
        Log("ServerController Init Log ... Pid={0}", getpid());
        LoadServerCfg();
        InitNetwork();
        InitWorld();
        Log("ServerController Start Success ...");
    } catch (const DecodeError& error) {
        Outcome::Abort(ExitCode::BadSettings, error.what());
    } catch (const std::exception& failure) {
        Outcome::Abort(ExitCode::Failure, failure.what());
    }
}

void ServerController::InitNetwork() const {
    Log("ServerController Init Network...");
    PhysicNetworkServiceHelper::Singleton().roomClosed = [] { Outcome::Announce("the room has closed"); };
    PhysicNetworkService& network = PhysicNetworkService::Singleton();
    const ProgramOptions& options = ProgramOptions::Current();
    // The member wins over the command line, and that over the port the service already has: with
    // Port 0 and the argument "9000" it is 9000.
    network.ServerPort = Port != 0 ? Port : PortArgument().value_or(network.ServerPort);
    if (const std::string& listen = options.listen; !listen.empty()) {
        const std::vector<EndPoint> address = EndPoint::Resolve(listen, network.ServerPort);
        if (address.empty()) throw std::runtime_error(fmt::format("cannot listen at {}", listen));
        network.ListenAddress = address.front();
    }
    // The range counts only when neither the member nor the first argument names a port. For
    // 7000-7002 with 7000 taken, the second try listens on 7001 and the announcement names that
    // port.
    if (Port == 0 && !PortArgument() && options.portRange) {
        const auto [first, last] = *options.portRange;
        // The counter is an int on purpose: a 16-bit one would wrap from 65535 to 0 and never pass
        // a range that ends there.
        for (int port = first; port <= last; ++port) {
            network.ServerPort = port;
            if (network.Connect2Server()) return Outcome::Announce(fmt::format("listening on port {}", port));
        }
        throw std::runtime_error(fmt::format("no port of {}-{} is free", first, last));
    }
    if (!network.Connect2Server())
        throw std::runtime_error(fmt::format("cannot listen on port {}", network.ServerPort));
    Outcome::Announce(fmt::format("listening on port {}", network.ServerPort));
}

void ServerController::InitWorld() {
    Log("ServerController Init ECS...");
    QVGameInitService::Initialize();
    QVSyncServerService::Initialize();
    LuaService::CreateServerLuaState();
    SceneService& scenes = SceneService::Singleton();
    // A map load clears the flag and its end sets it, which holds back the scripts' late update in
    // LateUpdate meanwhile. The handlers capture this, so the subscriptions are kept in order to
    // be dropped in OnDestroy.
    subscriptions_.push_back(scenes.EntityLoading.Connect([this](int32_t) { entityLoaded_ = false; }));
    subscriptions_.push_back(scenes.EntityLoaded.Connect([this](int32_t) { entityLoaded_ = true; }));
}

void ServerController::Update() {
    PhysicNetworkService::Singleton().serverDelteTime = Clock::DeltaTime();
    ServerState::Instance().Update();
    // The guard keeps a throwing world frame from skipping the scripts, the property records and
    // the log step below. The records come after the world, the Lua update and the event
    // listeners, so that they follow whatever those changed in this frame.
    GuardedCall("the server world's frame", [] { QVGameUpdateService::Update(SERVER_OWNER); });
    QVGameUpdateService::LuaUpdateSystem();
    SendToWorld(EventTypeUpdate);
    ServerSyncPropertyUtility::ExecutePropertyRecord();
    ServerSyncPropertyUtility::ExecuteEndSendLuaEvent();
    // Last, so that the author reads this frame's lines in this frame.
    LogServiceReciver::Instance().Step();
}

void ServerController::FixedUpdate() {
    SendToWorld(EventTypeFixedUpdate);
    // The network is stepped by the fixed interval and before physics and scripts. With runPhysics
    // off only the physics step is left out.
    PhysicNetworkService::Singleton().Update(Clock::FixedDeltaTime());
    if (ServerState::Instance().runPhysics) QVGameUpdateService::FixedUpdate(SERVER_OWNER);
    QVGameUpdateService::LuaFixedUpdate();
}

void ServerController::LateUpdate() {
    SendToWorld(EventTypeLateUpdate);
    if (entityLoaded_) QVGameUpdateService::LuaLateUpdate();
    QVGameUpdateService::LateUpdateRigidbody();
    // Sent after the rigidbodies' late update, so its listeners run behind the other work of this
    // method.
    SendToWorld(EventTypeFinalUpdate);
}

void ServerController::OnDestroy() {
    Log("ServerController Destroy...");
    // Dropped first, so that no scene signal reaches this controller while its services go down.
    subscriptions_.clear();
    Log("ServerController Destroy ECS...");
    QVSyncServerService::Reset();
    LuaService::DestroyServerLuaState();
    PhysicNetworkService::Singleton().ClearNetWork();
    Log("ServerController Destroy Success...");
}

}  // namespace qv
