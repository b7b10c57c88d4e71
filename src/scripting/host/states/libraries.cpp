/*
 * Stocks a new Lua state with native libraries, chosen by the state's type, the app type and the
 * debugger flag. OpenLibs drives the rest: Open runs openers at once and files their results in
 * the registry's _LOADED table, while Preload files the openers themselves in _PRELOAD for
 * `require` to run on first use. A state that is not the application's is then cut down by a Lua
 * text, and gets the protocol and socket modules only in the studio app.
 */
#include "scripting/host/states/libraries.h"

#include <lua.hpp>
#include <span>

#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "scripting/host/lua/state.h"
#include "scripting/host/modules/pb_module.h"
#include "scripting/host/states/bounded_patterns.h"
#include "scripting/host/states/lua_const.h"
#include "scripting/host/states/lua_loader.h"

extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_lpeg(lua_State* L);
int luaopen_mime_core(lua_State* L);
int luaopen_socket_core(lua_State* L);
}

namespace qv::LuaService {
namespace {

/// Where the remote debugger listens: on this machine.
constexpr std::string_view kDebugHost = "localhost";

/// For codecs that Lua code may ask for by name, but that none of the program's messages use.
int OpenEmptyModule(lua_State* L) {
    // `require` succeeds with this, but a function looked up in the table is nil.
    lua_newtable(L);
    return 1;
}

// Every state type gets these, which is why io has a list of its own.
constexpr luaL_Reg kStandard[] = {{"_G", luaopen_base},       {"package", luaopen_package}, {"table", luaopen_table},
                                  {"string", luaopen_string}, {"math", luaopen_math},       {"os", luaopen_os},
                                  {"debug", luaopen_debug}};
constexpr luaL_Reg kFiles[] = {{"io", luaopen_io}};
constexpr luaL_Reg kProtocols[] = {
    {"pb", OpenPbModule}, {"sproto.core", OpenEmptyModule},    {"protobuf.c", OpenEmptyModule}, {"lpeg", luaopen_lpeg},
    {"bit", luaopen_bit}, {"socket.core", luaopen_socket_core}};
constexpr luaL_Reg kSockets[] = {{"socket.core", LuaOpen_Socket_Core}, {"mime.core", LuaOpen_Mime_Core}};
constexpr luaL_Reg kJson[] = {{"cjson", luaopen_cjson}, {"cjson.safe", luaopen_cjson_safe}};

// Replacing the global `os` is not enough, since `require "os"` answers from package.loaded. The
// new `load` drops the caller's mode and passes "t", which refuses precompiled chunks. The old one
// is held in a local first, or the new one would call itself.
constexpr std::string_view kConfineMapState = R"(
    os = { time = os.time, clock = os.clock, date = os.date, difftime = os.difftime }
    package.loaded.os = os
    dofile, loadfile, newproxy, string.dump, debug.debug = nil
    package.loadlib, package.searchpath, package.preload["string.buffer"] = nil

    local loadAny = load
    function load(source, name, _, environment) return loadAny(source, name, "t", environment) end
    loadstring = load
)";

/// Runs each opener, and makes its result what `require` gives for its name.
void Open(lua::State& state, std::span<const luaL_Reg> modules) {
    state.Protected([&](lua_State* L) {
        // Made if missing, so this works before the package library is open. The stack must be
        // empty here, because the table is addressed as index 1 below.
        luaL_findtable(L, LUA_REGISTRYINDEX, "_LOADED", 0);
        for (const auto& [name, open] : modules) {
            lua_pushcfunction(L, open);
            lua_pushstring(L, name);
            // The opener gets its module name as argument, as it would from `require`, and exactly
            // one result is kept.
            lua_call(L, 1, 1);
            lua_setfield(L, 1, name);
        }
    });
}

void Preload(lua::State& state, std::span<const luaL_Reg> modules) {
    state.Protected([&](lua_State* L) {
        luaL_findtable(L, LUA_REGISTRYINDEX, "_PRELOAD", 0);
        for (const auto& [name, open] : modules) {
            lua_pushcfunction(L, open);
            lua_setfield(L, 1, name);
        }
    });
}

}  // namespace

int LuaOpen_Socket_Core(lua_State* L) {
    return luaopen_socket_core(L);
}

int LuaOpen_Mime_Core(lua_State* L) {
    return luaopen_mime_core(L);
}

void OpenLuaSocket(lua::State& state) {
    Preload(state, kSockets);
}

void OpenCJson(lua::State& state) {
    Open(state, kJson);
}

void OpenZbsDebugger(lua::State& state, std::string_view host) {
    std::error_code error;
    // With the error code a failed look-up counts as no folder instead of throwing.
    if (!std::filesystem::is_directory(LuaConst::zbsDir(), error)) {
        return LogService::Log("ZeroBraneStudio not install or LuaConst.zbsDir not right");
    }
    LuaLoader::AddFolder(state, LuaConst::zbsDir().string());
    // Set as a value, not run as a text, so that no host name can be read as code.
    state.Protected([&](lua_State* L) {
        lua_pushlstring(L, host.data(), host.size());
        lua_setglobal(L, "DebugServerIp");
    });
}

void OpenLibs(lua::State& state, bool debugger) {
    Open(state, kStandard);
    state.Protected([](lua_State* L) {
        lua_getglobal(L, "string");
        BoundStringPatterns(L);
    });
    OpenCJson(state);
    if (state.Type() == lua::StateType::Application) {
        Open(state, kFiles);
        Open(state, kProtocols);
        // The first entry alone: the application state gets "socket.core" here and not
        // "mime.core".
        if (LuaConst::openLuaSocket) Preload(state, std::span(kSockets).first(1));
        return;
    }

    // Has to follow the standard libraries, whose tables it edits.
    state.Run(kConfineMapState, "@LuaService");
    if (!CoreFunction::IsStudioAppType()) return;
    Open(state, kProtocols);
    // The debugger brings the socket modules along even when the setting is off.
    if (LuaConst::openLuaSocket || debugger) OpenLuaSocket(state);
    if (debugger) OpenZbsDebugger(state, kDebugHost);
}

}  // namespace qv::LuaService
