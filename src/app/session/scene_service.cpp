/*
 * Takes a map from its archive or folder to a running game, as coroutines in one task scope. A
 * remote load fetches and unpacks the archive, then joins the local path: Load settles the map's
 * format version, starts the loading bar, and either reads the entities or tells the room that
 * they may come. The bar is a task of its own beside the reading, which leaves its progress in
 * MapLoadState, and the bar's end is what finishes the load. What either task throws ends in
 * Reported, which stops the whole scope and raises LoadFailed.
 */
#include "app/session/scene_service.h"

#include "app/i18n/translation_utils.h"
#include "app/session/loading_panel.h"
#include "app/session/loading_progress.h"
#include "app/session/map_archive.h"
#include "app/session/map_version.h"
#include "app/session/package_points.h"
#include "app/session/session_lifecycle.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/owner.h"
#include "core/object_model/serialization/entity_serializer.h"
#include "core/object_model/serialization/legacy/entity_serializer.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/legacy/entity_template.h"
#include "core/scene_format/legacy/file_version.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/scene/scene.h"
#include "engine/tasks/future.h"
#include "net/room/network_utility.h"
#include "net/web/record_point_to_server.h"
#include "online/sync/client/client_network_service.h"
#include "online/sync/server/server_state.h"
#include "resources/store/asset_counters.h"
#include "resources/store/per_run.h"
#include "scripting/host/scripts/script_assets.h"
#include "world/settings/map_load_state.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

std::string MapGuidOf(int32_t owner) {
    return owner == SERVER_OWNER ? ServerState::Instance().MapGuid : ClientNetworkService::Singleton().MapGuid;
}

/// Vehicles of maps of the older format steer as such maps were made to.
void PublishFormatVersion(const fs::path& sceneFile) {
    // Load has set CurEntityVersion back to 0 and then read the version file, so this test has to
    // come after both. Maps of the current format are published under the serializer's own
    // version; older ones get the number that stands in their scene file.
    if (AppConst().CurEntityVersion >= EntitySerializer::FirstEntityVersionOfCurrentFormat) {
        return EntitySerializer::SetVersionOfPlayedMap(EntitySerializer::SerializerVersion);
    }
    // Read here, since a client's world takes its entities from the room and reads no scene file.
    const std::optional<Bytes> scene = ReadFile(sceneFile);
    if (!scene) throw std::runtime_error("the scene file cannot be read: " + sceneFile.string());
    EntitySerializer::SetVersionOfPlayedMap(legacy::ReadFileVersion(*scene));
}

Task CallWhenSwitched(std::function<void()> callback) {
    // The switch is made at the start of the next frame.
    const Future<> switched;
    // The listener holds a copy of the future, which shares its state with the one awaited below.
    // The subscription lives in the coroutine's frame and so outlasts both waits.
    const Subscription loaded = Scene::Loaded().Connect([switched](Scene&) { switched.Resolve(); });
    co_await WaitUntil([&] { return switched.IsDone(); });
    co_await EndOfFrame();
    callback();
}

}  // namespace

SceneService& SceneService::Singleton() {
    return PerRun<SceneService>();
}

// Both listeners capture this, so their subscriptions are members and end with the service.
SceneService::SceneService()
    : worldsCleared_(ObjectHooks::Get().worldsCleared.Connect([this] {
          StopLoading();
          MapLoadState::Get().audioSources.clear();
      })),
      budgetRefused_(ObjectHooks::Get().budgetRefused.Connect(
          [this](int32_t owner, const std::string& reason) { OnBudgetRefused(owner, reason); })) {}

void SceneService::OnBudgetRefused(int32_t owner, const std::string& reason) {
    // A local game's client world waits for what its own server world sends once its scripts have set the map up; a
    // map whose scripts pass their budget before the game has begun never arrives whole, even when a script goes on
    // after the error, so the game ends with the reason as a room's load would.
    if (owner != SERVER_OWNER || !CoreFunction::IsLocalClientAppType() || MapLoadState::Get().IsLoaded) return;
    // The flag is not set back, so further refusals are dropped for as long as this service lives,
    // however many scripts go over.
    if (std::exchange(overBudget_, true)) return;
    LogService::LogError("The map cannot load: {0}", reason);
    LoadingPanel::SetTip(reason);
    LoadFailed.EmitGuarded(reason);
}

void SceneService::LoadScene(const std::string& name) {
    MapLoadState::Get().IsLoaded = false;
    Scene::Load(name);
}

