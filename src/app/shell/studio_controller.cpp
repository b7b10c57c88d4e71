#include "app/shell/studio_controller.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "app/i18n/translation_run.h"
#include "app/i18n/translation_state.h"
#include "app/i18n/translation_utils.h"
#include "app/import/editor_import.h"
#include "app/session/map_archive.h"
#include "app/session/scene_service.h"
#include "app/shell/edit_marks.h"
#include "app/shell/game_init_service.h"
#include "app/shell/program/options.h"
#include "app/shell/program/outcome.h"
#include "app/shell/program/script_output.h"
#include "app/shell/teardown.h"
#include "app/shell/util.h"
#include "app/tools/co_editing/co_editor.h"
#include "app/tools/console/console_commands.h"
#include "app/tools/console/console_input.h"
#include "app/tools/desktop/file_dialogs.h"
#include "app/tools/export/xls_transfer.h"
#include "app/tools/scene_view/grid_gizmo.h"
#include "app/tools/scene_view/material_type_maker.h"
#include "app/tools/scene_view/motion_export.h"
#include "app/tools/scene_view/motion_player.h"
#include "app/tools/scene_view/runtime_scene_view_ctrl.h"
#include "app/tools/studio_debug/debug_room_server.h"
#include "app/tools/studio_debug/editor_instances.h"
#include "app/tools/studio_debug/lua_debugger.h"
#include "app/tools/studio_debug/processes.h"
#include "app/tools/upload/upload_many_resource.h"
#include "core/helpers/files/path_utils.h"
#include "core/helpers/files/zip_helper.h"
#include "core/helpers/files/zip_writer.h"
#include "core/helpers/secrets.h"
#include "core/object_model/app_shared_data.h"
#include "core/object_model/component.h"
#include "core/object_model/component_index.h"
#include "core/object_model/entity.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/placed/scene_info.h"
#include "core/object_model/serialization/entity_serializer.h"
#include "core/object_model/serialization/scene_file.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/debug_cmd_services.h"
#include "core/runtime/game_services.h"
#include "core/runtime/log_service.h"
#include "core/runtime/tables/config_mgr.h"
#include "core/runtime/tables/device_rows.h"
#include "engine/base/text.h"
#include "engine/input/input.h"
#include "engine/io/files.h"
#include "engine/render/camera.h"
#include "engine/render/settings.h"
#include "engine/scene/frame_loop.h"
#include "engine/tasks/clock.h"
#include "engine/tasks/guarded_call.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "net/protocol/records/room_connection.h"
#include "net/room/server_relay.h"
#include "online/sync/physics/physics_sync.h"
#include "online/sync/replication/server_replication.h"
#include "online/sync/server/server_state.h"
#include "online/sync/team_edit/team_edit_sync_utility.h"
#include "resources/import/import_error.h"
#include "scripting/host/script_hooks.h"
#include "scripting/host/scripts/lua_file_services.h"
#include "scripting/host/scripts/script_assets.h"
#include "scripting/host/states/lua_calls.h"
#include "scripting/host/states/lua_service.h"
#include "scripting/host/states/run_service.h"
#include "ui/containers/game_ui.h"
#include "world/input/input_hooks.h"
#include "world/parts/components/grid_material_shadow_component.h"
#include "world/physics/game_update_service.h"
#include "world/terrain/terrain_utility.h"
#include "world/terrain/volume.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using LogService::Log;

constexpr int kFramesPerSecond = 30;
/// What test play starts with when a key asks for it and nothing has been chosen before.
constexpr int32_t kDefaultPlayers = 2;
/// Random bytes in the key that lets a further instance into its test play room.
constexpr size_t kTestPlayKeyBytes = 16;
/// World units between the lines of the ground grid when the editor opens.
constexpr int kGridGap = 10;
/// The id under which the packer files a map that it packs for nobody in particular.
constexpr const char* kMapGuid = "1";
/// The archive's entry of the scripts' sources.
constexpr std::string_view kScriptAssetsExtension = ".script";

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

/// Writes a map archive back into a source folder, as the packer reads it.
void WriteMapFolder(const fs::path& archive, const fs::path& folder) {
    PROCESS_INFORMATION packer;
    const ProcessStart start{.program = PackerProgram().string(),
                             .arguments = {"source", archive.string(), folder.string()}};
    if (!OpenProces(start, packer)) throw std::runtime_error("cannot start " + start.program);
    if (WaitForSingleObject(packer) != 0) throw std::runtime_error("the map cannot be written to " + folder.string());
}

