#pragma once

#include <concepts>
#include <cstddef>
#include <lua.hpp>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/scene/handle.h"

/// Host objects inside Lua. How one is held follows from its type:
/// a `Tracked` one by handle, a trivially copyable one by value, any other by shared ownership.
namespace qv::lua {

/// The identity of a bound class or enumeration; its address keys the metatable in each state.
struct ClassInfo {
    const char* name = "object";
    /// Its row in each state's table of bound classes (`State::ClassRow`), given when a state first binds it.
    mutable int row = -1;
};

template <class T>
inline ClassInfo classInfo;

template <class T>
concept HeldByHandle = std::derived_from<T, Tracked>;
template <class T>
concept HeldByValue = !HeldByHandle<T> && std::is_trivially_copyable_v<T>;

template <class T>
using Holder =
    std::conditional_t<HeldByHandle<T>, Handle<T>, std::conditional_t<HeldByValue<T>, T, std::shared_ptr<T>>>;

/// Pushes the class's metatable, or nothing and returns false when this state has not bound it.
bool PushMetatable(lua_State* L, const ClassInfo& info);

/// Makes and pushes the class's metatable, which scripts cannot reach, with the finaliser of its objects if any.
void NewMetatable(lua_State* L, const ClassInfo& info, lua_CFunction finaliser = nullptr);

/// The context that the class's handlers were given last in this state, or null.
const void* HandlerContext(lua_State* L, const ClassInfo& info);

/// Pushes an object of the class and returns its memory.
void* NewObject(lua_State* L, const ClassInfo& info, size_t size);

/// The memory of the value at `index` if it is an object of the class, otherwise null.
void* TestObject(lua_State* L, int index, const ClassInfo& info);

/// Raises "bad argument #n ... (`expected` expected, got ...)".
[[noreturn]] void RaiseTypeError(lua_State* L, int index, const char* expected);

/// Raises the error for using an object whose target is gone.
[[noreturn]] void RaiseDestroyed(lua_State* L, const ClassInfo& info);

template <class T>
void PushHolder(lua_State* L, Holder<T> holder) {
    static_assert(alignof(Holder<T>) <= alignof(void*), "Lua aligns userdata like a pointer");
    new (NewObject(L, classInfo<T>, sizeof(holder))) Holder<T>(std::move(holder));
}

template <class T>
Holder<T>* TestHolder(lua_State* L, int index) {
    return static_cast<Holder<T>*>(TestObject(L, index, classInfo<T>));
}

/// The living `T` at `index`; anything else is a Lua error.
template <class T>
T& CheckObject(lua_State* L, int index) {
    Holder<T>* holder = TestHolder<T>(L, index);
    if (!holder) RaiseTypeError(L, index, classInfo<T>.name);
    if constexpr (HeldByValue<T>) {
        return *holder;
    } else {
        if (!*holder) RaiseDestroyed(L, classInfo<T>);
        return **holder;
    }
}

}  // namespace qv::lua