void SceneService::LoadSceneAsync(const std::string& name, std::function<void()> callback) {
    // Without a callback, or when Scene::Load returns false, no task is started and nothing is
    // called back.
    if (Scene::Load(name) && callback) switching_.Start(CallWhenSwitched(std::move(callback)));
}

void SceneService::LoadRemoteScene(const std::string& mapFile, const std::string& mapName, const std::string& mapMD5,
                                   bool onlyLoadStaticEntity, int32_t owner) {
    LogService::Log("SceneService.LoadRemoteScene map:{0} mapName:{1} mapMD5:{2} onlyLoadStaticEntity:{3}", mapFile,
                    mapName, mapMD5, onlyLoadStaticEntity);
    SessionLifecycle::Get().BeginEntering(owner);
    loading_.Start(Reported(FetchAndLoad({mapFile, mapName, mapMD5}, owner)));
}

void SceneService::LoadLocalMap(const fs::path& path, const std::string& mapName, int32_t owner) {
    // Entering is announced before the task starts, so its listeners run ahead of anything that
    // the load itself raises. A second load into a world that is already in a game announces
    // nothing.
    SessionLifecycle::Get().BeginEntering(owner);
    loading_.Start(Reported(Load(path, mapName, owner)));
}

Task SceneService::Reported(Task step) {
    try {
        co_await step;
    } catch (const std::exception& failure) {
        LogService::LogError(failure.what());
        // The bar and the reading are separate tasks. Unless both are stopped here, the bar could
        // still run on to FinishLoading after the reading had failed. Listeners are told last,
        // when the load is no longer under way.
        StopLoading();
        LoadFailed.EmitGuarded(failure.what());
    }
}

Task SceneService::FetchAndLoad(MapSource source, int32_t owner) {
    NetworkUtility::SetNetWorkStatus(NetWorkStatus::LoadMap);
    AssetCountHelper::Clear();
    ObjectsAssetCountHelper::ClearAssetdic();
    LoadingPanel::SetProgress(0, LoadingPanel::Text::Downloading);

    const fs::path folder = co_await FetchMap(source);
    // The fetch stands outside the try block: its own failures go straight to Reported, and the
    // map is discarded only for what fails after it.
    try {
        co_await EndOfFrame();
        // The scene file is looked for under the archive's name, so mapFile goes on as the name
        // that Load takes, and not mapName.
        co_await Load(folder, source.mapFile, owner);
    } catch (const std::exception&) {
        // What a load that failed leaves of its map is of no use, and may be large.
        DiscardMap(source);
        // Thrown on so that Reported still logs the reason and raises LoadFailed.
        throw;
    }
}

// The path and the name are taken by value, since the coroutine's frame must own them: a reference
// could outlive the caller's string once the load is suspended.
Task SceneService::Load(fs::path path, std::string mapName, int32_t owner) {
    RecordPointToServer::Instance().RecordTimedPoint("ea_180", {mapName});
    if (!AppConst().IsChangeScene) {
        RecordPackagePoint("StartLoadMapForDependentPackage", "StartLoadMapForPlatsubmitPackage");
    }
    // Cleared first, so that the version of the map played before cannot be taken for this one's.
    AppConst().CurEntityVersion = 0;
    BeforeLoadMap();

    const std::string guid = MapGuidOf(owner);
    // The GUID becomes part of a file name below, so it must not hold anything that leads out of
    // the map's folder.
    RequirePlainFileName(guid, "the map's GUID");
    MapLoadState::Get().MapPath = path;
    TranslationUtils::SetLoadedMap(path, guid);
    const fs::path sceneFile = path / mapName;
    const fs::path versionFile = path / (guid + ".version");
    LogService::Log("assetID:{0}", sceneFile.string());
    LogService::Log("assetIDVer:{0}", versionFile.string());
    LogService::Log("File.Exists(assetIDVer):{0}", BoolText(fs::exists(versionFile)));
    LogService::Log("CurEntityVersion:{0}", AppConst().CurEntityVersion);
    ReadMapVersion(versionFile);
    // Tested before the format is published, so that a missing file is reported as missing and not
    // as unreadable.
    if (!fs::is_regular_file(sceneFile)) {
        throw std::runtime_error("SceneService.LoadLocalMap mapfile not exists at : " + sceneFile.string());
    }
    PublishFormatVersion(sceneFile);

    // The bar starts before any entity is read, so that it can move while the reading is
    // suspended. It joins the same scope, which lets StopLoading end both.
    StartProgress(mapName, owner);
    EntityLoading.Emit(owner);
    NetworkUtility::SetNetWorkStatus(NetWorkStatus::LoadEntity);
    LogService::Log("CurEntityVersion:{0}", AppConst().CurEntityVersion);
    LogService::Log("CoreFunction.IsGameClient() = {0}", BoolText(owner == CLIENT_OWNER));
    ScriptAssets::InitLuaScriptAssets(path, guid);
    // Every client world gets its entities from its room, which for a local game is the server world beside it.
    if (owner == CLIENT_OWNER && CoreFunction::IsClientAppType()) {
        AwaitEntitiesFromRoom();
    } else {
        co_await ReadEntities(sceneFile, owner);
    }
}

