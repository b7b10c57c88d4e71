#pragma once

namespace qv {

/// Players, teams, backpacks and the roots that hold their templates.
void RegisterPlayerClasses();

/// Registers their messages, and answers what the folders below ask about players. Once per process.
void ConnectPlayers();

}  // namespace qv
