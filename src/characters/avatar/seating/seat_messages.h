#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Seats taken by touch, the seat messages of the room, and the seat of a player who leaves it. Once per process.
void ConnectSeating();

/// Sitting on the seats and vehicles below: it connects where the seats' own folder would, and binds the scripts'
/// vehicle functions.
Module SeatingModule();

}  // namespace qv
