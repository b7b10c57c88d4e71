#pragma once

#include "core/object_model/module.h"

namespace qv {

/// The room server's handlers of the requests that clients make through the script functions. Once per process.
void ConnectScriptApi();

/// The functions that every object, the tree and the properties give scripts. The one line of app/modules.
Module ScriptApiModule();

}  // namespace qv
