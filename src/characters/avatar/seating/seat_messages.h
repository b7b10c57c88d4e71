#pragma once

namespace qv {

/// Seats taken by touch, the seat messages of the room, and the seat of a player who leaves it. Once per process.
void ConnectSeating();

}  // namespace qv
