#pragma once

#include <cstdint>
#include <string>

#include "engine/math/vector3.h"

struct lua_State;

/// The host's conversions by name, for code that works on a Lua stack itself. Each is what the binder does with a
/// value of that type, so a value pushed here reads back through a bound function and the other way round.
namespace qv::lua {

/// Pushes an `int64` object, which keeps every bit.
void LuaPushInt64(lua_State* L, int64_t value);
/// Pushes one `Vector3`. The state must have the value types bound.
void LuaPushVector3(lua_State* L, float x, float y, float z);

/// The value at `index` as `tostring` gives it: a text as it is, a number as Lua writes it, an object through its
/// `__tostring`, anything else by its type and address. The stack is as it was; a `__tostring` that fails, or that
/// gives no text, raises a Lua error.
std::string LuaToString(lua_State* L, int index);
/// The `Vector3` at `index`, or a Lua argument error.
Vector3 LuaToVector3(lua_State* L, int index);

}  // namespace qv::lua
