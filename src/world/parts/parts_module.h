#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Enters parts, meshes, models, folders, the workspace and spawn points in the class table.
void RegisterPartClasses();

/// Parts, meshes, models, folders, the workspace and spawn points. The one line of app/modules.
Module PartsModule();

}  // namespace qv
