#pragma once

#include <span>
#include <string>
#include <string_view>

#include "scripting/host/events/script_value.h"

namespace qv {

namespace lua {
class State;
}  // namespace lua

/// Calls from the host into a state. A Lua error is logged and comes back as a lua::ScriptException.
namespace LuaService {

/// Calls the global function with that dotted name and drops its results. A null state does nothing; a missing
/// function is logged.
void CallFunction(lua::State* state, std::string_view name, std::span<const ScriptValue> values = {});
/// The same, giving its results: nil, booleans, numbers and texts as themselves, anything else as a value that can
/// only be handed back to that state.
ScriptValue::List CallFunctionForResults(lua::State* state, std::string_view name,
                                         std::span<const ScriptValue> values = {});

// The event functions: each is CallFunction of one of the Lua side's global dispatchers, with the key first among
// the values when there is one.

/// "EventManager.CallEvents".
void CallLuaEventFunction(lua::State* state, std::span<const ScriptValue> values);
/// "EventManager.CallConcatEvents", whose first value after the key picks the handlers too.
void CallConcatLuaEventFunction(lua::State* state, std::span<const ScriptValue> values);
/// "EventManager.ProcessEvents".
void SendLuaEventFunction(lua::State* state, std::span<const ScriptValue> values);
/// "EventManager.ProcessConcatEvents".
void SendConcatLuaEventFunction(lua::State* state, std::span<const ScriptValue> values);
/// "EventManager.ReciveEvent", which takes the texts between the clients and the room server.
void SendSelfLuaEventFunction(lua::State* state, std::span<const ScriptValue> values = {});

/// Whether the global with that dotted name is a function. Nothing is run.
bool HasFunction(lua::State& state, std::string_view name);

/// Runs the program's own text with the state's full globals. Map code goes through LuaScriptManager instead.
void DoLuaString(lua::State* state, std::string_view code, const std::string& chunkName);

void LuaGc(lua::State* state);

/// False, with a warning, for a null state.
bool CheckValid(const lua::State* state);

}  // namespace LuaService
}  // namespace qv
