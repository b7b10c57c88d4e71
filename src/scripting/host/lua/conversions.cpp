#include "scripting/host/lua/conversions.h"

#include <fmt/format.h>

#include "scripting/host/lua/stack.h"

namespace qv::lua {
namespace {

/// The same slot, counted from the bottom, so that pushing does not move it.
int Absolute(lua_State* L, int index) {
    return index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1;
}

}  // namespace

void LuaPushInt64(lua_State* L, int64_t value) {
    Push(L, value);
}

void LuaPushVector3(lua_State* L, float x, float y, float z) {
    Push(L, Vector3{x, y, z});
}

std::string LuaToString(lua_State* L, int index) {
    index = Absolute(L, index);
    if (luaL_callmeta(L, index, "__tostring")) {
        if (!lua_isstring(L, -1)) luaL_error(L, "'__tostring' must return a string");
        std::string text(lua_tostring(L, -1), lua_objlen(L, -1));
        lua_pop(L, 1);
        return text;
    }
    switch (lua_type(L, index)) {
        case LUA_TSTRING: return std::string(lua_tostring(L, index), lua_objlen(L, index));
        case LUA_TNUMBER: {
            // A copy, since lua_tolstring turns a number into a text where it lies.
            lua_pushvalue(L, index);
            std::string text = lua_tostring(L, -1);
            lua_pop(L, 1);
            return text;
        }
        case LUA_TBOOLEAN: return lua_toboolean(L, index) ? "true" : "false";
        case LUA_TNIL: return "nil";
        default: return fmt::format("{}: {}", luaL_typename(L, index), lua_topointer(L, index));
    }
}

Vector3 LuaToVector3(lua_State* L, int index) {
    return Get<Vector3>(L, Absolute(L, index));
}

}  // namespace qv::lua
