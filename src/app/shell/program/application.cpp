#include "app/shell/program/application.h"

#include <chrono>
#include <csignal>
#include <thread>

#include "app/import/resource_startup.h"
#include "app/modules/modules.h"
#include "app/session/map_archive.h"
#include "app/session/scene_service.h"
#include "app/session/session_module.h"
#include "app/shell/app_view.h"
#include "app/shell/device/app_record.h"
#include "app/shell/game_world_controller.h"
#include "app/shell/host/host_pipe.h"
#include "app/shell/leaving.h"
#include "app/shell/scenes.h"
#include "app/shell/shell.h"
#include "app/shell/startup/studio_command_line.h"
#include "app/shell/teardown.h"
#include "app/tools/console/headless_input.h"
#include "core/helpers/language_utils.h"
#include "core/object_model/map_budget.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/config_files.h"
#include "core/runtime/debug_cmd_services.h"
#include "core/runtime/log_service.h"
#include "engine/audio/clip.h"
#include "engine/audio/device.h"
#include "engine/audio/wav.h"
#include "engine/base/console.h"
#include "engine/base/decode_error.h"
#include "engine/base/registrants.h"
#include "engine/base/resident_pages.h"
#include "engine/io/files.h"
#include "engine/io/http_client.h"
#include "engine/render/settings.h"
#include "engine/render/surface.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scene.h"
#include "net/web/web_hooks.h"
#include "online/social/voice_chat.h"
#include "online/social/voice_client.h"
#include "online/social/voice_packets.h"
#include "scripting/host/states/watchdog.h"

