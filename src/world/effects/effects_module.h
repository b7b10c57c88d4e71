#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Enters the particle effects, lines and trails in the class table.
void RegisterEffectsClasses();

/// Particle effects, lines, trails and decals. The one line of app/modules.
Module EffectsModule();

}  // namespace qv
