#pragma once

#include <cstdint>

namespace qv {

namespace physics {
class Body;
}

class QVAvatar;
class QVBaseSeat;
class QVEntity;
class QVSceneInfo;
class QVSplitParent;
class QVVehicleSeat;

/// Taking and freeing seats. Null arguments do nothing.
namespace PhysicsHelper {

/// The avatar that the seat's Guid names, or null.
QVAvatar* Occupant(const QVBaseSeat& seat);
/// Claims a free seat and sits the avatar down. A touch, unlike a script, is refused for an avatar that sits already or
/// has only just got up.
void CheckSeat(QVAvatar* avatar, QVBaseSeat* seat, bool isFromLua);
/// Asks the room server to do so.
void TryHumanoidSeat(const QVEntity& avatar, const QVEntity& seat);

/// Has the avatar's state machine enter the seat state, or go on in it on this seat.
void HumanoidSeat(QVAvatar& avatar, QVEntity* seat);
/// On the room server: has that done wherever the avatar's state machine may run.
void HumanoidSeatServer(QVAvatar& avatar, QVEntity& seat);
void SendHumanoidSeatMsg(int32_t uid, int32_t avatarGuid, int32_t seatGuid);

/// Frees a seat whose avatar may not stay.
void CleanSeatState(QVBaseSeat* seat);

/// A vehicle seat, welded or joined to the object, on which an avatar other than that one sits; or null.
QVVehicleSeat* FindHoldVehicleSeat(QVSceneInfo* object, int32_t avatarGuid);
/// The same within one assembly.
QVVehicleSeat* FindSplitTreeChildSeat(const QVSplitParent* assembly, int32_t avatarGuid);

}  // namespace PhysicsHelper
}  // namespace qv
