/*
 * Formats the text of a signature, and wraps an overload so that its last arguments may be left
 * out, by pushing the missing ones before the real call.
 */
#include "scripting/host/lua/overload.h"

#include <fmt/format.h>

namespace qv::lua {

std::string FormatSignature(std::initializer_list<std::string> parameters, std::initializer_list<std::string> results) {
    return fmt::format("({}){}{}", fmt::join(parameters, ", "), results.size() ? " -> " : "", fmt::join(results, ", "));
}

Overload detail::WithDefaults(Overload overload, int count, std::function<void(lua_State*, int)> pushDefault) {
    struct Padded {
        Overload full;
        int required;
        std::function<void(lua_State*, int)> pushDefault;
    };
    // With 3 parameters and 1 default this is 2, so a call with 2 arguments pushes default 0. The
    // copy in `Padded` must be made before `invoke` is replaced, as the new one ends by calling
    // the old.
    const int required = overload.maxArguments - count;
    overload.target = std::make_shared<Padded>(Padded{overload, required, std::move(pushDefault)});
    overload.minArguments = required;
    overload.invoke = [](lua_State* L, const void* target) {
        const auto& padded = *static_cast<const Padded*>(target);
        while (lua_gettop(L) < padded.full.maxArguments) padded.pushDefault(L, lua_gettop(L) - padded.required);
        return padded.full.invoke(L, padded.full.target.get());
    };
    return overload;
}

}  // namespace qv::lua
