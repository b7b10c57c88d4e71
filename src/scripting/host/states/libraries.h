#pragma once

namespace qv::lua {
class State;
}  // namespace qv::lua

namespace qv::LuaService {

/// Opens the libraries that a state of its type gets. A map state has none that reach files, processes or native code.
/// What map scripts see of the rest is a narrower list, by name, in content/lua/Module/AllowList.lua.
void OpenLibs(lua::State& state, bool debugger);

}  // namespace qv::LuaService
