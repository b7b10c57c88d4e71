#pragma once

#include <cstdint>
#include <string_view>

#include "scripting/host/states/lua_calls.h"

namespace qv {

namespace lua {
class Binder;
}  // namespace lua

/// Makes and destroys the two map states; QVGameUpdateService beats them. Main thread only.
namespace LuaService {

using Bindings = void (*)(lua::Binder&);

/// Every state that is made from now on is offered these too. Adding the same again changes nothing.
void AddBindings(Bindings bindings);

/// Each makes a state, runs its start file and only then puts it in its slot. A Lua error comes back as a
/// lua::ScriptException and leaves the slot as it was. The framework needs the script functions to have been added with
/// AddBindings.
void CreateServerLuaState();
void CreateLocalLuaState();

/// A script may cause these: its state is then closed at the end of the frame. The last state stops the watchdog.
void DestroyServerLuaState();
void DestroyLocalLuaState();

/// Collects the garbage of both map states.
void LuaGC();
/// The memory that both use, in KiB.
int32_t LuaGetCount();

// The steps that the application state shares.

/// Opens the libraries and makes every binding.
void Prepare(lua::State& state, bool debugger);
/// Runs the support file, which gives the state its tasks and beats.
void InitStart(lua::State& state);
/// Runs the file and then its global `Main`.
void StartMain(lua::State& state, std::string_view file);

}  // namespace LuaService
}  // namespace qv
