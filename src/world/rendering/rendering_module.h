#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Enters this folder's entity classes in the class table.
void RegisterRenderingClasses();

/// Makes the look of a map end with its worlds, and the material cache with the store's. A second call does nothing.
void ConnectRendering();

/// Sounds, cameras, lights, the environment and tweens. The one line of app/modules.
Module RenderingModule();

}  // namespace qv
