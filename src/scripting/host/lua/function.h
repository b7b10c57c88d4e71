#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

struct lua_State;

namespace qv::lua {

/// One form of a bound function, with its C++ types erased.
struct Overload {
    static constexpr int kAnyCount = 1 << 16;

    int minArguments = 0;
    int maxArguments = kAnyCount;
    /// Converts the arguments, calls `target` and returns the number of results pushed.
    int (*invoke)(lua_State*, const void* target) = nullptr;
    /// Whether the values on the stack are of the parameters' kinds.
    bool (*matches)(lua_State*) = nullptr;
    /// Such as "(number, Vector3) -> boolean"; null for a function that reads the stack itself.
    std::string (*signature)() = nullptr;
    std::shared_ptr<const void> target;
    /// What the script reference says of it.
    const char* doc = "";
};

/// A name that scripts call, read or assign.
struct Function {
    enum class Kind { Static, StaticGetter, StaticSetter, Method, Getter, Setter };

    std::string owner;  ///< The table or class; empty for a global.
    std::string name;
    Kind kind = Kind::Static;
    std::vector<Overload> overloads;
    /// The module that bound it; only its own module may add forms to it.
    std::string_view registrant;

    /// Runs the first form that fits the stack. Exceptions become Lua errors.
    int Call(lua_State* L) const;
};

/// Pushes a Lua function that calls `function`, which must live as long as the state.
void PushFunction(lua_State* L, const Function& function);

/// Raises a Lua error that names the calling script's line.
[[noreturn]] void Raise(lua_State* L, const std::string& message);

namespace detail {

/// Keeps the text of an exception that Guarded caught for RaiseCaught, outside the frame of the call, so that a call
/// that goes well makes no room there for a text.
void KeepCaught(const std::exception& error);
/// Raises the text that KeepCaught kept last on this thread, once the exception is done with.
[[noreturn]] void RaiseCaught(lua_State* L);

}  // namespace detail

/// Runs host code that Lua called, and turns its exceptions into Lua errors. Lua's own errors pass through.
template <class Body>
int Guarded(lua_State* L, Body&& body) {
    try {
        return body();
    } catch (const std::exception& error) {
        detail::KeepCaught(error);
    }
    detail::RaiseCaught(L);
}

}  // namespace qv::lua
