#pragma once

#include <cstdint>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace qv {

class QVAvatar;

/// What MoveTo and NavigateTo answer scripts.
enum class MoveStatus : uint32_t { Done, NoEntity, NotAllowed, NotAnAvatar };

/// A command is carried out at once in the world that simulates the avatar, and is otherwise sent there.
/// `scriptsOwner` is the world that gives it.
namespace CoreFunction {

/// The raw input of the latest Move.
inline Vector2 OriginInput;

/// Walks in that direction until told otherwise. Any direction but zero ends a walk along a path.
void Move(int32_t entityGuid, Vector2 dir, Vector2 originInput, bool autoTurn, int32_t scriptsOwner);
/// Walks straight to the part with the GUID `toPart`, or else to the point.
MoveStatus MoveTo(int32_t entityGuid, int32_t toPart, Vector3 point, float stopTime, float stopDistance,
                  int32_t scriptsOwner);
/// Walks there over the navigation mesh.
MoveStatus NavigateTo(int32_t entityGuid, Vector3 pos, int32_t scriptsOwner);
void Jump(QVAvatar& avatar);

}  // namespace CoreFunction

/// The room messages of these commands, and the one that turns a joint.
void RegisterMoveMessages();

}  // namespace qv
