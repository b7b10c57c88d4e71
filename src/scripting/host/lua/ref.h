#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "scripting/host/lua/stack.h"
#include "scripting/host/lua/state.h"

namespace qv::lua {

/// Pushes the value under a dotted name such as "EventManager.CallEvents"; nil if any step is missing.
void PushGlobal(lua_State* L, std::string_view dottedName);

/// Keeps any Lua value for the host. It may outlive its state: it is then nil, and calling it does nothing.
class Ref {
public:
    Ref() = default;
    Ref(lua_State* L, int index);

    /// What PushGlobal finds.
    static Ref Global(State& state, std::string_view dottedName);

    /// Keeps a function for the host to call later. Where the state has a callback adapter, the call then runs as a
    /// task of the script that handed the function over: under the watchdog, and not after that script has ended.
    static Ref Callback(lua_State* L, int index);
    /// Makes the function in argument 1, which takes a function and returns its stand-in, the callback adapter.
    static int SetCallbackAdapter(lua_State* L);

    /// False for nil.
    explicit operator bool() const { return GetState() != nullptr; }
    bool IsFunction() const;

    /// Null for nil and once the state is gone.
    State* GetState() const;

    /// Pushes nil into any state but its own.
    void Push(lua_State* L) const;

    /// Calls the value, and converts its first result unless `Result` is void. Throws ScriptException.
    template <class Result = void, class... Args>
    Result Call(const Args&... args) const {
        auto pushArguments = [&]([[maybe_unused]] lua_State* L) { (lua::Push(L, args), ...); };
        if constexpr (std::is_void_v<Result>) {
            CallWith(pushArguments, nullptr);
        } else {
            Result result{};
            CallWith(pushArguments, [&](lua_State* L) {
                lua_settop(L, 1);
                result = lua::Get<Result>(L, 1);
            });
            return result;
        }
    }

    /// Calls the value with whatever `pushArguments` pushes; `readResults`, if given, finds all results on the stack.
    void CallWith(const std::function<void(lua_State*)>& pushArguments,
                  const std::function<void(lua_State*)>& readResults) const;

private:
    struct Slot;
    std::shared_ptr<const Slot> slot_;
};

template <>
struct Stack<Ref> {
    static std::string Name() { return "any"; }
    static bool Is(lua_State*, int) { return true; }
    static Ref Get(lua_State* L, int index) { return {L, index}; }
    static void Push(lua_State* L, const Ref& value) { value.Push(L); }
};

/// A Lua function as a host callback; nil gives an empty one.
template <class Result, class... Args>
struct Stack<std::function<Result(Args...)>> {
    static std::string Name() { return "function"; }
    static bool Is(lua_State* L, int index) { return lua_isfunction(L, index) || lua_isnil(L, index); }
    static std::function<Result(Args...)> Get(lua_State* L, int index) {
        if (!Is(L, index)) RaiseTypeError(L, index, "function");
        if (lua_isnil(L, index)) return nullptr;
        return [function = Ref::Callback(L, index)](Args... args) { return function.Call<Result>(args...); };
    }
};

}  // namespace qv::lua
