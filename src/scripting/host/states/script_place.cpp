#include "scripting/host/states/script_place.h"

#include <fmt/format.h>

#include <algorithm>
#include <lua.hpp>
#include <string_view>

#include "core/runtime/script_log.h"
#include "engine/base/text.h"
#include "scripting/host/lua/state.h"

namespace qv {

std::string ScriptPlace::ToString() const {
    return fmt::format("{}:{}", path, line);
}

std::optional<ScriptPlace> AuthorsPlace(lua_State* L, lua_Debug* where) {
    // A map's chunk is named "#GUID#path@...", which the loader gives it.
    if (!lua_getinfo(L, "Sl", where) || where->source[0] != '#') return std::nullopt;
    const std::string_view source = where->source;
    const size_t secondHash = source.find('#', 1);
    const size_t at = source.find('@');
    if (secondHash == std::string_view::npos || at == std::string_view::npos || at < secondHash) return std::nullopt;
    ScriptPlace place{.path = std::string(source.substr(secondHash + 1, at - secondHash - 1))};
    const auto guid = ParseNumber<int32_t>(source.substr(1, secondHash - 1));
    const auto& findPath = LogService::ScriptHooks().scriptPath;
    const int32_t owner = lua::State::From(L).World();
    if (auto known = guid && findPath ? findPath(*guid, owner) : std::nullopt) place.path = std::move(*known);
    // The host's wrapper puts one line before the author's code.
    place.line = std::max(where->currentline - 1, 0);
    return place;
}

std::optional<ScriptPlace> CallingScriptPlace(lua_State* L) {
    lua_Debug where{};
    for (int level = 0; lua_getstack(L, level, &where); ++level) {
        if (auto place = AuthorsPlace(L, &where)) return place;
    }
    return std::nullopt;
}

}  // namespace qv
