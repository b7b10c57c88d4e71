#pragma once

#include "core/object_model/module.h"

namespace qv {

/// The functions that every object, the tree and the properties give scripts. The one line of app/modules.
Module ScriptApiModule();

}  // namespace qv
