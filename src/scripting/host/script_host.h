#pragma once

namespace qv {

/// Enters the scripts and their containers in the class table.
void RegisterScriptClasses();

/// Passes the object model's, the room's and the web client's events on to the scripts, and resets the host with the
/// worlds. A second call does nothing.
void ConnectScriptHost();

}  // namespace qv
