#pragma once

#include <functional>
#include <string_view>
#include <utility>

#include "app/session/app_lua.h"
#include "scripting/host/events/script_value.h"

namespace qv {

/// What a game session asks of the program that runs it. The shell, which lies above, fills these in; each does nothing
/// until then.
struct GameSessionHooks {
    static GameSessionHooks& Get();

    /// Calls a function of the application's Lua modules. A Lua error comes back as a lua::ScriptException.
    std::function<void(std::string_view module, std::string_view function, const ScriptValue::List& arguments)>
        callApplicationLua;
    /// Tells a host app that the game can start.
    std::function<void()> hostEnterGame;
    /// Sends a host app to one of its routes.
    std::function<void(std::string_view path)> hostRoute;
    /// The map could not be downloaded, which ends the program.
    std::function<void()> downloadFailed;
    /// The quit button of the in-game settings menu: leaves the game.
    std::function<void()> quitFromSettings;

    /// Runs a hook, if it has been filled in.
    template <class Function, class... Args>
    static void Call(const Function& hook, Args&&... args) {
        if (hook) hook(std::forward<Args>(args)...);
    }
};

/// Calls a function of the application's Lua modules that kAppLuaEntries lists through the hook,
/// `CallApplicationLua({"Lobby", "Open"})`.
inline void CallApplicationLua(AppLuaFunction function, const ScriptValue::List& arguments = {}) {
    GameSessionHooks::Call(GameSessionHooks::Get().callApplicationLua, function.Entry().module,
                           function.Entry().function, arguments);
}

}  // namespace qv