/// The editor's output panel is its console: what the scripts of the edited world print, and their warnings and
/// errors, which the log service hands to the editor alone, as no room server or client reports them here.
void ShowScriptLine(const EventData& event) {
    const auto* line = std::any_cast<StudioLogLine>(&event.data);
    if (!line || line->owner != SERVER_OWNER) return;
    // The panel's colours mean nothing in a terminal.
    std::string text = line->text;
    for (const std::string_view tag : {"<color=green>", "<color=blue>", "</color>"}) {
        for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at)) text.erase(at, tag.size());
    }
    static constexpr std::string_view kLevels[] = {"", "warning: ", "error: "};
    const std::string_view level = kLevels[std::clamp(line->level, 0, 2)];
    ScriptOutput::WriteText(fmt::format("{}{}", level, text), ScriptOutput::ToStandardOutput);
}

/// A script's file path is where this editor keeps its own copy of the code, which means nothing to the map or to
/// another editor: a save leaves it out, and the path is marked again afterwards.
class WithoutScriptPaths {
public:
    static constexpr int kFilePathKey = 2;

    WithoutScriptPaths() {
        for (const auto& [guid, entity] : QVEntityManager::GetAllQVEntity(SERVER_OWNER)) {
            QVComponent* script = entity->FindComponent(LuaScriptComponentIndex);
            if (!script || !(script->Tag() & (int64_t{1} << kFilePathKey))) continue;
            script->DelPropertyTag(kFilePathKey);
            scripts_.emplace_back(*entity);
        }
    }
    ~WithoutScriptPaths() {
        for (const Handle<QVEntity>& entity : scripts_) {
            if (QVEntity* live = entity.Get())
                live->FindComponent(LuaScriptComponentIndex)->SetPropertyTag(kFilePathKey);
        }
    }
    WithoutScriptPaths(const WithoutScriptPaths&) = delete;
    WithoutScriptPaths& operator=(const WithoutScriptPaths&) = delete;

private:
    std::vector<Handle<QVEntity>> scripts_;
};

}  // namespace

/// Holds a map's source folder for one editor: a second one would write its own save over the first one's, and
/// each would take out of the folder what the other had added. The system lets go of it when the editor ends.
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder) : file_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (file_ < 0) throw std::runtime_error("cannot open " + folder.string());
        if (flock(file_, LOCK_EX | LOCK_NB) != 0) {
            close(file_);
            throw std::runtime_error(folder.string() + " is open in another editor");
        }
    }
    ~FolderLock() { close(file_); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int file_;
};

fs::path StudioController::TemporaryScene() {
    return DataFolder() / SceneFolderName() / PathUtils::GameTempSceneName();
}

void StudioController::OnCreate() {
    FrameLoop::SetTargetFrameRate(kFramesPerSecond);
    QVAppService::sharedInstance().SetApp(ApplicationType::Studio, /*localMode=*/true, /*debugMode=*/true,
                                          /*active=*/true, /*physicsSimulationEnabled=*/false, this, DebugType::None,
                                          PlayingMode::nonePlay);
    Instance = *this;
    RuntimeScene::destroyTerrain = [] {
        if (TerrainVolume* volume = TerrainUtility::GetTerrainVolume(SERVER_OWNER)) volume->GetNode().Destroy();
    };
    SceneService& scenes = SceneService::Singleton();
    subscriptions_.push_back(scenes.EntityLoading.Connect([this](int32_t) { entityLoaded_ = false; }));
    subscriptions_.push_back(scenes.EntityLoaded.Connect([this](int32_t) {
        entityLoaded_ = true;
        if (playing_) return;
        // What the author changes from now on; what loading and waking marked is not saved.
        editMarks_->Begin(TemporaryScene());
        if (!coEditor_) return;
        // What the loader did is not news to the others; what the author does from now on is.
        TeamEditSyncUtility::CanRecord = true;
        coEditor_->OwnMapLoaded();
    }));
    // The scene view turns with the way up that the map's interface asks for.
    subscriptions_.push_back(QVGameUIActivateComponent::OrientationApplied().Connect([](ScreenOrientationType type) {
        if (RuntimeSceneViewCtrl* view = RuntimeSceneViewCtrl::instance.Get()) view->UpdateScreenSchema(type);
    }));
}

