#pragma once

#include <concepts>
#include <cstdint>
#include <lua.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/base/bytes.h"
#include "engine/math/scalar.h"
#include "scripting/host/lua/list.h"
#include "scripting/host/lua/object.h"
#include "scripting/host/lua/stack_slots.h"

namespace qv::lua {

/// How a `T` crosses between the host and Lua. Specialise it to teach the binder another type:
///   Name()        the type as the script reference shows it
///   Is(L, index)  whether the value is of this kind, for choosing among overloads
///   Get(L, index) the value, or a Lua argument error; `index` is positive
///   Push(L, value)
/// The general case is an object of a class bound with `Binder::Class`.
template <class T>
struct Stack {
    static std::string Name() { return classInfo<T>.name; }
    static bool Is(lua_State* L, int index) { return TestHolder<T>(L, index); }
    static T& Get(lua_State* L, int index) { return CheckObject<T>(L, index); }
    static void Push(lua_State* L, const T& value) {
        if constexpr (HeldByHandle<T>) {
            PushHolder<T>(L, const_cast<T&>(value));
        } else if constexpr (HeldByValue<T>) {
            PushHolder<T>(L, value);
        } else {
            PushHolder<T>(L, std::make_shared<T>(value));
        }
    }
};

template <class T>
decltype(auto) Get(lua_State* L, int index) {
    return Stack<std::remove_cvref_t<T>>::Get(L, index);
}

template <class T>
void Push(lua_State* L, const T& value) {
    Stack<std::decay_t<const T>>::Push(L, value);
}

/// Pushes a function's result and returns how many values that makes: one, or one for each element of a tuple.
template <class T>
int Return(lua_State* L, const T& value) {
    Push(L, value);
    return 1;
}

template <class... T>
int Return(lua_State* L, const std::tuple<T...>& values) {
    std::apply([L](const auto&... value) { (Push(L, value), ...); }, values);
    return sizeof...(T);
}

template <>
struct Stack<bool> {
    static std::string Name() { return "boolean"; }
    static bool Is(lua_State* L, int index) { return lua_isboolean(L, index); }
    static bool Get(lua_State* L, int index) {
        if (!Is(L, index)) RaiseTypeError(L, index, "boolean");
        return lua_toboolean(L, index);
    }
    static void Push(lua_State* L, bool value) { lua_pushboolean(L, value); }
};

/// Integers truncate toward zero and saturate at 32 bits, NaN gives 0, and narrower ones keep the low bits.
template <class T>
    requires std::floating_point<T> || (std::integral<T> && sizeof(T) <= sizeof(int32_t))
struct Stack<T> {
    static std::string Name() { return "number"; }
    static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TNUMBER; }
    static T Get(lua_State* L, int index) {
        const double number = slots::CheckNumber(L, index);
        if constexpr (std::floating_point<T>) {
            return static_cast<T>(number);
        } else if constexpr (sizeof(T) == sizeof(int32_t)) {
            return SaturatingCast<T>(number);
        } else {
            return static_cast<T>(TruncateToInt(number));
        }
    }
    static void Push(lua_State* L, T value) { lua_pushnumber(L, value); }
};

/// 64-bit integers are objects, since a Lua number would lose their low bits. Numbers and decimal texts are taken too.
template <class T>
struct Int64Stack {
    static std::string Name() { return std::is_signed_v<T> ? "int64" : "uint64"; }
    static bool Is(lua_State* L, int index);
    static T Get(lua_State* L, int index);
    static void Push(lua_State* L, T value) { PushHolder<T>(L, value); }
};

template <>
struct Stack<int64_t> : Int64Stack<int64_t> {};
template <>
struct Stack<uint64_t> : Int64Stack<uint64_t> {};

/// The view points into the Lua string, and is good during the call. Nil is taken as empty.
template <>
struct Stack<std::string_view> {
    static std::string Name() { return "string"; }
    static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TSTRING || lua_isnil(L, index); }
    static std::string_view Get(lua_State* L, int index) {
        // Names reach here on every member access, so the common case asks the interpreter once.
        size_t size = 0;
        if (const char* text = slots::ToString(L, index, &size)) return {text, size};
        return GetOther(L, index);
    }
    static void Push(lua_State* L, std::string_view value) { lua_pushlstring(L, value.data(), value.size()); }

private:
    /// Empty for nil, otherwise an argument error.
    static std::string_view GetOther(lua_State* L, int index);
};

template <>
struct Stack<std::string> : Stack<std::string_view> {
    static std::string Get(lua_State* L, int index) { return std::string(Stack<std::string_view>::Get(L, index)); }
};

template <>
struct Stack<const char*> {
    static std::string Name() { return "string"; }
    static void Push(lua_State* L, const char* value) { lua_pushstring(L, value); }
};

/// Pushes nil. As a parameter it takes anything and looks at nothing.
template <>
struct Stack<std::monostate> {
    static std::string Name() { return "nil"; }
    static bool Is(lua_State*, int) { return true; }
    static std::monostate Get(lua_State*, int) { return {}; }
    static void Push(lua_State* L, std::monostate) { lua_pushnil(L); }
};

bool IsEnum(lua_State* L, int index, const ClassInfo& info);
int32_t GetEnum(lua_State* L, int index, const ClassInfo& info);
void PushEnum(lua_State* L, int32_t value, const ClassInfo& info);

/// An enumeration is a number, unless the state has bound it with `Binder::Enum`: then only its members will do.
template <class T>
    requires std::is_enum_v<T>
