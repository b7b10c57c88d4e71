#pragma once

#include "scripting/host/events/script_value.h"
#include "scripting/host/lua/stack.h"

/// Lets a bound function return a `ScriptValue`, for results whose elements differ in kind.
template <>
struct qv::lua::Stack<qv::ScriptValue> {
    static std::string Name() { return "any"; }
    static void Push(lua_State* L, const ScriptValue& value) { value.Push(L); }
};
