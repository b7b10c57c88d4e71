#pragma once

#include <span>

#include "scripting/host/states/lua_service.h"

namespace qv {

/// Connects the shell to the hooks of the folders below, and offers it to the application's Lua modules.
/// A second call does nothing.
void ConnectShell();

/// What ConnectShell offers to every script state, each binding for its own audience.
std::span<const LuaService::Bindings> ShellBindings();

}  // namespace qv
