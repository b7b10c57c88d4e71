#pragma once

namespace qv {

/// Seats, and the vehicle seats that drive welded vehicles.
void RegisterVehicleClasses();

}  // namespace qv
