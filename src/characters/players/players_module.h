#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Players, teams, backpacks and the roots that hold their templates.
void RegisterPlayerClasses();

/// Registers their messages, and answers what the folders below ask about players. Once per process.
void ConnectPlayers();
/// Answers what avatars ask of their players: the account, the death of a player's avatar, and whether a player is
/// there. Part of ConnectPlayers.
void ConnectAvatarsToPlayers();

/// Players, teams, backpacks and their messages. The one line of app/modules.
Module PlayersModule();

}  // namespace qv
