#pragma once

#include <string_view>

struct lua_State;

namespace qv::lua {
class State;
}  // namespace qv::lua

namespace qv::LuaService {

/// Opens the libraries that a state of its type gets. A map state has none that reach files, processes or native code.
/// What map scripts see of the rest is a narrower list, by name, in content/lua/Module/AllowList.lua.
void OpenLibs(lua::State& state, bool debugger);

/// Lets `require` open the native socket and MIME cores under "socket.core" and "mime.core".
void OpenLuaSocket(lua::State& state);
/// Opens "cjson" and "cjson.safe", which `require` then gives.
void OpenCJson(lua::State& state);
/// Adds the remote debugger's folder to the state's search path and tells its Lua side, through the global
/// `DebugServerIp`, the host to connect to. Without the folder only a line is logged.
void OpenZbsDebugger(lua::State& state, std::string_view host);

/// The openers that OpenLuaSocket registers.
int LuaOpen_Socket_Core(lua_State* L);
int LuaOpen_Mime_Core(lua_State* L);

}  // namespace qv::LuaService
