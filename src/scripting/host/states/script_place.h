#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct lua_State;
struct lua_Debug;

namespace qv {

/// A line of a map's script, as its author sees it: the script's path in the map and the line in the author's text.
struct ScriptPlace {
    std::string path;
    int32_t line = 0;

    /// "server/main.lua:4".
    std::string ToString() const;
};

/// Where the function of `where` is, when it is a map's script; `where` comes from the stack or from a hook.
std::optional<ScriptPlace> AuthorsPlace(lua_State* L, lua_Debug* where);
/// The innermost map script on the stack of `L`, which is the one that called into the program.
std::optional<ScriptPlace> CallingScriptPlace(lua_State* L);

}  // namespace qv
