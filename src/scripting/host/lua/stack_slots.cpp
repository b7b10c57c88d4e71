#include "scripting/host/lua/stack_slots.h"

#include <array>
#include <cmath>
#include <limits>
#include <lua.hpp>
#include <mutex>

namespace qv::lua::slots {
namespace {

/// Whether the slot's own reading of the value at `index` is what the interface says of it.
bool Agrees(lua_State* L, int index) {
    const uint64_t slot = At(L, index);
    const int type = lua_type(L, index);
    if (IsUserdata(slot) != (type == LUA_TUSERDATA) || IsString(slot) != (type == LUA_TSTRING) ||
        IsNumber(slot) != (type == LUA_TNUMBER)) {
        return false;
    }
    // Each address is compared before anything is read through it.
    if (type == LUA_TUSERDATA) {
        if (UserdataMemory(slot) != lua_touserdata(L, index)) return false;
        const void* metatable = nullptr;
        if (lua_getmetatable(L, index)) {
            metatable = lua_topointer(L, -1);
            lua_pop(L, 1);
        }
        return UserdataMetatable(UserdataMemory(slot)) == metatable;
    }
    if (type == LUA_TSTRING) {
        size_t size = 0;
        const char* text = lua_tolstring(L, index, &size);
        const auto* characters = reinterpret_cast<const char*>(detail::AddressOf(slot) + detail::kStringHeader);
        return characters == text && StringText(slot).size() == size;
    }
    if (type == LUA_TNUMBER) {
        const double number = lua_tonumber(L, index);
        return std::isnan(number) ? std::isnan(Number(slot))
                                  : std::bit_cast<uint64_t>(Number(slot)) == std::bit_cast<uint64_t>(number);
    }
    return true;
}

/// Pushes a value of every type that a slot can hold, with numbers and texts at their edges, and returns whether
/// every one reads the same both ways.
bool AllAgree(lua_State* L) {
    const int base = lua_gettop(L);
    lua_pushnil(L);
    lua_pushboolean(L, 0);
    lua_pushboolean(L, 1);
    for (const double number : {0.0, -0.0, 1.5, -3.0, 1e300, -1e-300, std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN()}) {
        lua_pushnumber(L, number);
    }
    lua_pushliteral(L, "");
    lua_pushliteral(L, "a name");
    lua_pushlstring(L, "with\0zero", 9);
    lua_pushlightuserdata(L, L);
    lua_pushcfunction(L, [](lua_State*) { return 0; });
    lua_newthread(L);
    lua_newtable(L);
    lua_newuserdata(L, 0);
    lua_newuserdata(L, 12);
    lua_newtable(L);
    lua_setmetatable(L, -2);
    const int count = lua_gettop(L);
    bool agree = Count(L) == count && At(L, count + 1) == detail::kNone;
    for (int index = 1; agree && index <= count; ++index) agree = Agrees(L, index);
    lua_settop(L, base);
    return agree;
}

/// Whether the allocator's data read from the slots is what the interface gives, on the main thread and a coroutine.
bool AllocatorDataAgrees(lua_State* L) {
    // The main thread lies just before its global state, in one block: that is checked before anything is read there.
    const auto* thread = reinterpret_cast<const std::byte*>(L);
    const auto* global = reinterpret_cast<const std::byte*>(detail::Field(L, detail::kGlobalOffset));
    if (global <= thread || global > thread + 1024) return false;
    void* data = nullptr;
    lua_getallocf(L, &data);
    lua_State* coroutine = lua_newthread(L);
    const bool agrees = AllocatorData(L) == data && AllocatorData(coroutine) == data;
    lua_pop(L, 1);
    return agrees;
}

/// Whether a metatable written straight into a new userdata is the one that the interface then finds.
bool WriteAgrees(lua_State* L) {
    const int base = lua_gettop(L);
    lua_newtable(L);
    const void* table = lua_topointer(L, -1);
    SetNewUserdataMetatable(lua_newuserdata(L, 12), table);
    const bool agrees = lua_getmetatable(L, -1) && lua_topointer(L, -1) == table;
    lua_settop(L, base);
    return agrees;
}

}  // namespace

void Probe(lua_State* L) {
    static std::once_flag once;
    std::call_once(once, [L] {
        // The write is tried only once every read has shown that the layout is the one described.
        if (AllAgree(L) && AllocatorDataAgrees(L) && WriteAgrees(L)) detail::enabled = true;
    });
}

}  // namespace qv::lua::slots
