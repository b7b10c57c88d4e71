#pragma once

namespace qv {

namespace lua {
class Binder;
}  // namespace lua

// What the shell offers to the application's Lua modules. `CoreFunction` has a part for map scripts too, and
// `AiServiceCSharp` is only theirs.

/// `GameManager`, `NetworkManager`, `SoundManager` and `ResourceManager`.
void BindManagers(lua::Binder& binder);
/// `LuaCallCsharpHelper` and `PlayerSuitItem`.
void BindGameStates(lua::Binder& binder);
/// `Launch`: what the command line asks for, and the end of the run.
void BindLaunch(lua::Binder& binder);
/// `DebugCmdServices`: whether this process is a further instance of the editor's test play, and as whom it plays.
void BindStudioDebug(lua::Binder& binder);
void BindAppConst(lua::Binder& binder);
void BindUtil(lua::Binder& binder);
/// `InterfaceForApp`, and `AppRecord`, the screen recording.
void BindHostApp(lua::Binder& binder);
void BindCoreFunction(lua::Binder& binder);
/// The lobby's list of maps seen and its search history.
void BindCacheServerDataUtil(lua::Binder& binder);
/// `AiServiceCSharp`, the navigation of map scripts.
void BindAiService(lua::Binder& binder);
/// The movement, seat, vehicle and player-state commands of `CoreFunction`.
void BindAvatarCommands(lua::Binder& binder);
/// The lookups, copies and world helpers of `CoreFunction`.
void BindCoreFunctionWorld(lua::Binder& binder);
/// `MaterialServiceCSharp` and `ModelServiceCSharp`, for the editor's modules, over the engine objects they hold.
void BindEditorServices(lua::Binder& binder);
/// The list of the latest script lines, for map scripts: `GetLogs`, `GetLogsCount`, `ClearByType`, `ClearAllLogs`.
void BindLogConsole(lua::Binder& binder);

}  // namespace qv