void SceneService::StartProgress(const std::string& mapName, int32_t owner) {
    loading_.Start(Reported(RunProgress(mapName, owner)));
}

void SceneService::BeforeLoadMap() {
    QVAppService::sharedInstance().PhysicsSimulationEnabled = false;
}

void SceneService::AfterLoadMap(const std::string& mapName, int32_t owner) {
    GameProcessService::OnLoadMapFinish(mapName, owner);
}

Task SceneService::RunProgress(std::string mapName, int32_t owner) {
    LoadingPanel::SetTip(LoadingPanel::Text::LoadingTip);
    LogHostTiming("load map start");
    co_await UpdateProgress();
    co_await EndOfFrame();
    // The order is part of the contract: the load is finished before `entered` is raised, and
    // MapReady comes after both, so its listeners find a world that counts as entered.
    FinishLoading(mapName, owner);
    SessionLifecycle::Get().FinishEntering(owner);
    if (IsLoadShown(owner)) MapReady.EmitGuarded();
}

Task SceneService::ReadEntities(fs::path sceneFile, int32_t owner) {
    using Reader = Task (*)(int32_t, fs::path, bool, LoadProgress, LoadCallback, bool);
    // The bound is the one that PublishFormatVersion uses, so the reader and the published version
    // agree. The casts give both branches one pointer type.
    const Reader read = AppConst().CurEntityVersion < EntitySerializer::FirstEntityVersionOfCurrentFormat
                            ? Reader(EntitySerializer::BytesToEntityArray)
                            : Reader(QVEntitySerializer::BytesToEntityArray);
    bool isRead = false;
    const auto onProgress = [](float share) { MapLoadState::Get().g_curEntityShcedule = share; };
    // The reader reports damage by passing no list. A list that is empty still counts as read, so
    // a map without entities loads.
    const auto onEnd = [&](const std::optional<EntityList>& entities) { isRead = entities.has_value(); };
    co_await read(owner, sceneFile, /*needResetGuidAndGoTree=*/false, onProgress, onEnd, /*resetJoint=*/true);
    if (!isRead) throw std::runtime_error("the scene file is damaged: " + sceneFile.string());

    EntityLoaded.Emit(owner);
    NetworkUtility::SetNetWorkStatus(NetWorkStatus::LoadEntityEnd);
    // Players come to this world only after the bar is full.
    MapLoadState::Get().g_curCreatePlayerSchedule = 1;
}

// Nothing is read here, so the entity share is full at once, and the entities themselves may come
// later. The player share is left alone: progress messages from the room and the start of the
// player's scripts raise it.
void SceneService::AwaitEntitiesFromRoom() {
    ClientNetworkService& room = ClientNetworkService::Singleton();
    room.SendLoadEntityOver();
    room.LoadLoadRemoteSceneEnd = true;
    room.OnLoadMapOver();
    MapLoadState::Get().g_curEntityShcedule = 1;
    EntityLoaded.Emit(CLIENT_OWNER);
}

// The name serves twice, as the folder and as the scene file in it: "demo" loads
// "scene/demo/demo". That is why it must be a plain file name.
void CoreFunction::LoadMap(const std::string& fileName) {
    RequirePlainFileName(fileName, "the map");
    SceneService::Singleton().LoadLocalMap(ContentFolder() / "scene" / fileName, fileName,
                                           IsServerAppType() ? SERVER_OWNER : CLIENT_OWNER);
}

void CoreFunction::LoadRemoteScene(bool onlyLoadStaticEntity, int32_t owner) {
    const ClientNetworkService& room = ClientNetworkService::Singleton();
    SceneService::Singleton().LoadRemoteScene(room.MapFileName, room.MapName, room.MapMD5, onlyLoadStaticEntity, owner);
}

void CoreFunction::ServerLoadRemoteScene(bool onlyLoadStaticEntity, int32_t owner) {
    const ServerState& room = ServerState::Instance();
    SceneService::Singleton().LoadRemoteScene(room.MapFileName, room.MapName, room.MapMD5, onlyLoadStaticEntity, owner);
}

}  // namespace qv
