#pragma once

namespace qv {

// The scenes in which a process starts.
inline constexpr const char* kLoginScene = "LoginScene";
inline constexpr const char* kLauncherLoginScene = "networklogin";
/// The client's launch scene, which the modules may load in place of the login scene.
inline constexpr const char* kLaunchGameScene = "LaunchGame";
inline constexpr const char* kStudioLaunchScene = "LaunchStudio";
/// The editor, once its host has started.
inline constexpr const char* kStudioScene = "Studio";
inline constexpr const char* kServerScene = "server";
inline constexpr const char* kHttpServerScene = "httpserver";

inline constexpr const char* kLobbyScene = "Lobby";
inline constexpr const char* kGameScene = "gameworld";
/// The game scene under the name by which a launcher's client loads it again.
inline constexpr const char* kLauncherGameScene = "networkgameworld";

/// Says what each of those scenes holds. `FrameLoop::Reset` forgets it.
void RegisterScenes();

}  // namespace qv
