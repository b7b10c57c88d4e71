/*
 * Steps the client's game frame by frame: network first, then events, input, timers, physics and
 * scripts. The gate is startUpdate_, which the client owner's scene events open and close; while
 * it is shut, the beat services run for a local game's server world alone. A local game goes
 * through server world, connection and client load in that order, and JoinLocalRoom moves it along
 * from Update. EndSystem stops the driving and destroys the entities, while OnDestroy releases the
 * subscriptions, the connection, the local room and the Lua state.
 */
#include "app/shell/game_world_controller.h"

#include "app/i18n/speech_service.h"
#include "online/social/social_events.h"

#include "app/session/scene_service.h"
#include "app/shell/anti_addiction.h"
#include "app/shell/framework/quality_manager.h"
#include "app/shell/game_init_service.h"
#include "app/shell/leaving.h"
#include "app/shell/login_controllers.h"
#include "app/shell/program/outcome.h"
#include "app/shell/teardown.h"
#include "app/shell/util.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_const.h"
#include "core/runtime/game_services.h"
#include "core/runtime/log_service.h"
#include "core/runtime/stats_counter.h"
#include "engine/base/decode_error.h"
#include "engine/base/text.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "net/room/network_utility.h"
#include "online/sync/client/client_network_service.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "scripting/host/states/lua_service.h"
#include "scripting/host/timers/frame_timer_heap.h"
#include "world/input/input_service.h"
#include "world/physics/game_update_service.h"

