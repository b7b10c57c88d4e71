#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Enters this folder's entity classes in the class table. It has no other effect, and may be called again.
void RegisterVehicleClasses();
/// Seats and vehicle seats; sitting on them is the avatar's (characters/avatar/seating). The one line of app/modules.
Module VehiclesModule();

}  // namespace qv
