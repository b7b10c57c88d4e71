#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Enters this folder's entity classes in the class table. It has no other effect, and may be called again.
void RegisterVehicleClasses();
/// Seats taken by touch, and the seat messages of the room.
void ConnectVehicles();

/// Seats and vehicle seats, and their messages. The one line of app/modules.
Module VehiclesModule();

}  // namespace qv
