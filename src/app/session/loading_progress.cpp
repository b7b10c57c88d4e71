/*
 * Drives the loading bar of a map and the steps that end its load. The three progress coroutines
 * reset the shares in MapLoadState and the mesh counters of QVGameLoadingService, then read them
 * again each frame and feed them to a SmoothBar, so the loading code must write its progress there
 * after the reset. They end only once the smoothed bar is full. FinishLoading is the other path:
 * it runs the finishing steps of a world and, for the world on show, closes the panel, tells the
 * host and starts the waiting sounds.
 */
#include "app/session/loading_progress.h"

#include "app/session/game_session_hooks.h"
#include "app/session/loading_panel.h"
#include "app/session/package_points.h"
#include "app/session/progress_bar_value.h"
#include "core/helpers/language_utils.h"
#include "core/object_model/owner.h"
#include "core/runtime/app_service.h"
#include "core/runtime/game_services.h"
#include "core/runtime/log_service.h"
#include "engine/audio/source.h"
#include "engine/math/scalar.h"
#include "engine/tasks/clock.h"
#include "net/web/record_point_to_server.h"
#include "online/sync/server/server_state.h"
#include "scripting/host/states/lua_service.h"
#include "world/settings/map_load_state.h"

namespace qv {
namespace {

// In UpdateProgress, making the player fills the bar up to 0.8, and meshes and terrain fill the
// rest; the second share is derived so that both add up to 1.
constexpr float kPlayerShare = 0.8f;
constexpr float kResourceShare = 1 - kPlayerShare;
constexpr float kSmoothSeconds = 0.1f;
/// A load that takes longer says so: the map may hold a great deal, or its data comes slowly.
constexpr double kLongLoadSeconds = 60;
/// "This map is taking long to load ... It goes on loading."
constexpr int32_t kLongLoadText = 270806;

/// Tells the player, and the log, once the load has taken too long.
class LongLoadNotice {
public:
    // To be called once a frame, as it adds up frame times. Unscaled time keeps a slowed or
    // stopped game clock from putting the notice off. It speaks once for each object.
    void Watch() {
        if (told_) return;
        seconds_ += Clock::UnscaledDeltaTime();
        if (seconds_ < kLongLoadSeconds) return;
        told_ = true;
        const MapLoadState& state = MapLoadState::Get();
        LogService::LogWarning("The map has been loading for {0:.0f} seconds: player {1:.0f}%, terrain {2:.0f}%",
                               seconds_, state.g_curCreatePlayerSchedule * 100, state.g_curTerrainShcedule * 100);
        LoadingPanel::SetTip(LanguageUtils::GetLanguage(kLongLoadText));
    }

private:
    double seconds_ = 0;
    bool told_ = false;
};

void ShowLoading(float progress) {
    LoadingPanel::SetProgress(progress, LoadingPanel::Text::Loading);
}

/// Glides toward a target, and never back.
class SmoothBar {
public:
    // Leaving the argument out means ShowLoading, but an empty function passed in stays empty, and
    // the bar then moves without showing anything.
    explicit SmoothBar(std::function<void(float)> onUpdate = ShowLoading) : onUpdate_(std::move(onUpdate)) {}

    void Show(float target) {
        // The target is first raised to the current value, so a share that falls holds the bar
        // still: at 0.6, a target of 0.4 becomes 0.6. velocity_ carries the speed from frame to
        // frame and so belongs to the bar.
        bar_.SetValue(
            SmoothDamp(bar_.Value, std::max(target, bar_.Value), velocity_, kSmoothSeconds, Clock::DeltaTime()));
        bar_.Update(Clock::DeltaTime());
        Call(bar_.GetShowValue());
    }

