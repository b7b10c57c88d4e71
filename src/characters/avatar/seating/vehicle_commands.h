#pragma once

#include <cstdint>

namespace qv {

class QVAvatar;

/// Seat and vehicle commands, carried out in the world `owner` that gives them where that may, and otherwise sent to
/// the room server or to the player concerned.
namespace CoreFunction {

/// From a client: sets a seat's occupant on the server, by the kind of seat `type` (0 plain, 1 vehicle).
void SeatStateChange(int32_t entityGuid, uint8_t type, bool hasAvatar, int32_t OwerGuid, int32_t owner);
/// From a client: makes a wheel driven or not on the server.
void WheelStateChange(int32_t entityGuid, bool isAuto, int32_t owner);

/// A seated avatar has got up (type 0). The server frees the seat, passes on or releases its lock, and clears the
/// avatar's seat; a client tells the server.
void PlayerSeatStateChange(int32_t entityGuid, int32_t seatGuid, uint8_t type, bool isDrive, int32_t owner);
void RefreshVehicleState(int32_t entityGuid, int32_t seatGuid, uint8_t type, int32_t owner);

/// Rights the vehicle of the seat `nGuid`, which the avatar `nPlayerGuid` drives, where its physics is simulated: a
/// player's is told to its client, and a client asks the server for any other.
void ResetCarPosition(int32_t nGuid, int32_t nPlayerGuid, int32_t owner);
/// Stands the vehicle of the seat upright, turned as the seat was, 1.6 m higher and at rest, with its driver. Nothing
/// happens where another peer simulates the vehicle.
void ResetCarPositionFunc(int32_t nGuid, int32_t owner);

/// Gets the avatar up from its seat.
void ForceLeaveSeat(QVAvatar& avatar);

}  // namespace CoreFunction

/// The room messages of these commands.
void RegisterVehicleMessages();

}  // namespace qv