void StudioController::Start() {
    try {
        QVGameInitService::Initialize();
        // A co-editor is known to the others by its account, which also names its temporary scene.
        if (ProgramOptions::Current().coEditTeam) {
            AppConst().UserId = ProgramOptions::Current().account;
            AppConst().Token = ProgramOptions::Current().token;
        }
        PrepareTemporaryScene();
        ConsoleInput::Start();
        // Each script of the map gets a file of its own, for an outside text editor.
        LuaFileServices::Singleton().Init();
        subscriptions_.push_back(ScriptHostHooks::Get().scriptFileMoved.Connect(LuaDebugger::ReNameFile));
        FollowBulkUploads();
        subscriptions_.push_back(AppEventDispatcher::instance().Add(AppEventID::LogFromLogService, ShowScriptLine));
        CoreFunction::ShowGird(kGridGap);
        if (RuntimeSceneViewCtrl* view = RuntimeSceneViewCtrl::instance.Get()) {
            // Whatever device is imitated, nothing of the area beside it shows.
            view->SetViewMask(true);
            view->SetViewByPlatform(-1, -1, 3, 0, ScreenOrientationType::HorizontalScreen, "S");
        }
        playWhenLoaded_ = ProgramOptions::Current().testPlayers;
        if (!StartCoEditing()) LoadEditWorld();
        Outcome::Announce("the editor is open");
    } catch (const std::exception& failure) {
        Outcome::Abort(ExitCode::MapNotLoaded, failure.what());
    }
}

void StudioController::PrepareTemporaryScene() {
    const std::optional<fs::path> map = OpenedMap();
    if (!map) return;
    const fs::path target = TemporaryScene();
    fs::create_directories(target.parent_path());
    if (fs::is_directory(*map)) {
        // The editors of a team share one map through the relay, and may well open it from one folder.
        if (!ProgramOptions::Current().coEditTeam) folderLock_ = std::make_unique<FolderLock>(*map);
        return PackMapFolder(*map, target);
    }
    const std::optional<Bytes> archive = ReadFile(*map);
    if (!archive) throw std::runtime_error("cannot read " + map->string());
    if (!WriteFileAtomically(target, *archive)) throw std::runtime_error("cannot write " + target.string());
}

void StudioController::BeginEditWorld() {
    LuaService::CreateServerLuaState();
    editing_ = true;
    // The server world's map is the room's, also while it is only edited.
    ServerState& state = ServerState::Instance();
    state.MapFileName = PathUtils::GameTempSceneName();
    state.MapName = OpenedMap().value_or("map").stem().string();
    state.MapMD5.clear();
    state.MapGuid = kMapGuid;
    const std::optional<fs::path> map = OpenedMap();
    AppSharedData::RuntimeActiveScene = RuntimeScene::CreateScene(state.MapName, map ? map->string() : "", -1, -1);
}

void StudioController::LoadEditWorld() {
    if (!fs::exists(TemporaryScene())) return;
    BeginEditWorld();
    const ServerState& state = ServerState::Instance();
    SceneService::Singleton().LoadRemoteScene(state.MapFileName, state.MapName, "", false, SERVER_OWNER);
}

bool StudioController::StartCoEditing() {
    const ProgramOptions& options = ProgramOptions::Current();
    if (!options.coEditTeam) return false;
    const std::optional<CoEditAddress> relay = CoEditAddress::FromSettings();
    if (!relay) {
        LogService::LogError("No relay is set up for co-editing, so the editor edits alone");
        return false;
    }
    // The loader's own work is not recorded for the others; the EntityLoaded handler switches recording back on.
    TeamEditSyncUtility::CanRecord = false;
    coEditor_ = std::make_unique<CoEditor>(*relay, *options.coEditTeam,
                                           CoEditor::Hooks{.loadOwnMap = [this] { LoadEditWorld(); },
                                                           .awaitMap = [this] { BeginEditWorld(); },
                                                           .mapReceived =
                                                               [this] {
                                                                   TeamEditSyncUtility::CanRecord = true;
                                                                   entityLoaded_ = true;
                                                                   // The team's map is this one's own map as the
                                                                   // first editor has changed it.
                                                                   editMarks_->Begin(TemporaryScene());
                                                                   Outcome::Announce("the map has come from the team");
                                                               }});
    return true;
}

void StudioController::EndEditWorld() {
    editing_ = entityLoaded_ = false;
    SceneService::Singleton().StopLoading();
    GuardedCall("ending the edited world", [] { CoreFunction::DestoryGameAllEntity(SERVER_OWNER); });
    LuaService::DestroyServerLuaState();
}

