#pragma once

namespace qv {

class ScriptApi;
/// Players, their characters, and teams.
void BindPlayers(ScriptApi& api);

}  // namespace qv
