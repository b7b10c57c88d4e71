#pragma once

#include <cstdint>
#include <lua.hpp>

#include "scripting/host/lua/object.h"
#include "scripting/host/lua/stack_slots.h"
#include "scripting/host/lua/state.h"

namespace qv::lua {

/// TestObject inline, for the operators that every member access runs and that check the same few values each time.
/// Where the slots are read straight, a check is the value's tag, its metatable and the state's table of the class,
/// all read without a call; otherwise it is TestObject's.
[[gnu::always_inline]] inline void* TestObjectInline(lua_State* L, int index, const ClassInfo& info) {
    if (!slots::Enabled() || index <= 0) return TestObject(L, index, info);
    const uint64_t slot = slots::At(L, index);
    if (!slots::IsUserdata(slot)) return nullptr;
    void* memory = slots::UserdataMemory(slot);
    const State& state = *static_cast<const State*>(slots::AllocatorData(L));
    return state.IsClassTable(info.row, slots::UserdataMetatable(memory)) ? memory : nullptr;
}

template <class T>
Holder<T>* TestHolderInline(lua_State* L, int index) {
    return static_cast<Holder<T>*>(TestObjectInline(L, index, classInfo<T>));
}

}  // namespace qv::lua
