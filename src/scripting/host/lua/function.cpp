#include "scripting/host/lua/function.h"

#include <fmt/format.h>

#include <cstdlib>
#include <lua.hpp>
#include <string>
#include <utility>

#include "scripting/host/lua/stack_slots.h"
#include "scripting/host/lua/state.h"

namespace qv::lua {
namespace {

bool Takes(const Overload& overload, int count) {
    return count >= overload.minArguments && count <= overload.maxArguments;
}

/// Kinds decide only between forms of the same count: a lone form reports its bad argument by position. Out of line,
/// so that the call of a single form keeps none of the search's registers.
[[gnu::noinline]] const Overload* ChooseAmong(lua_State* L, const std::vector<Overload>& overloads, int count) {
    const Overload* candidate = nullptr;
    int candidates = 0;
    for (const Overload& overload : overloads) {
        if (Takes(overload, count)) {
            candidate = &overload;
            ++candidates;
        }
    }
    if (candidates < 2) return candidate;
    for (const Overload& overload : overloads) {
        if (Takes(overload, count) && (!overload.matches || overload.matches(L))) return &overload;
    }
    return nullptr;
}

const Overload* Choose(lua_State* L, const std::vector<Overload>& overloads) {
    const int count = slots::Top(L);
    // Most names have a single form, and every call comes here.
    if (overloads.size() == 1) return Takes(overloads.front(), count) ? &overloads.front() : nullptr;
    return ChooseAmong(L, overloads, count);
}

std::string RefusalText(lua_State* L, const Function& function, int count) {
    const Overload& first = function.overloads.front();
    if (function.name == "New") return fmt::format("invalid arguments to ctor method: {}.New", function.owner);
    // A method called with a dot misses its object, which is the commonest slip of all.
    const bool lacksObject = function.kind == Function::Kind::Method && (count == 0 || !lua_isuserdata(L, 1));
    const std::string hint = lacksObject ? fmt::format(" ({0}.{1} is a method: call it with a colon, as object:{1}())",
                                                       function.owner, function.name)
                                         : std::string();
    if (function.overloads.size() == 1 && first.minArguments == first.maxArguments) {
        if (function.kind != Function::Kind::Method)
            return fmt::format("no overload for method takes '{}' arguments", count);
        return fmt::format("no overload for method takes '{}' arguments: {}.{}{}", count, function.owner, function.name,
                           hint);
    }
    return fmt::format("invalid arguments to method: {}.{}{}", function.owner, function.name, hint);
}

/// Out of line, so that a call that fits needs no room on the stack for the text.
[[noreturn, gnu::noinline]] void Refuse(lua_State* L, const Function& function) {
    Raise(L, RefusalText(L, function, lua_gettop(L)));
}

/// Function::Call, inline in the closure of a bound function that has no entry point of its own.
[[gnu::always_inline]] inline int CallFunction(lua_State* L, const Function& function) {
    const Overload* overload = Choose(L, function.overloads);
    if (!overload) Refuse(L, function);
    return Guarded(L, [&] { return overload->invoke(L, overload->target.get()); });
}

int CallUpvalue(lua_State* L) {
    return CallFunction(L, *static_cast<const Function*>(lua_touserdata(L, lua_upvalueindex(1))));
}

}  // namespace

int Function::Call(lua_State* L) const {
    return CallFunction(L, *this);
}

void PushFunction(lua_State* L, const Function& function) {
    if (const EntryPoints::Entry entry = State::From(L).Entries().Take(function)) return lua_pushcfunction(L, entry);
    lua_pushlightuserdata(L, const_cast<Function*>(&function));
    lua_pushcclosure(L, &CallUpvalue, 1);
}

void Raise(lua_State* L, const std::string& message) {
    luaL_error(L, "%s", message.c_str());
    std::abort();  // luaL_error does not return, but is not declared so.
}

namespace {

/// A text waits here from an exception's catch to its raise. Raising it may run a finaliser, and so a Guarded call of
/// its own, before the interpreter has copied the text, so the raise takes it out first.
thread_local std::string caught;

}  // namespace

void detail::KeepCaught(const std::exception& error) {
    caught = error.what();
}

void detail::RaiseCaught(lua_State* L) {
    const std::string message = std::exchange(caught, {});
    Raise(L, message);
}

}  // namespace qv::lua