    /// The smoothed value, which the bar's shown value follows.
    float Value() const { return bar_.Value; }
    // Tests the smoothed value, not the shown one, which may still lag behind; the coroutines
    // therefore show a plain 1 at the end.
    bool IsFull() const { return bar_.Value > ProgressBarValue::kComplete; }
    void Call(float progress) const {
        if (onUpdate_) onUpdate_(progress);
    }

private:
    std::function<void(float)> onUpdate_;
    ProgressBarValue bar_;
    float velocity_ = 0;
};

void Call(const std::function<void()>& action) {
    if (action) action();
}

void ResetMeshCounters() {
    QVGameLoadingService& meshes = QVGameLoadingService::sharedInstance();
    meshes.LoadMeshAllCount = meshes.CurloadCount = 0;
}

/// Marks the load finished after a full bar.
Task EndFull(const SmoothBar& bar, const ProgressCalls& calls) {
    // The arguments are references used across the co_await, so the caller must keep both alive
    // until this task ends. The coroutines below do so by awaiting it with their own locals.
    // Waiting for the end of the frame gives the full bar its turn before onFinish runs.
    bar.Call(1);
    co_await EndOfFrame();
    Call(calls.onFinish);
    // Set after onFinish, so code that waits for IsLoaded finds the callback's work done.
    MapLoadState::Get().IsLoaded = true;
}

float ShareOf(int32_t done, int32_t all) {
    // For counts from zero up, the first test also covers all == 0, so nothing to load counts as
    // complete and there is no division by zero: 0 of 0 gives 1, 3 of 4 gives 0.75, 5 of 4 gives
    // 1.
    return done >= all ? 1 : static_cast<float>(done) / static_cast<float>(all);
}

void LogScriptMemory() {
    LogService::Log("=> Lua Memory Usage：{0} KB", LuaService::LuaGetCount());
}

void MoveRoomOn() {
    LogService::Log("CoreFuntion.LoadSceneEnd");
    ServerState::Instance().LoadSceneEnd();
}

// Runs for every world that finishes, shown or not, while the OnLoadMapFinish without parameters
// below is for the world on show.
void OnLoadSceneFinish(const std::string& mapName, int32_t owner) {
    LogHostTiming("slid progress is 70%");
    GameProcessService::OnLoadMapFinish(mapName, owner);
    LogScriptMemory();
}

void OnLoadMapFinish() {
    QVAppService& app = QVAppService::sharedInstance();
    LogHostTiming("slid progress is 100%");
    // A server waits for its first player.
    if (!app.IsGameServer()) app.PhysicsSimulationEnabled = true;
    LogScriptMemory();
    // The order matters to the host: the panel is closed before the host hears that the game can
    // start, and screenshots are allowed before the route reports the end of the load.
    CallApplicationLua({"LoadingPanelCtrl", "Close"});
    RecordPackagePoint("LoadMapEndForDependentPackage", "LoadMapEndForPlatsubmitPackage");
    RecordPackagePoint("DisplayGameSceneForDependentPackage", "DisplayGameSceneForPlatsubmitPackage");
    LogHostTiming("slid progress is 100%");
    GameSessionHooks::Call(GameSessionHooks::Get().hostEnterGame);
    app.CanScreenShotByApp = true;
    LogService::Log("QVAppService.sharedInstance.CanScreenShotByApp:True");
    GameSessionHooks::Call(GameSessionHooks::Get().hostRoute, "/action/engineLoadEnd");
}

}  // namespace

// With CLIENT_OWNER outside a game server this only logs. In a local game, the call with
// SERVER_OWNER is the one that moves the room on.
void GameProcessService::OnLoadMapFinish(const std::string& sceneName, int32_t owner) {
    LogService::Log("OnLoadMapFinish {0}", sceneName);
    // The room server, the editor serving its test play, or a local game's own server world.
    if (CoreFunction::IsGameServer() || !IsLoadShown(owner)) MoveRoomOn();
}

void GameProcessService::LoadSceneEnd() {
    if (CoreFunction::IsServerAppType()) MoveRoomOn();
}

bool IsLoadShown(int32_t owner) {
    // False in one case alone: the server world inside a local client app. A separate server's
    // world counts as shown, and so does every client world.
    return owner != SERVER_OWNER || !CoreFunction::IsLocalClientAppType();
}

Task UpdateProgress() {
    RecordPointToServer::Instance().RecordTimedPoint("ea_183");
    MapLoadState& state = MapLoadState::Get();
    QVGameLoadingService& meshes = QVGameLoadingService::sharedInstance();
    state.g_curEntityShcedule = state.g_curCreatePlayerSchedule = 0;
    // Terrain starts as complete here, unlike in the two coroutines below, so the meshes alone
    // decide the last stretch unless other code lowers this share.
    state.g_curTerrainShcedule = 1;
    meshes.LoadMeshAllCount = meshes.CurloadCount = 0;

    SmoothBar bar;
    LongLoadNotice notice;
    // The loop ends on the raw share and not on the bar, so the bar may still be short of 0.8 here
    // and glides on from where it is.
    while (state.g_curCreatePlayerSchedule < ProgressBarValue::kComplete) {
        bar.Show(state.g_curCreatePlayerSchedule * kPlayerShare);
        notice.Watch();
        co_await NextFrame();
    }
    // Read once, after the player is made, so meshes requested later do not move the goal.
    const int32_t awaitedMeshes = meshes.LoadMeshAllCount;
    while (!bar.IsFull()) {
        notice.Watch();
        // The slower of meshes and terrain decides. With 15 of 30 meshes loaded and the terrain
        // complete this is 0.5, and the target is 0.8 + 0.5 * 0.2 = 0.9.
        const float resources = std::min(ShareOf(meshes.CurloadCount, awaitedMeshes), state.g_curTerrainShcedule);
        bar.Show(kPlayerShare + resources * kResourceShare);
        co_await NextFrame();
    }
    // IsLoaded is not set here, unlike in EndFull; FinishLoading does that for the world on show.
    LoadingPanel::SetProgress(1, LoadingPanel::Text::Loading);
}

// Taking calls by value keeps the callbacks in the coroutine's own frame, alive across every
// co_await.
Task UpdateProgressTerrain(ProgressCalls calls) {
    constexpr float kMapLoadedAt = 0.95f;
    MapLoadState& state = MapLoadState::Get();
    state.g_curEntityShcedule = state.g_curCreatePlayerSchedule = state.g_curTerrainShcedule = 0;
    ResetMeshCounters();
    SmoothBar bar(calls.onUpdate);
    bool isMapLoaded = false;
    while (!bar.IsFull()) {
        bar.Show(state.g_curTerrainShcedule);
        // Runs LoadMapFinish once, in the first frame at 0.95 or above. The flag is exchanged only
        // after the bar's test has passed, and the test follows Show in the same turn, so a bar
        // that jumps from 0.9 to full still makes the call.
        if (bar.Value() >= kMapLoadedAt && !std::exchange(isMapLoaded, true)) Call(calls.LoadMapFinish);
        co_await NextFrame();
    }
    co_await EndFull(bar, calls);
}

// The three shares are weights, and their sum must be able to take the bar past its full mark, or
// the loop never ends. With weights 0.3, 0.5 and 0.2, all entities made, half of the meshes
// loaded, the terrain complete and no player yet, the target is 0.3 + 0.25 + 0 = 0.55.
Task UpdateProgresslocalMap(ProgressCalls calls, float entityShare, float terrainShare, float playerShare) {
    MapLoadState& state = MapLoadState::Get();
    QVGameLoadingService& meshes = QVGameLoadingService::sharedInstance();
    state.g_curEntityShcedule = state.g_curTerrainShcedule = 0;
    ResetMeshCounters();
    SmoothBar bar(calls.onUpdate);
    while (!bar.IsFull()) {
        // Both counters are read afresh each frame, so the share can drop when more meshes are
        // requested; SmoothBar then holds its place.
        const float meshShare =
            meshes.LoadMeshAllCount == 0 ? 1 : ShareOf(meshes.CurloadCount, meshes.LoadMeshAllCount);
        bar.Show(state.g_curEntityShcedule * entityShare +
                 std::min(meshShare, state.g_curTerrainShcedule) * terrainShare +
                 state.g_curCreatePlayerSchedule * playerShare);
        co_await NextFrame();
    }
    // Comes only after the bar is full, where UpdateProgressTerrain makes this call from 0.95 on;
    // in both it precedes onFinish.
    Call(calls.LoadMapFinish);
    co_await EndFull(bar, calls);
}

void FinishLoading(const std::string& mapName, int32_t owner) {
    OnLoadSceneFinish(mapName, owner);
    // The player sees and hears the game once the world on show is there: a local game's server world comes first.
    if (!IsLoadShown(owner)) return;
    OnLoadMapFinish();
    MapLoadState& state = MapLoadState::Get();
    state.IsLoaded = true;
    // The exchange empties the list before the first sound starts, so a later call does not play
    // these again, and a source added meanwhile goes to the new list. Empty handles are passed
    // over.
    for (const Handle<audio::Source>& source : std::exchange(state.audioSources, {})) {
        if (source) source->Play();
    }
}

}  // namespace qv
