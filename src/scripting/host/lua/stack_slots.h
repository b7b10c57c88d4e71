#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <lua.hpp>
#include <string_view>

/// Reads of the interpreter's stack without a call into it, for the few reads that every bound call and member access
/// makes: an argument's count, its type, a userdata's memory and metatable, a string's text, a number and the state's
/// allocator data. Through the interface each is a call that first turns the index into a slot, which together cost a
/// member access more than its own code.
///
/// The interpreter's interface does not describe its slots, so the layout below is what this build of the library
/// keeps (a 64-bit slot: a double, or a type tag in its top 17 bits and an address in the rest), and it is used only
/// once `Probe` has checked every read against the interface on values of each type. Until then, and whenever the
/// library keeps them otherwise, each read goes through the interface as before, with the same results.
namespace qv::lua::slots {

namespace detail {

/// The tags that the slots' top 17 bits hold, shifted down with their sign.
constexpr int64_t kStringTag = ~int64_t{4};
constexpr int64_t kUserdataTag = ~int64_t{12};
/// Every tag at or below this, taken without its sign, is a number.
constexpr uint32_t kLastNumberTag = ~13u;
/// What At gives past the frame's top: nil's tag, which is none of the above.
constexpr uint64_t kNone = ~uint64_t{0};
constexpr uint64_t kAddressMask = (uint64_t{1} << 47) - 1;

/// Where a coroutine keeps its global state, its frame's first argument and the first free slot.
constexpr size_t kGlobalOffset = 16;
constexpr size_t kBaseOffset = 32;
/// Where the global state keeps the data that its allocator is called with.
constexpr size_t kAllocatorDataOffset = 8;
constexpr size_t kTopOffset = 40;
/// A userdata's header before its memory, and where in it the metatable lies.
constexpr size_t kUserdataHeader = 48;
constexpr size_t kUserdataMetatable = 32;
/// A string's header before its characters, and where in it the length lies.
constexpr size_t kStringHeader = 24;
constexpr size_t kStringLength = 20;

/// Set once by Probe, within its call_once, as the first state is made. Every read comes after a state is made, and so
/// after that call, which orders the write before it: a plain flag, which the compiler may test where it lies, where
/// an atomic one is loaded anew for each of the few reads that every call makes.
inline bool enabled = false;

/// The pointer that `object` keeps at `offset`.
inline const uint64_t* Field(const void* object, size_t offset) {
    const uint64_t* field = nullptr;
    std::memcpy(&field, static_cast<const std::byte*>(object) + offset, sizeof(field));
    return field;
}

inline int64_t TagOf(uint64_t slot) {
    return static_cast<int64_t>(slot) >> 47;
}

inline const std::byte* AddressOf(uint64_t slot) {
    return reinterpret_cast<const std::byte*>(slot & kAddressMask);
}

}  // namespace detail

/// Checks the layout against the interface on a value of every type and enables the reads if all agree. The first
/// state calls it; later calls do nothing.
void Probe(lua_State* L);

/// Whether the reads below look at the slots themselves.
inline bool Enabled() {
    return detail::enabled;
}

/// The slot of a positive index within the frame, or detail::kNone for one past its top. Only while Enabled.
inline uint64_t At(lua_State* L, int index) {
    const uint64_t* slot = detail::Field(L, detail::kBaseOffset) + (index - 1);
    return slot < detail::Field(L, detail::kTopOffset) ? *slot : detail::kNone;
}

/// The count of the frame's values. Only while Enabled.
inline int Count(lua_State* L) {
    return static_cast<int>(detail::Field(L, detail::kTopOffset) - detail::Field(L, detail::kBaseOffset));
}

inline bool IsUserdata(uint64_t slot) {
    return detail::TagOf(slot) == detail::kUserdataTag;
}
inline bool IsString(uint64_t slot) {
    return detail::TagOf(slot) == detail::kStringTag;
}
inline bool IsNumber(uint64_t slot) {
    return static_cast<uint32_t>(detail::TagOf(slot)) <= detail::kLastNumberTag;
}

/// What a userdata's slot holds: its memory as lua_touserdata gives it.
inline void* UserdataMemory(uint64_t slot) {
    return const_cast<std::byte*>(detail::AddressOf(slot) + detail::kUserdataHeader);
}

inline std::string_view StringText(uint64_t slot) {
    const std::byte* string = detail::AddressOf(slot);
    uint32_t size = 0;
    std::memcpy(&size, string + detail::kStringLength, sizeof(size));
    return {reinterpret_cast<const char*>(string + detail::kStringHeader), size};
}

inline double Number(uint64_t slot) {
    return std::bit_cast<double>(slot);
}

/// The metatable of the userdata with that memory, as lua_topointer gives it. Only while Enabled.
inline const void* UserdataMetatable(const void* memory) {
    const void* table = nullptr;
    std::memcpy(&table, static_cast<const std::byte*>(memory) - detail::kUserdataHeader + detail::kUserdataMetatable,
                sizeof(table));
    return table;
}

/// What lua_getallocf gives as the allocator's data: the same for every coroutine of a state. Only while Enabled.
inline void* AllocatorData(lua_State* L) {
    return const_cast<uint64_t*>(detail::Field(detail::Field(L, detail::kGlobalOffset), detail::kAllocatorDataOffset));
}

/// lua_gettop.
inline int Top(lua_State* L) {
    return Enabled() ? Count(L) : lua_gettop(L);
}

/// The memory of the full userdata at `index`, or null for any other value, a light userdata among them.
inline void* UserdataAt(lua_State* L, int index) {
    if (Enabled() && index > 0) {
        const uint64_t slot = At(L, index);
        return IsUserdata(slot) ? UserdataMemory(slot) : nullptr;
    }
    return lua_type(L, index) == LUA_TUSERDATA ? lua_touserdata(L, index) : nullptr;
}

/// lua_tolstring, which turns a number into its text in the slot and gives null for any other value.
inline const char* ToString(lua_State* L, int index, size_t* size) {
    if (Enabled() && index > 0) {
        if (const uint64_t slot = At(L, index); IsString(slot)) {
            const std::string_view text = StringText(slot);
            *size = text.size();
            return text.data();
        }
    }
    return lua_tolstring(L, index, size);
}

/// luaL_checknumber, which also takes a number's text and raises its argument error for anything else.
inline double CheckNumber(lua_State* L, int index) {
    if (Enabled() && index > 0) {
        if (const uint64_t slot = At(L, index); IsNumber(slot)) return Number(slot);
    }
    return luaL_checknumber(L, index);
}

/// Gives the userdata whose memory lua_newuserdata has just returned the metatable `table` (lua_topointer's address),
/// as lua_setmetatable would. A new userdata is never black to the collector, so the write needs no barrier, and the
/// table must be kept alive elsewhere, as a bound class's is by the registry. Only while Enabled.
inline void SetNewUserdataMetatable(void* memory, const void* table) {
    std::memcpy(static_cast<std::byte*>(memory) - detail::kUserdataHeader + detail::kUserdataMetatable, &table,
                sizeof(table));
}

}  // namespace qv::lua::slots
