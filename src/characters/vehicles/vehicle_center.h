#pragma once

namespace qv {
namespace physics {
class Body;
}
class QVBaseSeat;

namespace PhysicsHelper {

/// Makes the wheels of the seat's vehicle driven, and puts the centre of mass of a welded one between them.
void InitVehicleCenter(QVBaseSeat* seat, physics::Body* body);

/// Of the vehicle that was last driven in this process, in m/s.
float GetSpeed();

}  // namespace PhysicsHelper
}  // namespace qv
