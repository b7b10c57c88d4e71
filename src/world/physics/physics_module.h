#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Registers wheels, constant forces and explosions.
void RegisterPhysicsClasses();

/// Connects collisions, wheels and the navigation mesh to the parts, the world's step and the room. Call it once.
void ConnectPhysics();

/// Wheels, forces, explosions, collisions and the navigation mesh. The one line of app/modules.
Module PhysicsModule();

}  // namespace qv
