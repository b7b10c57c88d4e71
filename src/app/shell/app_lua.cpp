/*
 * Checks that the Lua state has each function listed as module and function, and throws one error
 * that names all the missing ones together instead of stopping at the first.
 */
#include "app/shell/app_lua.h"

#include <fmt/format.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "scripting/host/states/lua_calls.h"

namespace qv {

void CheckAppLuaEntries(lua::State& state, std::span<const AppLuaEntry> entries) {
    std::vector<std::string> missing;
    for (const AppLuaEntry& entry : entries) {
        const std::string name = fmt::format("{}.{}", entry.module, entry.function);
        if (!LuaService::HasFunction(state, name)) missing.push_back(name);
    }
    if (!missing.empty()) {
        throw std::runtime_error(
            fmt::format("The application's Lua modules lack {}, which the program calls", fmt::join(missing, ", ")));
    }
}

}  // namespace qv
