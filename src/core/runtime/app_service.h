#pragma once

#include <cstdint>

namespace qv {

/// What the process is: the room server, a player's client, the editor, or the HTTP server.
enum class ApplicationType : int32_t { Server = 0, Client = 1, Studio = 2, HttpServer = 3 };

/// The role of an editor instance in multi-instance debugging.
enum class DebugType : int32_t { None = 0, Client = 1, Server = 2 };

/// Whether and how the map is played: the editor edits it until its test play sets a mode; other processes play it.
enum class PlayingMode : int32_t { nonePlay = 0, normalPlay = 1, immediatelyPlay = 2, runPlay = 3 };

/// Marks the scene controllers. One that is the current `AppController` steps down when it dies.
class IAppController {
public:
    virtual ~IAppController();
};

/// What this process is and which mode it is in. Main thread only; assign `{}` to get the start-up values back.
struct QVAppService {
    /// The one of the process.
    static QVAppService& sharedInstance();

    ApplicationType AppType = ApplicationType::Server;
    bool IsLocalMode = true;               ///< Both worlds run in this process, without a room server.
    bool IsDebugMode = true;               ///< A local game is left through the room connection, like a networked one.
    bool IsActive = true;                  ///< Key bindings and the mouse reach scripts.
    bool PhysicsSimulationEnabled = true;  ///< Cleared while a map loads.
    IAppController* AppController = nullptr;
    DebugType DebugerType = DebugType::None;
    PlayingMode IsPlayingMode = PlayingMode::nonePlay;
    int32_t CurPlatform = 0;  ///< Reported to scripts in place of the real one while `IsEquipmentWindowOpen`.
    bool IsEquipmentWindowOpen = false;
    bool CanScreenShotByApp = false;  ///< The host app's screenshot requests are served.
    bool IsPlatformShop = false;      ///< Sounds play by themselves even outside a game.

    /// Sets the fields of the same names at once, as each start-up scene's controller does.
    void SetApp(ApplicationType appType, bool localMode, bool debugMode, bool active, bool physicsSimulationEnabled,
                IAppController* controller, DebugType debugerType, PlayingMode playingMode);

    /// A player's client, or the editor's instance that plays a client.
    bool IsClientAppType() const { return AppType == ApplicationType::Client || IsStudioClient(); }
    bool IsServerAppType() const { return AppType == ApplicationType::Server; }
    bool IsStudioAppType() const { return AppType == ApplicationType::Studio; }
    bool IsHttpServerAppType() const { return AppType == ApplicationType::HttpServer; }

    /// Despite its name this does not test the application type.
    bool IsStudioNonePlay() const { return IsPlayingMode == PlayingMode::nonePlay; }
    /// Some playing mode is set.
    bool IsRunPlay() const { return !IsStudioNonePlay(); }
    bool IsStudioRunPlay() const { return IsStudioAppType() && IsRunPlay(); }

    /// The editor's edit mode.
    bool IsStudioAndNonePlay() const { return IsStudioAppType() && IsStudioNonePlay(); }
    bool IsStudioPlayingModeRunPlay() const { return IsStudioAppType() && IsPlayingMode == PlayingMode::runPlay; }

    /// A client that runs its own server world, without a room server.
    bool IsLocalClientAppType() const { return AppType == ApplicationType::Client && IsLocalMode; }
    /// A client, or any process whose game is local.
    bool IsNotDebugClientAppType() const { return AppType == ApplicationType::Client || IsLocalMode; }
    /// A client of a room server: a networked player's, or the editor's client instance.
    bool IsNetWorkClientAppType() const {
        return (AppType == ApplicationType::Client && !IsLocalMode) || IsStudioClient();
    }
    bool IsGameClient() const { return IsNetWorkClientAppType(); }
    /// The editor, or a client with a local game: processes that hold both worlds.
    bool IsStudioOrLocalClientApp() const { return IsStudioAppType() || IsLocalClientAppType(); }

    /// This process runs an authoritative server world for others.
    bool IsGameServer() const { return IsServerAppType() || IsStudioServer(); }
    /// The editor's instance that serves the others while they debug a map together.
    bool IsStudioServer() const { return DebugerType == DebugType::Server; }
    /// One of the editor's further instances, which plays as a client of the serving one.
    bool IsStudioClient() const { return DebugerType == DebugType::Client; }

    /// Both worlds run here and nobody else takes part.
    bool IsGameSingle() const {
        return IsLocalClientAppType() || (IsStudioAppType() && DebugerType == DebugType::None);
    }
};

enum class UIStateType : int32_t { Editor = 0, Running = 1 };

/// Whether widgets are being edited or played with.
struct UITypeController {
    static inline UIStateType UIType = UIStateType::Editor;
};

/// The payload of the game-state event, on which the shell switches scenes.
struct GameStateComponent {
    enum class State : int32_t { Login = 0, Platform = 1, GameWorld = 2 };

    State CurGameState = State::Login;
};

/// The mode of the process, as every folder and the scripts ask for it.
namespace CoreFunction {

bool IsClientAppType();
bool IsServerAppType();
bool IsStudioAppType();
bool IsRunPlay();
bool IsStudioRunPlay();
/// The editor's edit mode.
bool IsStudioAndNonRun();
bool IsStudioPlayingModeRunPlay();
bool IsLocalClientAppType();
bool IsNetWorkClientAppType();
bool IsStudioOrLocalClientApp();
/// This process runs an authoritative server world for others.
bool IsGameServer();
bool IsStudioServer();
/// Both worlds run here and nobody else takes part.
bool IsGameSingle();
bool IsStudioClient();

/// Sets QVAppService::IsLocalMode, as scripts of the application do before a local game.
void SetAppLocalMode(bool value);
void SetAppDebugMode(bool value);

/// True while a game world is torn down: removing an entity then skips the work that reaches others or scripts.
inline bool IsDestroyAlling = false;

}  // namespace CoreFunction

}  // namespace qv
