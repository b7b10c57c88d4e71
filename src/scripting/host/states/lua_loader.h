#pragma once

#include <initializer_list>
#include <string_view>

namespace qv::lua {
class State;
}  // namespace qv::lua

/// Finds the program's Lua files, which the build packs from content/lua into "platformresources/luas.ab".
namespace qv::LuaLoader {

/// Makes `require` look in these folders of the bundle, in order, and nowhere else but among the preloaded modules.
void SetSearchPaths(lua::State& state, std::initializer_list<std::string_view> folders);

/// Lets `require` read Lua source from a folder on disk too.
void AddFolder(lua::State& state, std::string_view folder);

/// Runs a file of the bundle, named like "Logic/Game", "Logic.Game" or "Main.lua". Throws lua::ScriptException.
void DoFile(lua::State& state, std::string_view name);

}  // namespace qv::LuaLoader
