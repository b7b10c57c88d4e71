#pragma once

/// How a game ends on the client. Main thread only.
namespace qv::GameProcessService {

/// Tells the room, or reports the play time of a local game, and goes on with OnPlayerLeaveRoom.
void BackLobby();

/// The loading page's quit button. It does nothing while a networked game is not yet connected.
void LoadingPageQuitBtnEvent();

/// The settings page's quit button.
void SetupPageQuitBtnEvent();

/// Reports the play time to the application's Lua modules.
void StatisticalGameTime();

/// Ends the game and opens the lobby. Under a launcher it quits the program, and in Studio it leaves play mode.
void OnPlayerLeaveRoom();

/// Stops what is loading, destroys the client's world and resets the services of a game.
void EndClient();

/// Ends the game and enters the same map again.
void ClientResetMap();

void ServerKickPlayer();

/// On a game server, asks for the map to be restarted.
void ReqResetMap();

/// Ends the game, without telling the room, and opens the login scene.
void BackLogin();

}  // namespace qv::GameProcessService

namespace qv {

/// Leaves the game when the room refuses, resets, kicks or moves this client, and offers GameProcessService to the
/// application's Lua modules. A second call does nothing.
void ConnectLeaving();

}  // namespace qv
