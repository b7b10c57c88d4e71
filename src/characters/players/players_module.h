#pragma once

namespace qv {

/// Players, teams, backpacks and the roots that hold their templates.
void RegisterPlayerClasses();

/// Registers their messages, and answers what the folders below ask about players. Once per process.
void ConnectPlayers();
/// Gives avatars their player's account, and has a player's death empty the backpack and bring the player back. Part
/// of ConnectPlayers.
void ConnectAvatarsToPlayers();

}  // namespace qv
