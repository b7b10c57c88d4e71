/*
 * Calls Lua functions by dotted global name, pushing host values as arguments and, on request,
 * turning the results back into host values. CallFunction and CallFunctionForResults do their
 * stack work inside Protected; the event functions only fix the name and pass their values on
 * unchanged. A null state is passed over silently by those calls, but with a warning by
 * DoLuaString and LuaGc, which ask CheckValid.
 */
#include "scripting/host/states/lua_calls.h"

#include "core/runtime/log_service.h"
#include "scripting/host/lua/ref.h"

namespace qv::LuaService {

void CallFunction(lua::State* state, std::string_view name, std::span<const ScriptValue> values) {
    if (!state) return;
    state->Protected([&](lua_State* L) {
        lua::PushGlobal(L, name);
        // Only a real function passes: a table with a `__call` metamethod is reported as missing.
        if (!lua_isfunction(L, -1)) return LogService::Log("Lua function {0} not exists", name);
        // Lua guarantees just LUA_MINSTACK free slots, so a longer list needs room before the
        // pushes. Thirty values ask for 30 slots more than that minimum.
        luaL_checkstack(L, static_cast<int>(values.size()) + LUA_MINSTACK, "too many arguments");
        for (const ScriptValue& value : values) value.Push(L);
        lua_call(L, static_cast<int>(values.size()), 0);
    });
}

// An empty list can mean a null state, a missing function or a function that returned nothing; use
// HasFunction to tell them apart.
ScriptValue::List CallFunctionForResults(lua::State* state, std::string_view name,
                                         std::span<const ScriptValue> values) {
    ScriptValue::List results;
    if (!state) return results;
    state->Protected([&](lua_State* L) {
        const int base = lua_gettop(L);
        lua::PushGlobal(L, name);
        if (!lua_isfunction(L, -1)) return LogService::Log("Lua function {0} not exists", name);
        luaL_checkstack(L, static_cast<int>(values.size()) + LUA_MINSTACK, "too many arguments");
        for (const ScriptValue& value : values) value.Push(L);
        lua_call(L, static_cast<int>(values.size()), LUA_MULTRET);
        // The call replaces the function and its arguments with the results, so the new top gives
        // their number. With base 0 and three results, the indices are 1 to 3.
        for (int index = base + 1; index <= lua_gettop(L); ++index) {
            switch (lua_type(L, index)) {
                case LUA_TNIL: results.emplace_back(); break;
                case LUA_TBOOLEAN: results.emplace_back(lua_toboolean(L, index) != 0); break;
                case LUA_TNUMBER: results.emplace_back(lua_tonumber(L, index)); break;
                case LUA_TSTRING: results.emplace_back(lua::Get<std::string>(L, index)); break;
                default:
                    // The captured Ref keeps the value reachable after the stack is cut back
                    // below.
                    results.emplace_back(
                        ScriptValue::Pusher([held = lua::Ref(L, index)](lua_State* into) { held.Push(into); }));
            }
        }
        lua_settop(L, base);
    });
    return results;
}

void CallLuaEventFunction(lua::State* state, std::span<const ScriptValue> values) {
    CallFunction(state, "EventManager.CallEvents", values);
}

void CallConcatLuaEventFunction(lua::State* state, std::span<const ScriptValue> values) {
    CallFunction(state, "EventManager.CallConcatEvents", values);
}

void SendLuaEventFunction(lua::State* state, std::span<const ScriptValue> values) {
    CallFunction(state, "EventManager.ProcessEvents", values);
}

void SendConcatLuaEventFunction(lua::State* state, std::span<const ScriptValue> values) {
    CallFunction(state, "EventManager.ProcessConcatEvents", values);
}

void SendSelfLuaEventFunction(lua::State* state, std::span<const ScriptValue> values) {
    CallFunction(state, "EventManager.ReciveEvent", values);
}

bool HasFunction(lua::State& state, std::string_view name) {
    bool found = false;
    state.Protected([&](lua_State* L) {
        lua::PushGlobal(L, name);
        found = lua_isfunction(L, -1);
        // Takes the looked-up value off again, whatever its type.
        lua_pop(L, 1);
    });
    return found;
}

void DoLuaString(lua::State* state, std::string_view code, const std::string& chunkName) {
    if (CheckValid(state)) state->Run(code, chunkName);
}

// Collects the one state given, where LuaGC collects both map states.
void LuaGc(lua::State* state) {
    if (CheckValid(state)) state->CollectGarbage();
}

bool CheckValid(const lua::State* state) {
    if (!state) LogService::LogWarning("LuaService lua is invalid");
    return state != nullptr;
}

}  // namespace qv::LuaService
