#pragma once

namespace qv {

/// Registers wheels, constant forces and explosions.
void RegisterPhysicsClasses();

/// Connects collisions, wheels and the navigation mesh to the parts, the world's step and the room. Call it once.
void ConnectPhysics();

}  // namespace qv