void StudioController::SaveEditWorld() const {
    if (!editing_ || !entityLoaded_) throw std::runtime_error("no map is open to save");
    // What the author changed in a script's file with an outside editor is the script's code from now on.
    LuaFileServices::Singleton().TakeEditedFiles();
    // The framework's roots in their fixed order, whatever order the world got them in, so that co-editors who
    // have the same map save the same file.
    std::vector<QVEntity*> roots;
    for (QVEntity* root : RootObjService::GetAllRootEntity(SERVER_OWNER)) {
        if (!root->IsDestroyed() && !root->GetParent()) roots.push_back(root);
    }
    for (const auto& [guid, entity] : QVEntityManager::GetAllQVEntity(SERVER_OWNER)) {
        // The copy of a template that the world keeps for making more, such as the weld that a script asked for
        // first, is no part of the map.
        if (!entity->IsDestroyed() && !entity->GetParent() && std::ranges::count(roots, entity) == 0 &&
            !QVEntityManager::IsCachedTemplate(SERVER_OWNER, *entity)) {
            roots.push_back(entity);
        }
    }
    const WithoutScriptPaths withoutPaths;
    EntityTemplateList records = editMarks_->ForSaving(QVEntitySerializer::MakeQVEntitySerializerTemplate(roots, true));
    // A welded assembly is built anew from its welds whenever the map loads; a file never holds one.
    std::erase_if(records,
                  [](const QVEntitySerializerTemplate& record) { return record.EntityIndex == QVSplitParentIndex; });
    const Bytes scene = EncodeSceneFile({.Entitys = std::move(records), .AuthID = QVEntitySerializer::AuthorID()});
    const fs::path archive = TemporaryScene();
    const std::optional<Bytes> old = ReadFile(archive);
    if (!old) throw std::runtime_error("cannot read " + archive.string());
    // The scene names each script's source by its id; the sources themselves are the script assets of now, which
    // hold those of the scripts made or edited since the map was opened.
    const std::string scriptAssets = ScriptAssets::AssetFileText(coEditor_ != nullptr);
    ZipWriter updated;
    bool withTable = false, withScripts = false;
    ZipHelper::UnZip(*old, [&](const std::string& name, Bytes data) {
        // The scene is the one entry whose name has no dot.
        if (name.find('.') == std::string::npos) return updated.Add(name, scene);
        if (name.ends_with(kScriptAssetsExtension)) {
            withScripts = true;
            return updated.Add(name, AsBytes(scriptAssets));
        }
        // The language table is the server world's, which a translation run or the reviewed workbook may have changed.
        if (name.ends_with(TranslationUtils::langTableRealExtension)) {
            withTable = true;
            if (const auto table = TranslationUtils::RealTableText(AsText(data)))
                return updated.Add(name, AsBytes(*table));
        }
        updated.Add(name, data);
    });
    if (!withScripts) updated.Add(std::string(kMapGuid) + std::string(kScriptAssetsExtension), AsBytes(scriptAssets));
    if (const auto table = withTable ? std::nullopt : TranslationUtils::RealTableText("")) {
        updated.Add(std::string(kMapGuid) + std::string(TranslationUtils::langTableRealExtension), AsBytes(*table));
    }
    if (!WriteFileAtomically(archive, updated.Finish())) throw std::runtime_error("cannot write " + archive.string());
    // The unpacked copy is of the old scene.
    fs::remove_all(UnpackedMapFolder(PathUtils::GameTempSceneName()));
    Log("The edited map has been saved to {0}", archive.string());
}

void StudioController::SaveSourceFolder() const {
    const std::optional<fs::path> map = OpenedMap();
    if (!map || !fs::is_directory(*map)) return;
    WriteMapFolder(TemporaryScene(), *map);
    Log("The map's source folder {0} has been written", map->string());
}

