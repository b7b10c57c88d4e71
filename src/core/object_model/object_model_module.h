#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Enters this folder's entity classes in the class table, and lets the script log name entities.
void RegisterObjectModelClasses();

/// The values, the storage roots and the editor's delete folder. The one line of app/modules.
Module ObjectModelModule();

}  // namespace qv
