#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Enters the particle effects in the class table.
void RegisterEffectsClasses();

/// Particle effects. The one line of app/modules.
Module EffectsModule();

}  // namespace qv
