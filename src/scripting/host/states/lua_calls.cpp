#include "scripting/host/states/lua_calls.h"

#include "core/runtime/log_service.h"
#include "scripting/host/lua/ref.h"

namespace qv::LuaService {

void CallFunction(lua::State* state, std::string_view name, std::span<const ScriptValue> values) {
    if (!state) return;
    state->Protected([&](lua_State* L) {
        lua::PushGlobal(L, name);
        if (!lua_isfunction(L, -1)) return LogService::Log("Lua function {0} not exists", name);
        luaL_checkstack(L, static_cast<int>(values.size()) + LUA_MINSTACK, "too many arguments");
        for (const ScriptValue& value : values) value.Push(L);
        lua_call(L, static_cast<int>(values.size()), 0);
    });
}

bool HasFunction(lua::State& state, std::string_view name) {
    bool found = false;
    state.Protected([&](lua_State* L) {
        lua::PushGlobal(L, name);
        found = lua_isfunction(L, -1);
        lua_pop(L, 1);
    });
    return found;
}

void DoLuaString(lua::State* state, std::string_view code, const std::string& chunkName) {
    if (CheckValid(state)) state->Run(code, chunkName);
}

void LuaGc(lua::State* state) {
    if (CheckValid(state)) state->CollectGarbage();
}

bool CheckValid(const lua::State* state) {
    if (!state) LogService::LogWarning("LuaService lua is invalid");
    return state != nullptr;
}

}  // namespace qv::LuaService