namespace qv {
namespace {

/// What a further instance of test play shares with the editor that starts it.
std::vector<std::string> FurtherInstanceOptions(const ProgramOptions& options) {
    std::vector<std::string> shared{"--type", "studio", "--script-memory", std::to_string(options.scriptMemory)};
    if (!options.configFolder.empty()) shared.insert(shared.end(), {"--config", options.configFolder.string()});
    if (!options.httpsAuthorities.empty()) {
        shared.insert(shared.end(), {"--ca-file", options.httpsAuthorities.string()});
    }
    if (options.headless) shared.emplace_back("--headless");
    if (options.log) shared.emplace_back("--log");
    return shared;
}

/// Makes the options those of the process. True if it is to have a window.
bool Adopt(const ProgramOptions& options) {
    Outcome::Reset();
    ProgramOptions::Current() = options;
    ConfigFiles::SetShippedFolder(options.configFolder);
    SetHttpsAuthorities(options.httpsAuthorities);
    LogService::EnableLog = options.log;
    LuaConst::mapMemoryLimit = size_t{options.scriptMemory} << 20;
    MapBudget::SetLimit(size_t{options.scriptMemory} << 20);
    QVAppService::sharedInstance().AppType = options.type;
    render::SetScreenSize(options.screenSize);
    // Outside the editor its options keep their initial values.
    const bool isStudio = options.type == ApplicationType::Studio;
    DebugCmdServices& studio = DebugCmdServices::sharedInstance();
    ReadStudioCommandLine(isStudio ? options.arguments : std::vector<std::string>{}, studio);
    if (isStudio) {
        studio.appPath = std::filesystem::read_symlink("/proc/self/exe").string();
        studio.appOptions = FurtherInstanceOptions(options);
    }
    return !options.headless && (options.type == ApplicationType::Client || options.type == ApplicationType::Studio);
}

/// A picture of the last frame without a window is of a frame drawn as a window's: each frame is drawn off the screen.
bool DrawsWithoutWindow(const ProgramOptions& options) {
    const bool draws = options.type == ApplicationType::Client || options.type == ApplicationType::Studio;
    return draws && options.headless && !options.screenshot.empty();
}

const char* FirstScene(ApplicationType type) {
    switch (type) {
        case ApplicationType::Client:
            return ConfigFiles::Require<NetPagePackageSetting>("config_netPackage.json").NetpagePackage
                       ? kLauncherLoginScene
                       : kLoginScene;
        case ApplicationType::Server: return kServerScene;
        case ApplicationType::Studio: return kStudioLaunchScene;
        case ApplicationType::HttpServer: return kHttpServerScene;
    }
    throw std::invalid_argument("no such application type");
}

/// The first signal asks for an orderly stop, and a second of its kind ends the process at once.
void HandleSignals() {
    struct sigaction stop {};
    stop.sa_handler = [](int) {
        Outcome::RequestStop();
        LuaScriptRunningWatcher::RequestEnd();
    };
    stop.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

/// Standard output belongs to the map's scripts.
void WriteToStandardError(console::Severity, std::string_view line) {
    const std::string text = std::string(line) + '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

/// The player's language decides the texts of the program and, in a translated map, those of the map.
void ChooseLanguage(const std::string& code) {
    if (code.empty()) return;
    AppConst().currentLanguage = code;
    LanguageUtils::SetLanguageTypeByCode(code);
}

}  // namespace

Application::Application(const ProgramOptions& options, ScriptOutput::Writer scriptLines)
    : devices_(Adopt(options), DrawsWithoutWindow(options)), scriptOutput_(std::move(scriptLines)) {
    ChooseLanguage(options.language);
    ConnectAllModules();
    {
        const Registrants::Scope scope("app/shell");
        ConnectShell();
    }
    // Without a window, the keyboard and the mouse are standard input.
    if (options.headless && options.type == ApplicationType::Client) HeadlessInput::Start();
    ConnectSoundFiles(options);
    ImportHooks::Get().captureScreen = [this]() -> std::optional<render::Image> {
        // The room server and the HTTP mode never open a graphics device.
        const QVAppService& app = QVAppService::sharedInstance();
        if (app.IsServerAppType() || app.IsHttpServerAppType()) return std::nullopt;
        try {
            return devices_.CaptureScreen();
        } catch (const std::exception& failure) {
            LogService::LogError("no screenshot: {0}", failure.what());
            return std::nullopt;
        }
    };
    {
        const Registrants::Scope scope("app/session");
        ConnectSession();
    }
    // A process that was killed while it fetched a map may have left its work, which would otherwise lie there until
    // the next map is fetched.
    RemoveAbandonedMapWork();
    {
        const Registrants::Scope scope("app/shell");
        ConnectLeaving();
        RegisterScenes();
    }
    // The host must be attached before the start-up reads whether the program is embedded.
    if (!options.hostPipe.empty()) {
        host_ = HostPipe::Connect(options.hostPipe, options.iosHost ? HostApp::Kind::Ios : HostApp::Kind::Android);
        if (!host_) Outcome::Abort(ExitCode::BadSettings, "cannot reach the host app at " + options.hostPipe.string());
    }
    Scene::Load(FirstScene(options.type));
    if (options.frameDelay > 0) {
        subscriptions_.push_back(
            FrameLoop::On(Phase::EndOfFrame).Connect([delay = std::chrono::milliseconds(options.frameDelay)] {
                std::this_thread::sleep_for(delay);
            }));
    }

    SceneService& scenes = SceneService::Singleton();
    subscriptions_.push_back(scenes.MapReady.Connect([this] { OnMapReady(); }));
    subscriptions_.push_back(scenes.LoadFailed.Connect([](const std::string& reason) {
        // From the lobby the player goes back with the panel's button; a game that the command line named ends.
        if (ProgramOptions::Current().lobby && AppView::IsDownloadFailShown()) {
            return LogService::LogError("the map did not load: {0}", reason);
        }
        Outcome::Abort(ExitCode::MapNotLoaded, "the map did not load: " + reason);
    }));
    subscriptions_.push_back(WebHooks::Get().roomRequestFailed.Connect(
        [](const std::string& reason) { Outcome::Abort(ExitCode::NoService, "cannot ask for a room: " + reason); }));
    // A stop is asked for from a signal handler as well, so the frame loop tells of it rather than being asked.
    subscriptions_.push_back(FrameLoop::Interrupted().Connect([this] {
        if (Outcome::IsStopRequested() && !std::exchange(stopping_, true)) tasks_.Start(StopWhenAsked());
    }));
    if (Outcome::IsStopRequested()) FrameLoop::Interrupt();
}

void Application::ConnectSoundFiles(const ProgramOptions& options) {
    if (!options.voiceFrom.empty()) {
        const std::optional<Bytes> file = ReadFile(options.voiceFrom);
        if (!file) throw DecodeError("cannot read " + options.voiceFrom.string());
        const audio::ClipPtr voice = audio::Clip::Decode(*file, options.voiceFrom.string());
        if (voice->SampleRate() != voice::kSampleRate || voice->Channels() != 1) {
            throw DecodeError(options.voiceFrom.string() + " is not a recording of 48 kHz and one channel");
        }
        VoiceChat().SetRecordedVoice({voice->Samples().begin(), voice->Samples().end()});
    }
    // With a window the sound goes to the device, which the program cannot listen to.
    if (options.soundTo.empty() || !options.headless) return;
    if (!audio::OpenLoopback()) throw std::runtime_error("no sound to write to " + options.soundTo.string());
    subscriptions_.push_back(FrameLoop::On(Phase::EndOfFrame).Connect([this] {
        const std::vector<float> mixed = audio::TakeLoopbackSamples();
        // Each whole second kept is logged, so that whoever reads the file can tell how much of it has been played.
        constexpr size_t kSecond = 2 * audio::kLoopbackSampleRate;
        const size_t before = played_.size() / kSecond;
        played_.insert(played_.end(), mixed.begin(), mixed.end());
        for (size_t second = before + 1; second <= played_.size() / kSecond; ++second)
            console::Info("[Sound] played {} s", second);
    }));
}

void Application::WriteSound() const {
    const std::filesystem::path& file = ProgramOptions::Current().soundTo;
    if (file.empty() || !ProgramOptions::Current().headless) return;
    if (!WriteFileAtomically(std::filesystem::absolute(file),
                             audio::EncodeWav(played_, 2, audio::kLoopbackSampleRate))) {
        Outcome::NoteFailure(ExitCode::Failure, "cannot write " + file.string());
    }
}

Application::~Application() {
    // A recording ends with the program, while there is still a screen to finish it from.
    AppRecord::StopRecord();
    WriteSound();
    ImportHooks::Get().captureScreen = nullptr;
    tasks_.Close();
    CoreFunction::DestoryGameAllEntity(CLIENT_OWNER);
    // Before the frame loop forgets its queue, so that no message of the host's is left in it.
    host_.reset();
    FrameLoop::Reset();
}

void Application::OnMapReady() {
    Outcome::Announce("the map has loaded");
    // A room server runs for hours on a small part of its code: what started it and loaded the map (decoders,
    // registries, the libraries' own start) is never run again, so it gives those pages back.
    if (ProgramOptions::Current().type == ApplicationType::Server) ReleaseUnchangedFilePages();
    if (const auto seconds = ProgramOptions::Current().seconds) tasks_.After(*seconds, Outcome::RequestStop);
}

Task Application::StopWhenAsked() {
    co_await EndOfFrame();
    // The last frame wherever the player stood: in a game, in the editor, at the login or in the lobby.
    TakeScreenshot();
    if (const GameWorldController* game = GameWorldController::Instance.Get(); game && game->IsInGame()) {
        GuardedCall("leaving the game", GameProcessService::BackLobby);
        // Gives the connection's thread a frame in which to send the farewell.
        co_await NextFrame();
    }
    FrameLoop::Quit();
}

void Application::TakeScreenshot() {
    const std::filesystem::path& file = ProgramOptions::Current().screenshot;
    try {
        if (!file.empty()) devices_.WriteScreenshot(file);
    } catch (const std::exception& failure) {
        Outcome::NoteFailure(ExitCode::Failure, fmt::format("no screenshot: {}", failure.what()));
    }
}

int Application::Main(const std::vector<std::string>& words) {
    const auto parsed = ProgramOptions::Parse(words);
    if (const ExitCode* code = std::get_if<ExitCode>(&parsed)) return static_cast<int>(*code);

    console::SetSink(WriteToStandardError);
    try {
        const Application application(std::get<ProgramOptions>(parsed));
        HandleSignals();
        if (FrameLoop::Run() != 0) Outcome::NoteFailure(ExitCode::Failure, "stopped after an error");
    } catch (const DecodeError& error) {
        Outcome::Abort(ExitCode::BadSettings, error.what());
    } catch (const render::GraphicsError& error) {
        Outcome::Abort(ExitCode::NoGraphics, fmt::format("{} (--headless needs no display)", error.what()));
    } catch (const std::exception& error) {
        Outcome::Abort(ExitCode::Failure, error.what());
    }
    if (Outcome::Code() != ExitCode::Success) Outcome::Announce(Outcome::Reason());
    return static_cast<int>(Outcome::Code());
}

}  // namespace qv
