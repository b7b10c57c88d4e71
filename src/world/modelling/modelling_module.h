#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Hands loaded models' union meshes to the store and forgets the store when the worlds are cleared. A second call
/// does nothing.
void ConnectModelling();

/// The union mesh store and its disk cache. The one line of app/modules.
Module ModellingModule();

}  // namespace qv