std::unique_ptr<ConsoleCommands> StudioController::MakeCommands() {
    auto commands = std::make_unique<ConsoleCommands>();
    const auto add = [&](const char* name, const char* arguments, const char* meaning, ConsoleCommands::Action run) {
        commands->Add(name, arguments, meaning, std::move(run));
    };
    add(":play", "[PLAYERS]", "saves the map and plays it with that many players (2)", [this](std::string_view count) {
        const std::optional<int32_t> players = count.empty() ? kDefaultPlayers : ParseNumber<int32_t>(count);
        if (!players || *players < 1) {
            throw std::invalid_argument(
                fmt::format("{} is no number of players: :play takes a whole number from 1", std::string(count)));
        }
        StartTestPlay(*players);
    });
    add(":stop", "", "ends test play", [this](std::string_view) { StopTestPlay(); });
    add(":save", "", "writes the edited map, and its source folder", [this](std::string_view) {
        SaveEditWorld();
        SaveSourceFolder();
    });
    add(":latency", "off|random|MS", "slows test play's connections down",
        [this](std::string_view request) { SetLatency(request); });
    add(":translate", "[cancel]", "translates the map's language table, or stops that", [](std::string_view request) {
        if (request.empty()) return TranslationUtils::SaveLangTempTableAndTranslate();
        if (request != "cancel") throw std::invalid_argument(":translate takes nothing or cancel");
        TranslationState::Get().isCancelTrasnlating = true;
    });
    add(":import", "FILE...", "imports models and pictures into the map", [](std::string_view files) {
        if (files.empty()) throw std::invalid_argument(":import takes the files to import");
        ResourceImport::ImportIntoMap(ConsoleInput::Words(files));
    });
    add(":compress-check", "FILE...", "says how the pictures would compress", [](std::string_view files) {
        if (files.empty()) throw std::invalid_argument(":compress-check takes the pictures to check");
        ResourceImport::CheckImageCompression(ConsoleInput::Words(files));
    });
    add(":compress", "FILE...", "compresses pictures and uploads them", [](std::string_view files) {
        if (files.empty()) throw std::invalid_argument(":compress takes the pictures to compress");
        const std::vector<std::string> words = ConsoleInput::Words(files);
        ResourceImport::CompressAndUploadImages({words.begin(), words.end()});
    });
    add(":upload", "[FILE...]", "converts files and uploads them", [this](std::string_view files) { Upload(files); });
    add(":motion", "MOTION [RESOURCE] | play MOTION NAME [once]", "exports a recorded motion, or plays one",
        [this](std::string_view request) { ExportMotion(request); });
    add(":export", "WORKBOOK FOLDER", "writes a workbook's marked sheets as Lua tables",
        [this](std::string_view request) { ExportWorkbook(request); });
    add(":device", "W H PLATFORM [vertical]", "imitates a device's screen",
        [this](std::string_view request) { ShowDevice(request); });
    add(":debugger", "SCRIPT", "debugs a script", [](std::string_view script) {
        if (script.empty()) throw std::invalid_argument(":debugger takes the script to debug");
        LuaDebugger::DebugScript(script);
    });
    add(":look", "NAME original|transparent|drag|red|grid", "shows an object in one of the editor's looks",
        [this](std::string_view request) { ShowLook(request); });
    return commands;
}

void StudioController::RunConsoleLine(const std::string& line) {
    try {
        if (ConsoleCommands::IsCommand(line)) {
            commands_->Run(line);
        } else if (editing_ && !TrimWhitespace(line).empty()) {
            LuaService::DoLuaString(QVLuaRunService::LuaRunData().Lua.get(), line, "console");
            // What it printed is for the author now, not whenever the buffer fills.
            std::fflush(stdout);
        }
    } catch (const std::exception& failure) {
        // The answer to a line goes where the author typed it, as what the line printed does.
        ScriptOutput::WriteText(fmt::format("console: {}", failure.what()), ScriptOutput::ToStandardOutput);
        std::fflush(stdout);
    }
}

void StudioController::SetLatency(std::string_view request) const {
    // "off", "random" for 300 to 599 ms, or a fixed number of milliseconds between a connection's updates.
    DebugCmdServices& services = DebugCmdServices::sharedInstance();
    const std::optional<int32_t> delay = ParseNumber<int32_t>(request);
    if (request == "off") {
        services.SetIsDebugNet(false);
        services.CommunicationDelay = 0;
    } else if (request == "random") {
        services.SetIsDebugNet(true);
        services.CommunicationDelay = 0;
    } else if (delay && *delay > 0) {
        services.SetIsDebugNet(false);
        services.CommunicationDelay = *delay;
    } else {
        throw std::invalid_argument("a latency is off, random or a number of milliseconds");
    }
    Log("Test play's connections now wait {0}", request == "off" ? "for nothing" : std::string(request));
}

void StudioController::ExportMotion(std::string_view request) const {
    const std::vector<std::string> words = ConsoleInput::Words(request);
    if (!words.empty() && words[0] == "play") return PlayMotion(std::span(words).subspan(1));
    if (words.empty() || words.size() > 2) throw std::invalid_argument("a motion export is MOTION [RESOURCE]");
    const fs::path output = words.size() == 2 ? fs::path(words[1]) : MotionExport::DefaultOutput();
    if (!MotionExport::ExportQV(MotionExport::Locate(words[0]), output)) {
        throw std::runtime_error("the motion was not exported");
    }
}