struct Stack<T> {
    static std::string Name() { return "enum"; }
    static bool Is(lua_State* L, int index) { return IsEnum(L, index, classInfo<T>); }
    static T Get(lua_State* L, int index) { return static_cast<T>(GetEnum(L, index, classInfo<T>)); }
    static void Push(lua_State* L, T value) { PushEnum(L, static_cast<int32_t>(value), classInfo<T>); }
};

/// What the types that can be absent share: absent is nil.
template <class T>
struct Nullable {
    static std::string Name() { return Stack<T>::Name() + "?"; }
    static bool Is(lua_State* L, int index) { return lua_isnoneornil(L, index) || Stack<T>::Is(L, index); }
    static void Push(lua_State* L, const auto& value) { value ? lua::Push(L, *value) : lua_pushnil(L); }
};

template <class T>
struct Stack<std::optional<T>> : Nullable<T> {
    static std::optional<T> Get(lua_State* L, int index) {
        return lua_isnoneornil(L, index) ? std::nullopt : std::optional<T>(lua::Get<T>(L, index));
    }
};

template <class T>
struct Stack<T*> : Nullable<std::remove_const_t<T>> {
    static T* Get(lua_State* L, int index) { return lua_isnoneornil(L, index) ? nullptr : &lua::Get<T>(L, index); }
};

template <class T>
struct Stack<Handle<T>> : Stack<T*> {};

template <class T>
struct Stack<std::shared_ptr<T>> : Nullable<T> {
    static std::shared_ptr<T> Get(lua_State* L, int index) {
        if (lua_isnoneornil(L, index)) return nullptr;
        CheckObject<T>(L, index);
        return *TestHolder<T>(L, index);
    }
    static void Push(lua_State* L, const std::shared_ptr<T>& value) {
        value ? PushHolder<T>(L, value) : lua_pushnil(L);
    }
};

template <class... T>
struct Stack<std::variant<T...>> {
    static std::string Name() { return "any"; }
    static void Push(lua_State* L, const std::variant<T...>& value) {
        std::visit([L](const auto& held) { lua::Push(L, held); }, value);
    }
};

/// Pushed as a zero-based list; taken from a list or an array table.
template <class T>
struct ListStack {
    static std::string Name() { return "list of " + Stack<T>::Name(); }
    static bool Is(lua_State* L, int index) { return IsListOrTable(L, index); }
    static std::vector<T> Get(lua_State* L, int index) {
        std::vector<T> items;
        const int count = PushItems(L, index);
        for (int slot = 1; slot <= count; ++slot) {
            lua_rawgeti(L, -1, slot);
            items.push_back(lua::Get<T>(L, lua_gettop(L)));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return items;
    }
    static void Push(lua_State* L, const std::vector<T>& items) {
        PushTable(L, items);
        WrapAsList(L, static_cast<int>(items.size()));
    }
    static void PushTable(lua_State* L, const std::vector<T>& items) {
        lua_createtable(L, static_cast<int>(items.size()), 0);
        int count = 0;
        for (const T& item : items) {
            lua::Push(L, item);
            lua_rawseti(L, -2, ++count);
        }
    }
};

template <class T>
struct Stack<std::vector<T>> : ListStack<T> {};

/// A plain table keyed by texts, both ways. A key of another type is an argument error.
template <class T>
struct Stack<std::map<std::string, T>> {
    static std::string Name() { return "table of string to " + Stack<T>::Name(); }
    static bool Is(lua_State* L, int index) { return lua_istable(L, index); }
    static std::map<std::string, T> Get(lua_State* L, int index) {
        if (!Is(L, index)) RaiseTypeError(L, index, "table");
        std::map<std::string, T> items;
        lua_pushnil(L);
        while (lua_next(L, index) != 0) {
            // Converting a number key in place would confuse the traversal.
            if (lua_type(L, -2) != LUA_TSTRING) RaiseTypeError(L, lua_gettop(L) - 1, "string key");
            items.insert_or_assign(lua::Get<std::string>(L, lua_gettop(L) - 1), lua::Get<T>(L, lua_gettop(L)));
            lua_pop(L, 1);
        }
        return items;
    }
    static void Push(lua_State* L, const std::map<std::string, T>& items) {
        lua_createtable(L, 0, static_cast<int>(items.size()));
        for (const auto& [key, item] : items) {
            lua::Push(L, key);
            lua::Push(L, item);
            lua_rawset(L, -3);
        }
    }
};

/// A result that arrives in the state's one list of that name, which the next such result refills.
template <class T>
struct SharedList {
    const char* name;
    std::vector<T> items;
    /// Whether the list, emptied, is given as nil.
    bool nilWhenEmpty = false;
};

template <class T>
struct Stack<SharedList<T>> {
    static std::string Name() { return ListStack<T>::Name(); }
    static void Push(lua_State* L, const SharedList<T>& list) {
        ListStack<T>::PushTable(L, list.items);
        WrapAsSharedList(L, static_cast<int>(list.items.size()), list.name);
        if (list.nilWhenEmpty && list.items.empty()) {
            lua_pop(L, 1);
            lua_pushnil(L);
        }
    }
};

/// A result that arrives as a plain table indexed from one, which is what the objects' functions give.
template <class T>
struct Array {
    std::vector<T> items;
};

template <class T>
struct Stack<Array<T>> {
    static std::string Name() { return "{" + Stack<T>::Name() + "}"; }
    static void Push(lua_State* L, const Array<T>& array) { ListStack<T>::PushTable(L, array.items); }
};

/// Bytes are also taken from a string, and nil is none.
template <>
struct Stack<Bytes> : ListStack<uint8_t> {
    static bool Is(lua_State* L, int index) { return Stack<std::string>::Is(L, index) || ListStack::Is(L, index); }
    static Bytes Get(lua_State* L, int index);
};

}  // namespace qv::lua
