#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Enters this folder's entity classes in the class table. It has no other effect, and may be called again.
void RegisterInputClasses();

/// Has what a map's scripts listen to, bind and filter end with that map. A second call does nothing.
void ConnectInput();

/// Input for the map's scripts. The one line of app/modules.
Module InputModule();

}  // namespace qv
