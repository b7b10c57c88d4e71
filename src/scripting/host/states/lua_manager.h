#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/scene/handle.h"
#include "engine/scene/signal.h"
#include "scripting/host/events/script_value.h"
#include "scripting/host/states/lua_lopper.h"

namespace qv {

/// Owns the application state, in which the lobby, login and menu modules run. It lives across games, and the frame
/// loop beats it. Lua errors are logged and come back as lua::ScriptException.
class LuaManager : public Tracked {
public:
    /// Makes the state; nothing runs in it yet.
    LuaManager();
    ~LuaManager();

    /// Runs "Main.lua" and its `Main`, and starts the beats.
    void InitStart();
    /// Runs a file of the bundle, such as "Logic/Game".
    void DoFile(std::string_view name);
    /// Calls a function such as "Game.OnInitOK" and gives its results; a missing one is logged and gives none.
    ScriptValue::List CallFunction(std::string_view name, std::span<const ScriptValue> arguments = {});
    void LuaGC();
    /// From then on the calls above do nothing.
    void Close();

    /// Null once closed.
    lua::State* State() const { return lua_.get(); }

private:
    void BindSelf();

    std::unique_ptr<lua::State> lua_;
    LuaLopper loop_;
    std::vector<Subscription> phases_;
};

}  // namespace qv