void StudioController::PlayMotion(std::span<const std::string> words) const {
    const bool once = !words.empty() && words.back() == "once";
    if (once) words = words.first(words.size() - 1);
    if (words.size() != 2) throw std::invalid_argument("a motion is played with play MOTION NAME [once]");
    for (const auto& [guid, entity] : QVEntityManager::GetAllQVEntity(SERVER_OWNER)) {
        const auto* placed = dynamic_cast<const QVSceneInfo*>(entity);
        Node* node = placed && !entity->IsDestroyed() && entity->Name() == words[1] ? placed->GetGameObject() : nullptr;
        if (!node) continue;
        Test& player = node->GetOrAddComponent<Test>();
        // The tool exports nothing of its own here: the editor only shows the motion.
        player.jiagu_file_path.clear();
        player.bujiagu_file_path = MotionExport::Locate(words[0]).string();
        if (!(once ? player.LoadAsAnimator() : player.LoadAsAnimation())) {
            throw std::runtime_error(fmt::format("{} is no motion that can be played", words[0]));
        }
        return;
    }
    throw std::invalid_argument(fmt::format("nothing in the map is called {}", words[1]));
}

void StudioController::Upload(std::string_view request) const {
    std::vector<std::filesystem::path> files;
    for (const std::string& word : ConsoleInput::Words(request)) files.emplace_back(word);
    if (files.empty()) return UploadManyResource::OnManyResourceBtnClick();
    // Files named at the console answer the open-file dialog in its place, as an editor without a display needs.
    class Named final : public FileDialogs {
    public:
        explicit Named(std::vector<std::filesystem::path> files) : files_(std::move(files)) {}
        std::optional<std::vector<std::filesystem::path>> Open(const FileDialogRequest&) override { return files_; }
        std::optional<std::filesystem::path> Save(const FileDialogRequest&) override { return std::nullopt; }

    private:
        std::vector<std::filesystem::path> files_;
    } named(std::move(files));
    FileDialogs::Use(&named);
    const struct Restore {
        ~Restore() { FileDialogs::Use(nullptr); }
    } restore;
    UploadManyResource::OnManyResourceBtnClick();
}

void StudioController::FollowBulkUploads() {
    AppEventDispatcher& events = AppEventDispatcher::instance();
    subscriptions_.push_back(events.Add(AppEventID::UploadManyResourceShowImportError, [](const EventData& event) {
        const auto* error = std::any_cast<EImportError>(&event.data);
        LogService::LogError("The file cannot be uploaded: import error {0}",
                             error ? static_cast<int32_t>(*error) : -1);
    }));
    subscriptions_.push_back(events.Add(AppEventID::UploadManyResourceOpenUpload, [](const EventData& event) {
        if (const auto* ready = std::any_cast<UploadManyResource::OpenUpload>(&event.data);
            ready && ready->localFileInfo) {
            ResourceImport::UploadResource(ready->localFileInfo);
        }
    }));
}

void StudioController::ExportWorkbook(std::string_view request) const {
    const std::vector<std::string> words = ConsoleInput::Words(request);
    if (words.size() != 2) throw std::invalid_argument("an export is WORKBOOK FOLDER");
    if (!FileExporter::ExportAllLuaFile(fs::path(words[0]), fs::path(words[1]))) {
        throw std::runtime_error(fmt::format("{} is no workbook that can be read", words[0]));
    }
    Log("The tables of {0} have been written to {1}", words[0], words[1]);
}

