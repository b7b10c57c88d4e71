#pragma once

namespace qv {

/// Connects collisions and the navigation mesh to the parts, the world's step and the room. Call it once.
void ConnectPhysics();

}  // namespace qv