namespace qv {
namespace {

using QVGameUpdateService::BeatStates;

// The main-player service and the local room are both given this id, so the two must stay equal.
constexpr int32_t kLocalPlayerId = 1;

// The subtraction is done in double and only the small difference is narrowed, so a long-running
// clock costs the measured span no precision.
float SecondsSince(double realTime) {
    return static_cast<float>(Clock::RealTime() - realTime);
}

}  // namespace

void ControllGameworld::enabledComponent() {
    LogService::Log("-------------------->激活");
    Node& node = GetNode();
    // At once, so that the old controller's end cannot undo what the new one starts.
    if (auto* old = node.GetComponent<GameWorldController>()) old->DestroyImmediate();
    node.AddComponent<GameWorldController>();
    // Its end tears the login's game initialisation down and removes its game-state listener.
    if (auto* boot = node.GetComponent<NetWorkLoginController>()) boot->DestroyImmediate();
    // With isDependent set, only the "home" child of the login canvas is destroyed, and either
    // node may be missing. Otherwise the canvas is left as it is.
    if (!AppConst().isDependent) return;
    if (Node* canvas = Scene::FindNode("LoginCanvas")) {
        if (Node* home = canvas->Find("home")) home->DestroyImmediate();
    }
}

// Without a live controller the call is only logged. The permission belongs to the instance, so a
// new controller refuses to quit again until it is asked anew.
void GameWorldController::WantQuit() {
    LogService::Log("WantQuit");
    if (Instance) Instance->canQuit_ = true;
}

void GameWorldController::OnCreate() {
    QVEntityManager::SetCurSceneType(CLIENT_OWNER);
    LogService::Log("========================   开始游戏   ===========================");
    AppConst().gameStartTime = static_cast<float>(Clock::Time());
    // Starting at a full interval makes the first report due at once: with an interval of 60, the
    // first counted frame gives 60 plus its delta, which is not below 60.
    sinceHeartPoint_ = AppConst().pointHeartInterval;
    QualityManager::ApplyDeviceLevel();
    Instance = *this;

    QVAppService& app = QVAppService::sharedInstance();
    // A further instance of the editor's test play stays the editor's, as the room it enters expects.
    if (!app.IsStudioAppType()) app.AppType = ApplicationType::Client;
    app.AppController = this;
    UITypeController::UIType = UIStateType::Running;
    isLocal_ = app.IsLocalMode;

    SceneService& scenes = SceneService::Singleton();
    // A local game's server world loads first, through the same service: its load starts nothing of the client's.
    sceneEvents_.push_back(scenes.EntityLoading.Connect([this](int32_t owner) {
        if (owner == CLIENT_OWNER) startUpdate_ = false;
    }));
    sceneEvents_.push_back(scenes.EntityLoaded.Connect([this](int32_t owner) {
        if (owner == CLIENT_OWNER) startUpdate_ = true;
    }));
    // These two are kept apart from the scene events because OnApplicationQuit drops the scene
    // events alone, and does so while the second of these callbacks is running.
    subscriptions_.push_back(FrameLoop::QuitRequested().Connect([this](bool& granted) { OnQuitRequested(granted); }));
    subscriptions_.push_back(FrameLoop::Quitting().Connect([this] { OnApplicationQuit(); }));
    LogService::Log("AddCancelQuit");

    // A local game does not touch the connection yet: JoinLocalRoom initialises it once the local
    // room is open.
    if (isLocal_) {
        QVGameMainPlayerService::sharedInstance().PlayerId = kLocalPlayerId;
    } else {
        NetworkUtility::Initialize();
        ClientNetworkService::Singleton().Initialize();
    }
}

// Any std::exception from these steps, not just one from the map's load, ends in an abort with
// MapNotLoaded.
void GameWorldController::Start() {
    try {
        QVGameInitService::Initialize();
        gameState_ = QVGameInitService::InitLogin();
        ClientNetworkService& room = ClientNetworkService::Singleton();
        // The connection service is shared, so both flags are cleared before anything is started.
        // JoinLocalRoom reads ConnectEnd as leave to load the client world, and a value left from
        // an earlier game would start that load too soon.
        room.LoadLoadRemoteSceneEnd = room.ConnectEnd = false;
        // A local game's client world loads once its server world has, and has let it in.
        if (isLocal_) localRoom_.Start(kLocalPlayerId);
        LuaService::CreateLocalLuaState();
        if (!isLocal_) CoreFunction::LoadRemoteScene(false, CLIENT_OWNER);
    } catch (const std::exception& failure) {
        Outcome::Abort(ExitCode::MapNotLoaded, failure.what());
    }
}

void GameWorldController::Update() {
    if (AppConst().isCheckAntiAddiction) CheckPlayTime();
    if (DrivesServerWorld()) {
        localRoom_.Update();
        JoinLocalRoom();
    }
    // A local game's connection is updated from the very frame in which JoinLocalRoom initialises
    // it. As connecting_ is not reset, this goes on after EndSystem has stopped the server world's
    // steps.
    if (!isLocal_ || connecting_) ClientNetworkService::Singleton().Update();
    if (!isLocal_) HeartPoint();
    // All that stands above this gate also runs while the world is loading, so the network keeps
    // moving and the play-time check keeps counting.
    if (!startUpdate_) {
        // The server world's scripts keep their beat while the client world waits for its entities; the local
        // state, as a room's client's, has none until then, so that its tasks' time and waits start with its world.
        if (DrivesServerWorld()) QVGameUpdateService::LuaUpdateSystem(BeatStates::ServerOnly);
        return;
    }

    // The Logic figure spans the update event, the input and the timers. The calls to
    // QVGameUpdateService further down are not part of it.
    const double start = Clock::RealTime();
    QVEventService::SendIn(CLIENT_OWNER, EventTypeUpdate);
    InputService::Instance().InputEventsUpdate(CLIENT_OWNER);
    FrameTimerHeap::Tick();
    StatsCounterHelper::Trick(SecondsSince(start), EStatsCountType::Logic);
    StatsCounterHelper::Trick(Clock::DeltaTime(), EStatsCountType::FPS);
    // Takes the sum and zeroes it in one go, as several physics steps or none may fall between two
    // frames. Three steps of 4 ms report 0.012, and a frame without a step reports 0.
    StatsCounterHelper::Trick(std::exchange(physicsTime_, 0), EStatsCountType::PhysicsTimePerRenderFrame);
    QVGameUpdateService::Update(CLIENT_OWNER);
    QVGameUpdateService::LuaUpdateSystem();
}

// Called on each frame of a local game, so connecting_ and loadingClientWorld_ work as latches:
// either step is taken once, and the second cannot come before the first.
void GameWorldController::JoinLocalRoom() {
    ClientNetworkService& connection = ClientNetworkService::Singleton();
    if (!connecting_ && localRoom_.IsOpen()) {
        connecting_ = true;
        connection.Initialize();
    }
    // The client world's load says to the room that its entities may come, which it may say once it is let in.
    if (connecting_ && !loadingClientWorld_ && connection.ConnectEnd) {
        loadingClientWorld_ = true;
        CoreFunction::LoadRemoteScene(false, CLIENT_OWNER);
    }
}

void GameWorldController::FixedUpdate() {
    if (DrivesServerWorld()) localRoom_.FixedUpdate();
    if (!startUpdate_) {
        if (DrivesServerWorld()) QVGameUpdateService::LuaFixedUpdate(BeatStates::ServerOnly);
        return;
    }
    QVEventService::SendIn(CLIENT_OWNER, EventTypeFixedUpdate);
    // Taken after the event is sent, so the time spent by its listeners does not count as physics.
    // The one reading feeds both the figure per step and the sum that Update reports per frame.
    const double start = Clock::RealTime();
    QVGameUpdateService::FixedUpdate(CLIENT_OWNER);
    QVGameUpdateService::LuaFixedUpdate();
    const float spent = SecondsSince(start);
    physicsTime_ += spent;
    StatsCounterHelper::Trick(spent, EStatsCountType::Physics);
    StatsCounterHelper::Trick(Clock::FixedDeltaTime(), EStatsCountType::PhysicsFPS);
}

void GameWorldController::LateUpdate() {
    if (DrivesServerWorld()) localRoom_.LateUpdate();
    if (startUpdate_) {
        QVEventService::SendIn(CLIENT_OWNER, EventTypeLateUpdate);
        QVGameUpdateService::LuaLateUpdate();
        // Sent after the Lua late update, so its listeners see what the scripts changed in this
        // frame. The billboard event comes last and follows their changes too.
        QVEventService::SendIn(CLIENT_OWNER, EventTypeFinalUpdate);
        QVEventService::SendIn(CLIENT_OWNER, EventTypeBillBoardPosition);
    } else if (DrivesServerWorld()) {
        QVGameUpdateService::LuaLateUpdate(BeatStates::ServerOnly);
    }
    // Stands outside the gate, so it runs while the world loads and after EndSystem as well.
    QVGameUpdateService::LateUpdateRigidbody();
}

// The flags are set first, which stops the beats of both worlds before the entities go. A failure
// while destroying them is only logged, so that the game-state listener is still removed and the
// loading panel still told.
void GameWorldController::EndSystem() {
    startUpdate_ = false;
    ended_ = true;
    try {
        CoreFunction::DestoryGameAllEntity(CLIENT_OWNER);
    } catch (const std::exception& failure) {
        LogService::LogError(failure.what());
    }
    gameState_ = {};
    QVGameInitService::TearDown();
}

// The subscribed callbacks capture this object, so they are dropped before anything they could
// reach. The client's connection is cleaned up before the local room it may be connected to is
// stopped.
void GameWorldController::OnDestroy() {
    subscriptions_.clear();
    sceneEvents_.clear();
    gameState_ = {};
    ClientNetworkService::Singleton().Cleanup();
    localRoom_.Stop();
    LuaService::DestroyLocalLuaState();
}

// When quitting is allowed, `granted` is left as it came instead of being set to true, so a
// refusal by another listener stands.
void GameWorldController::OnQuitRequested(bool& granted) const {
    LogService::Log(canQuit_ ? "CanQuit" : "wantsToQuit");
    if (canQuit_) return;
    granted = false;
    Outcome::RequestStop();
}

void GameWorldController::OnApplicationQuit() {
    // Dropping the scene events here means that a load ending during the quit can no longer switch
    // startUpdate_. The remaining case goes back to the lobby and keeps them.
    if (normalQuitGame || !AppConst().isDependent) return sceneEvents_.clear();
    quitGameStyle = QuitGameStyle::RightCornerX;
    LogService::Log("Application.CancelQuit1");
    GameProcessService::BackLobby();
}

void GameWorldController::CheckPlayTime() {
    sincePlayTimeCheck_ += Clock::DeltaTime();
    if (sincePlayTimeCheck_ < AppConst().antiAddictionTimeInterval) return;
    // Restarts from zero, so the overshoot is lost: with an interval of 60, a count of 60.5
    // becomes 0 and not 0.5.
    sincePlayTimeCheck_ = 0;
    AntiAddiction::Request();
}

void GameWorldController::HeartPoint() {
    // While reports are off the counter stands still. The full interval set in OnCreate therefore
    // survives, and the first frame with reports on sends one.
    if (!AppConst().canPointHeart) return;
    sinceHeartPoint_ += Clock::DeltaTime();
    if (sinceHeartPoint_ < AppConst().pointHeartInterval) return;
    sinceHeartPoint_ = 0;
    RecordPointToServer& points = RecordPointToServer::Instance();
    // The recorder is a shared instance, so its dictionary is emptied to keep keys of an earlier
    // report out of this one.
    points.describeDic = {};
    points.describeDic["ext01"] = std::to_string(ClientNetworkService::Singleton().AverageHeartbeatTime());
    points.describeDic["ext02"] = fmt::to_string(StatsCounterHelper::GetFps(EStatsCountType::FPS));
    points.RecordDataForDependent("ea_107", AppConst().UserId, points.Describe(), "",
                                  RecordPointToServer::SendType::Plain);
}

void GameWorldController::ChangeScreenOrientationForEngine() {
    LogService::Log("$$$$$$$$$coming change screen direction");
    Util::CallMethod({"FrameworkCtrl", "changeScreen"});
}

void GameWorldController::QueryRecordLimitCallback(const std::string& flag) {
    LogService::Log("是否有录音权限：{0}", flag);
    LogService::Log("是否有录音权限lua -> {0}", flag);
    // Parsed before the event is raised, so malformed text never reaches the Lua listeners.
    const std::optional<int32_t> answer = ParseNumber<int32_t>(flag);
    if (!answer) throw DecodeError("the microphone permission is no integer");
    LuaCmdService::ProcessLuaEvent(CLIENT_OWNER, LuaCmdService::OnlyEventType, kRecordLimitAnswered, *answer);
}

void GameWorldController::TextToSpeechCallback(const std::string& data) {
    XFTTSUtils::WriteAudio(data);
}

void GameWorldController::TextToSpeechCallback2(const std::string& data) {
    XFTTSUtils::WriteAudio2(data);
}

}  // namespace qv