void StudioController::ShowLook(std::string_view request) const {
    static constexpr std::pair<std::string_view, MaterialTypeMaker::MaterialType> kLooks[] = {
        {"original", MaterialTypeMaker::MaterialType::Original},
        {"transparent", MaterialTypeMaker::MaterialType::NormalColorTransparent},
        {"drag", MaterialTypeMaker::MaterialType::DragTransparent},
        {"red", MaterialTypeMaker::MaterialType::RedNormalColorTransparent}};
    const size_t blank = request.rfind(' ');
    const std::string_view name = TrimWhitespace(request.substr(0, blank));
    const std::string_view look = blank == std::string_view::npos ? "" : TrimWhitespace(request.substr(blank));
    const auto* chosen =
        std::ranges::find(kLooks, look, &std::pair<std::string_view, MaterialTypeMaker::MaterialType>::first);
    if (chosen == std::end(kLooks) && look != "grid") {
        throw std::invalid_argument("a look is original, transparent, drag, red or grid");
    }
    for (const auto& [guid, entity] : QVEntityManager::GetAllQVEntity(SERVER_OWNER)) {
        const auto* placed = dynamic_cast<const QVSceneInfo*>(entity);
        Node* node = placed && !entity->IsDestroyed() && entity->Name() == name ? placed->GetGameObject() : nullptr;
        if (!node) continue;
        auto* gridded = dynamic_cast<QVGridMaterialShadowComponentListener*>(entity);
        QVGridMaterialShadowComponent* grid = gridded ? gridded->getQVGridMaterialShadowComponent() : nullptr;
        using GridLook = QVGridMaterialShadowComponent::ObjMaterialType;
        if (look == "grid") {
            if (!gridded) throw std::invalid_argument(fmt::format("{} has no grid look", name));
            return gridded->AddGridToObj();
        }
        // Its own look again is without the grid, with what was recorded meanwhile.
        if (grid && grid->MatType() == GridLook::GridMaterial) grid->DeleteGridMatrial(GridLook::NormalMaterial);
        auto& maker = node->GetOrAddComponent<MaterialTypeMaker>();
        // The switcher knows only the renderers that were there when it was made: with every renderer showing its
        // own materials again, it collects them anew, so that parts added below since then take the look too.
        maker.SwitchMaterials(MaterialTypeMaker::MaterialType::Original);
        maker.UpdateRendererMaterials();
        maker.SwitchMaterials(chosen->second);
        return;
    }
    throw std::invalid_argument(fmt::format("nothing in the map is called {}", name));
}

bool StudioController::StartTestPlay(int32_t players) {
    if (playing_) return false;
    if (!editing_ || !entityLoaded_) {
        LogService::LogError("No map is open, so there is nothing to play");
        return false;
    }
    // A translation run that is under way, or a workbook open elsewhere, keeps the map from being played meanwhile.
    if (TranslationUtils::IsOpenLangTableWhenPlayGame()) return false;
    SaveEditWorld();
    // What the played map does is not an edit; co-editors hear again once the edited map is back.
    TeamEditSyncUtility::CanRecord = false;
    // The others' changes are for the edited map, which is reloaded from the saved scene when play ends.
    if (coEditor_) coEditor_->PauseForPlay();
    EndEditWorld();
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
        // The author goes on editing the map as it was saved a moment ago.
        LoadEditWorld();
        return false;
    }
    // The port is the machine's, and any process there may reach it: only the further instances get the key.
    services.entryKey = RandomSecret(kTestPlayKeyBytes);
    room.AdmitOnly(services.entryKey);
    PhysicsSync::Get().StartHost();
    DebugRoomServer::ConnectServerWorld();
    LuaService::CreateServerLuaState();

    ServerState& state = ServerState::Instance();
    state.MapFileName = PathUtils::GameTempSceneName();
    state.MapName = OpenedMap().value_or("map").stem().string();
    state.MapMD5.clear();
    state.MapGuid = kMapGuid;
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
    DebugRoomServer::DisconnectServerWorld();
    GuardedCall("ending the server world", [] { CoreFunction::DestoryGameAllEntity(SERVER_OWNER); });
    LuaService::DestroyServerLuaState();
    PhysicsSync::Get().Reset();
    ServerState::Instance().ServerStatus = PhysicServerStatus::Idle;
    LoadEditWorld();

    QVAppService& app = QVAppService::sharedInstance();
    app.DebugerType = DebugType::None;
    app.IsLocalMode = true;
    app.IsPlayingMode = PlayingMode::nonePlay;
    app.PhysicsSimulationEnabled = false;
    Outcome::Announce("test play has stopped");
}

