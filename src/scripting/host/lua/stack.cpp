#include "scripting/host/lua/stack.h"

#include "engine/base/text.h"

namespace qv::lua {
namespace {

/// Where an enumeration's metatable keeps its objects by number. There is one for each, so `==` and table keys work.
constexpr const char* kMembers = "members";

bool IsBound(lua_State* L, const ClassInfo& info) {
    if (!PushMetatable(L, info)) return false;
    lua_pop(L, 1);
    return true;
}

}  // namespace

template <class T>
bool Int64Stack<T>::Is(lua_State* L, int index) {
    return lua_type(L, index) == LUA_TNUMBER || TestHolder<int64_t>(L, index) || TestHolder<uint64_t>(L, index);
}

template <class T>
T Int64Stack<T>::Get(lua_State* L, int index) {
    if (const int64_t* value = TestHolder<int64_t>(L, index)) return static_cast<T>(*value);
    if (const uint64_t* value = TestHolder<uint64_t>(L, index)) return static_cast<T>(*value);
    if (lua_type(L, index) == LUA_TSTRING) {
        if (const auto value = ParseNumber<T>(lua_tostring(L, index))) return *value;
    }
    return SaturatingCast<T>(luaL_checknumber(L, index));
}

template struct Int64Stack<int64_t>;
template struct Int64Stack<uint64_t>;

std::string_view Stack<std::string_view>::GetOther(lua_State* L, int index) {
    if (lua_isnil(L, index)) return "";
    RaiseTypeError(L, index, "string");
}

Bytes Stack<Bytes>::Get(lua_State* L, int index) {
    if (!Is(L, index)) RaiseTypeError(L, index, "string or byte[]");
    return ListStack::Is(L, index) ? ListStack::Get(L, index) : ToBytes(lua::Get<std::string_view>(L, index));
}

bool IsEnum(lua_State* L, int index, const ClassInfo& info) {
    return IsBound(L, info) ? TestObject(L, index, info) != nullptr : Stack<int32_t>::Is(L, index);
}

int32_t GetEnum(lua_State* L, int index, const ClassInfo& info) {
    if (const void* value = TestObject(L, index, info)) return *static_cast<const int32_t*>(value);
    if (IsBound(L, info)) RaiseTypeError(L, index, info.name);
    return Get<int32_t>(L, index);
}

void PushEnum(lua_State* L, int32_t value, const ClassInfo& info) {
    if (!PushMetatable(L, info)) return Push(L, value);
    const int metatable = lua_gettop(L);
    luaL_findtable(L, metatable, kMembers, 0);
    lua_rawgeti(L, -1, value);
    if (lua_isnil(L, -1)) {
        new (NewObject(L, info, sizeof(value))) int32_t(value);
        lua_pushvalue(L, -1);
        lua_rawseti(L, metatable + 1, value);
    }
    lua_replace(L, metatable);
    lua_settop(L, metatable);
}

}  // namespace qv::lua
