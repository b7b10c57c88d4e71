#pragma once

namespace qv {

/// Connects the shell to the hooks of the folders below, and offers it to the application's Lua modules.
/// A second call does nothing.
void ConnectShell();

}  // namespace qv
