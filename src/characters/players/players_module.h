#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Players, teams, backpacks and the roots that hold their templates.
void RegisterPlayerClasses();

/// Registers their messages, and answers what the folders below ask about players. Once per process.
void ConnectPlayers();
/// Gives avatars their player's account, and has a player's death empty the backpack and bring the player back. Part
/// of ConnectPlayers.
void ConnectAvatarsToPlayers();

/// Players, teams, backpacks and their messages. The one line of app/modules.
Module PlayersModule();

}  // namespace qv
