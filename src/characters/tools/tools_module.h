#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Enters this folder's entity classes in the class table. It has no other effect, and may be called again.
void RegisterToolClasses();
/// Lets the server world's hooks hear what touches them, and every map start with a free turn to pick up.
void ConnectTools();

/// Tools and the hooks that hold them. The one line of app/modules.
Module ToolsModule();

}  // namespace qv
