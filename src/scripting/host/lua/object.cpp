#include "scripting/host/lua/object.h"

#include <fmt/format.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>

#include "scripting/host/lua/function.h"
#include "scripting/host/lua/object_check.h"
#include "scripting/host/lua/stack_slots.h"
#include "scripting/host/lua/state.h"

namespace qv::lua {
namespace {

/// Where a metatable names its class. Scripts can make no light userdata, so they cannot forge it.
constexpr int kClassSlot = 1;

void PushKey(lua_State* L, const ClassInfo& info) {
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(&info));
}

const ClassInfo* ClassOf(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return nullptr;
    lua_rawgeti(L, -1, kClassSlot);
    const void* info = lua_islightuserdata(L, -1) ? lua_touserdata(L, -1) : nullptr;
    lua_pop(L, 2);
    return static_cast<const ClassInfo*>(info);
}

/// The state's row for the class, or null when the state has not bound it.
const State::ClassRow* RowOf(lua_State* L, const ClassInfo& info) {
    return State::From(L).FindClass(info.row);
}

/// Out of line, so that making an object keeps nothing on the stack for the text.
[[noreturn, gnu::noinline]] void RaiseUnavailable(lua_State* L, const ClassInfo& info) {
    Raise(L, fmt::format("{} is not available to this script", info.name));
}

/// TestObject through the interface, for a library whose slots are not read straight.
[[gnu::noinline]] void* TestObjectThroughInterface(lua_State* L, int index, const ClassInfo& info) {
    if (lua_type(L, index) != LUA_TUSERDATA) return nullptr;
    const State::ClassRow* row = RowOf(L, info);
    if (!row || !lua_getmetatable(L, index)) return nullptr;
    const bool isOfClass = lua_topointer(L, -1) == row->metatable;
    lua_pop(L, 1);
    return isOfClass ? lua_touserdata(L, index) : nullptr;
}

/// NewObject for a library whose slots are not read straight.
[[gnu::noinline]] void* NewObjectThroughInterface(lua_State* L, const ClassInfo& info, size_t size) {
    const State::ClassRow* row = RowOf(L, info);
    if (!row) RaiseUnavailable(L, info);
    void* memory = lua_newuserdata(L, size);
    lua_rawgeti(L, LUA_REGISTRYINDEX, row->ref);
    lua_setmetatable(L, -2);
    return memory;
}

}  // namespace

bool PushMetatable(lua_State* L, const ClassInfo& info) {
    PushKey(L, info);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

void NewMetatable(lua_State* L, const ClassInfo& info, lua_CFunction finaliser) {
    // The interpreter looks an operator up in this table on every use of an object, and finds it sooner where few
    // names share a slot: room for twice the names that a class mostly has.
    lua_createtable(L, 1, 32);
    PushKey(L, info);
    lua_rawseti(L, -2, kClassSlot);
    lua_pushstring(L, info.name);
    lua_setfield(L, -2, "__metatable");
    if (finaliser) {
        lua_pushcfunction(L, finaliser);
        lua_setfield(L, -2, "__gc");
    }

    PushKey(L, info);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);

    static std::atomic<int> rows;
    if (info.row < 0) info.row = rows++;
    if (static_cast<size_t>(info.row) >= State::kMaxClassRows) throw std::length_error("too many bound classes");
    lua_pushvalue(L, -1);
    const void* metatable = lua_topointer(L, -1);
    State::From(L).KeepClass(info.row, {.ref = luaL_ref(L, LUA_REGISTRYINDEX), .metatable = metatable});
}

const void* HandlerContext(lua_State* L, const ClassInfo& info) {
    const State::ClassRow* row = RowOf(L, info);
    return row ? row->context : nullptr;
}

void* NewObject(lua_State* L, const ClassInfo& info, size_t size) {
    if (!slots::Enabled()) return NewObjectThroughInterface(L, info, size);
    // Every vector that a script reads is a new object, so the state is found and the metatable written without a
    // call. The registry keeps the table alive.
    const State::ClassRow* row = static_cast<const State*>(slots::AllocatorData(L))->FindClass(info.row);
    if (!row) RaiseUnavailable(L, info);
    const void* metatable = row->metatable;
    void* memory = lua_newuserdata(L, size);
    slots::SetNewUserdataMetatable(memory, metatable);
    return memory;
}

void* TestObject(lua_State* L, int index, const ClassInfo& info) {
    // A full userdata with the class's very table is an object of the class: only the host makes them, and sets each
    // one's metatable once, as it makes it. Light userdata share one metatable, whatever it is, so none of them can be
    // an object.
    if (!slots::Enabled() || index <= 0) return TestObjectThroughInterface(L, index, info);
    return TestObjectInline(L, index, info);
}

void RaiseTypeError(lua_State* L, int index, const char* expected) {
    const ClassInfo* actual = ClassOf(L, index);
    const char* given = actual ? actual->name : luaL_typename(L, index);
    luaL_argerror(L, index, fmt::format("{} expected, got {}", expected, given).c_str());
    std::abort();  // luaL_argerror does not return, but is not declared so.
}

void RaiseDestroyed(lua_State* L, const ClassInfo& info) {
    Raise(L, fmt::format("attempt to use a destroyed {}", info.name));
}

}  // namespace qv::lua
