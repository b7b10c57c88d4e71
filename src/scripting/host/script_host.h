#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Enters the scripts and their containers in the class table.
void RegisterScriptClasses();

/// Passes the object model's, the store's, the room's and the web client's events on to the scripts, and resets the
/// host with the worlds. A second call does nothing.
void ConnectScriptHost();

/// Declares the events whose rows the host keeps (HostEvents).
void DeclareHostEvents();

/// The scripts and their containers, and the events that the host passes on to them. The one line of app/modules.
Module ScriptHostModule();

}  // namespace qv
