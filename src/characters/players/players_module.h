#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Players, teams, backpacks and the roots that hold their templates.
void RegisterPlayerClasses();

/// Registers their messages, and answers what the folders below ask about players. Once per process.
void ConnectPlayers();

/// Players, teams, backpacks and their messages. The one line of app/modules.
Module PlayersModule();

}  // namespace qv
