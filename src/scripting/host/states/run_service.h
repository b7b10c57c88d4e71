#pragma once

#include <array>
#include <memory>

#include "scripting/host/lua/state.h"
#include "scripting/host/states/lua_lopper.h"

namespace qv {

/// The slot of one map state. Everything reaches a map state through the two slots, and asks anew each time.
struct QVLuaRunService {
    /// Of the server scripts.
    static QVLuaRunService& LuaRunData();
    /// Of the local scripts.
    static QVLuaRunService& LocalLuaRunData();
    /// The server's first.
    static std::array<QVLuaRunService*, 2> Both() { return {&LuaRunData(), &LocalLuaRunData()}; }

    /// Empties the slot at once. A state that is running is closed at the end of the frame.
    void Reset();

    /// Null while there is no such state.
    std::unique_ptr<lua::State> Lua;
    LuaLopper LuaLoopr;
};

/// Closes a state now or, if its code is on the call stack, at the end of the frame.
void CloseWhenIdle(std::unique_ptr<lua::State> state);

}  // namespace qv
