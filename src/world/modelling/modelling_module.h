#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Hands loaded models' union meshes to the store and forgets the store when the worlds are cleared. A second call
/// does nothing.
void ConnectModelling();

/// Union and negative parts, the union mesh store and its disk cache, and the script functions that unite parts. The
/// one line of app/modules.
Module ModellingModule();

}  // namespace qv
