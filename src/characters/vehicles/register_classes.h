#pragma once

namespace qv {

void RegisterVehicleClasses();
/// Seats taken by touch, and the seat messages of the room.
void ConnectVehicles();

}  // namespace qv
