#pragma once

namespace qv {

namespace lua {
class Binder;
}  // namespace lua

// What the shell offers to the application's Lua modules. Only `CoreFunction` has a part for map scripts too.

/// `GameManager`, `NetworkManager`, `SoundManager` and `ResourceManager`.
void BindManagers(lua::Binder& binder);
/// `LuaCallCsharpHelper` and `PlayerSuitItem`.
void BindGameStates(lua::Binder& binder);
/// `Launch`: what the command line asks for, and the end of the run.
void BindLaunch(lua::Binder& binder);
void BindAppConst(lua::Binder& binder);
void BindUtil(lua::Binder& binder);
void BindHostApp(lua::Binder& binder);
void BindCoreFunction(lua::Binder& binder);
/// The lobby's list of maps seen and its search history.
void BindCacheServerDataUtil(lua::Binder& binder);

}  // namespace qv
