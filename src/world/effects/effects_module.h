#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Enters the particle effects, lines, trails and decals in the class table.
void RegisterEffectsClasses();

/// Lets decals follow the faces of their parts. A second call does nothing.
void ConnectEffects();

/// The effects' script functions.
void BindEffectsScripts(ScriptApi& api);

/// Particle effects, lines, trails and decals. The one line of app/modules.
Module EffectsModule();

}  // namespace qv
