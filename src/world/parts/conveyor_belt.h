#pragma once

#include "engine/math/vector3.h"

namespace qv {

namespace physics {
class Body;
}

class QVScenePrimitive;

/// A body on a belt, in one physics step.
struct BeltContact {
    physics::Body* body = nullptr;
    /// From the body toward the belt: downward for one that rests on it.
    Vector3 normal;
    /// Only its length matters.
    Vector3 impulse;
    /// The part whose collider touches, if it is a part's.
    const QVScenePrimitive* other = nullptr;
    /// The contact began in this step; otherwise it stays.
    bool isEnter = false;
};

/// Drags a body toward the speed of the belt's surface, as friction would. Nothing unless the belt is held still and
/// has a velocity. Avatars follow belts by themselves.
void BeltMoveLogic(const QVScenePrimitive& belt, const BeltContact& contact);

}  // namespace qv