void StudioController::FollowSceneView() const {
    RuntimeSceneViewCtrl* control = RuntimeSceneViewCtrl::instance.Get();
    ui::RectTransform* area = control ? control->m_rect.Get() : nullptr;
    const ui::RectTransform* view = control ? control->m_sceneView.Get() : nullptr;
    render::Camera* camera = render::Camera::Main();
    if (!area || !view || !camera) return;
    // The area is the window, in its pixels, so that the tracking refits when the window changes.
    const Vector2Int screen = render::ScreenSize();
    area->SetSizeDelta({static_cast<float>(screen.x), static_cast<float>(screen.y)});
    const Vector2 whole = area->Size();
    if (whole.x <= 0 || whole.y <= 0) return;
    const Vector2 size = view->SizeDelta();
    const Vector3 at = view->LocalPosition();
    camera->viewport = {0.5f + (at.x - size.x / 2) / whole.x, 0.5f + (at.y - size.y / 2) / whole.y, size.x / whole.x,
                        size.y / whole.y};
    // The game's input reads the pointer against the scene view, not the whole window.
    InputHooks& input = InputHooks::Get();
    const Rect shown{
        camera->viewport.x * static_cast<float>(screen.x), camera->viewport.y * static_cast<float>(screen.y),
        camera->viewport.width * static_cast<float>(screen.x), camera->viewport.height * static_cast<float>(screen.y)};
    input.studioGameView = shown;
    input.isStudioPlayingInSceneView = playing_ && shown.Contains(input::MousePosition());
    // The imitated device's screen holds the map's interface too, as the device would: the map's canvases fill the
    // scene view, and only the editor's own, which draws the masks and the phone's frame, keeps the whole window.
    const ui::Canvas* own = area->GetNode().GetComponent<ui::Canvas>();
    const std::optional<Rect> device = control->SceneInfo() ? std::optional<Rect>(shown) : std::nullopt;
    for (ui::Canvas* canvas : ui::Canvas::ScreenCanvasesInDrawOrder()) {
        if (canvas != own) canvas->SetScreenArea(device);
    }
}

void StudioController::ShowDevice(std::string_view request) const {
    // "W H PLATFORM [vertical] [KIND]", or the ID of a device of ResolvingConfig and "vertical" for one held upright.
    std::vector<std::string_view> words = SplitNonEmpty(request, " ");
    const bool upright = std::erase(words, "vertical") > 0;
    RuntimeSceneViewCtrl* control = RuntimeSceneViewCtrl::instance.Get();
    if (!control) throw std::runtime_error("the editor has no scene view");
    std::optional<SceneSizeInfo> device;
    if (words.size() == 1) {
        const std::optional<int32_t> id = ParseNumber<int32_t>(words[0]);
        const auto* row = id ? ConfigMgr::GetByEntry<config::ResolvingConfig>(*id) : nullptr;
        if (!row) throw std::invalid_argument(fmt::format("no device of ResolvingConfig has the ID {}", words[0]));
        device.emplace(static_cast<float>(row->ResolvingLong), static_cast<float>(row->ResolvingShort), row->Platform,
                       0, row->IconKind);
    } else if (words.size() == 3 || words.size() == 4) {
        const std::optional<float> wide = ParseNumber<float>(words[0]);
        const std::optional<float> high = ParseNumber<float>(words[1]);
        const std::optional<int> platform = ParseNumber<int>(words[2]);
        if (wide && high && platform) {
            device.emplace(*wide, *high, *platform, 0, words.size() == 4 ? std::string(words[3]) : "S");
        }
    }
    if (!device) throw std::invalid_argument("a device is WIDTH HEIGHT PLATFORM [KIND] or an ID of ResolvingConfig");
    const bool phone = (device->Platform == 1 || device->Platform == 2) && device->IconKind != "S";
    // A plain view has no frame; a phone's is shown by the panel once it has worked out the screen.
    if (Node* panel = control->GetImitatePanel(); panel && !phone) panel->SetActive(false);
    control->SetViewByPlatform(
        device->Wide, device->High, device->Platform, device->FillType,
        upright ? ScreenOrientationType::VerticalScreen : ScreenOrientationType::HorizontalScreen, device->IconKind);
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
    ReapEndingProcesses();
    HandleKeys();
    FollowSceneView();
    // What the author types before the map is in place waits for it.
    if ((editing_ && entityLoaded_) || playing_) {
        for (const std::string& line : ConsoleInput::Take()) RunConsoleLine(line);
    }
    if (playWhenLoaded_ && editing_ && entityLoaded_) StartTestPlay(*std::exchange(playWhenLoaded_, std::nullopt));
    if (coEditor_) GuardedCall("co-editing", [&] { coEditor_->Update(Clock::DeltaTime()); });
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
    playWhenLoaded_.reset();
    StopTestPlay();
    // The script debugger's processes end with the editor, and so does the folder of script files; they are among
    // the processes that the editor then waits for.
    LuaDebugger::CloseDebugger();
    FinishEndingProcesses();
    EndEditWorld();
    if (AppSharedData::RuntimeActiveScene) RuntimeScene::UnloadScene(&*AppSharedData::RuntimeActiveScene);
    AppSharedData::RuntimeActiveScene.reset();
    LuaFileServices::Singleton().UnInit();
    subscriptions_.clear();
    coEditor_.reset();
}

StudioController::StudioController() : editMarks_(std::make_unique<EditMarks>()), commands_(MakeCommands()) {}
StudioController::~StudioController() = default;

}  // namespace qv
