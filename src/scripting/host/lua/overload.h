#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "scripting/host/lua/function.h"
#include "scripting/host/lua/stack.h"

/// Turns a C++ callable into an `Overload`. Bindings use it through binder.h.
namespace qv::lua {

/// The values of a function's last parameters, for scripts that leave them out.
template <class... T>
struct Defaults {
    explicit Defaults(T... defaults) : values(std::move(defaults)...) {}
    std::tuple<T...> values;
};

std::string FormatSignature(std::initializer_list<std::string> parameters, std::initializer_list<std::string> results);

namespace detail {

template <class Result, class... Parameters>
struct Signature {};

// A member function takes its object first; a lambda does not.
template <class R, class... P>
Signature<R, P...> SignatureOf(R (*)(P...));
template <class R, class C, class... P>
Signature<R, C&, P...> SignatureOf(R (C::*)(P...));
template <class R, class C, class... P>
Signature<R, const C&, P...> SignatureOf(R (C::*)(P...) const);
template <class R, class C, class... P>
Signature<R, P...> WithoutObject(R (C::*)(P...) const);
template <class Lambda>
decltype(WithoutObject(&Lambda::operator())) SignatureOf(Lambda);

template <class T>
using StackOf = Stack<std::remove_cvref_t<T>>;

template <class... T>
std::string Describe(std::initializer_list<std::string> parameters, std::tuple<T...>*) {
    return FormatSignature(parameters, {StackOf<T>::Name()...});
}

template <class Result, class... Parameters>
std::string Describe() {
    if constexpr (std::is_void_v<Result>) {
        return FormatSignature({StackOf<Parameters>::Name()...}, {});
    } else {
        using Results = decltype(std::tuple(std::declval<Result>()));
        return Describe({StackOf<Parameters>::Name()...}, static_cast<Results*>(nullptr));
    }
}

template <class... Parameters>
bool Matches([[maybe_unused]] lua_State* L) {
    [[maybe_unused]] int index = 0;
    return ((++index > lua_gettop(L) || StackOf<Parameters>::Is(L, index)) && ...);
}

/// Converts the arguments left to right, which a braced constructor call guarantees, and then makes the call.
template <class Result, class... Parameters>
struct Invocation {
    template <class Callable>
    Invocation([[maybe_unused]] lua_State* L, const Callable& callable, Parameters... arguments) {
        if constexpr (std::is_void_v<Result>) {
            std::invoke(callable, std::forward<Parameters>(arguments)...);
        } else {
            results = Return(L, std::invoke(callable, std::forward<Parameters>(arguments)...));
        }
    }
    int results = 0;
};

template <class Callable, class Result, class... Parameters, size_t... Index>
Overload Erase(Callable callable, Signature<Result, Parameters...>, std::index_sequence<Index...>) {
    return {
        .minArguments = sizeof...(Parameters),
        .maxArguments = sizeof...(Parameters),
        .invoke =
            [](lua_State* L, const void* target) {
                const auto& function = *static_cast<const Callable*>(target);
                return Invocation<Result, Parameters...>{L, function, Get<Parameters>(L, Index + 1)...}.results;
            },
        .matches = &Matches<Parameters...>,
        .signature = &Describe<Result, Parameters...>,
        .target = std::make_shared<Callable>(std::move(callable)),
    };
}

template <class Result, class... Parameters>
std::index_sequence_for<Parameters...> IndicesOf(Signature<Result, Parameters...>);

/// Lets `overload` be called without its last `count` arguments; `pushDefault` pushes the one at a position from 0.
Overload WithDefaults(Overload overload, int count, std::function<void(lua_State*, int)> pushDefault);

}  // namespace detail

/// `callable` is a function, a member function or a lambda. One of the form `int(lua_State*)` reads the stack itself.
template <class Callable>
Overload MakeOverload(Callable callable) {
    using Signature = decltype(detail::SignatureOf(callable));
    if constexpr (std::is_same_v<Signature, detail::Signature<int, lua_State*>>) {
        return {.invoke = [](lua_State* L, const void* target) { return (*static_cast<const Callable*>(target))(L); },
                .target = std::make_shared<Callable>(std::move(callable))};
    } else {
        return detail::Erase(std::move(callable), Signature{}, decltype(detail::IndicesOf(Signature{})){});
    }
}

template <class Callable, class... T>
Overload MakeOverload(Callable callable, Defaults<T...> defaults) {
    auto pushDefault = [values = std::move(defaults.values)](lua_State* L, int wanted) {
        int position = 0;
        std::apply([&](const auto&... value) { ((position++ == wanted ? Push(L, value) : void()), ...); }, values);
    };
    return detail::WithDefaults(MakeOverload(std::move(callable)), sizeof...(T), pushDefault);
}

}  // namespace qv::lua
