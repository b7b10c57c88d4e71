#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Connects collisions and the navigation mesh to the parts, the world's step and the room. Call it once.
void ConnectPhysics();

/// Collisions, rays and the navigation mesh. The one line of app/modules.
Module PhysicsModule();

}  // namespace qv
