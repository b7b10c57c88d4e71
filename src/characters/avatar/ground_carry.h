#pragma once

#include <optional>

#include "engine/math/vector3.h"

namespace qv {

namespace physics {
struct Hit;
}

class Node;
class QVAvatar;

/// Moves an avatar along with what it stands on. The ground check calls both in each step with what its ray has hit,
/// and with the velocity that the player states add to walking.
class AvatarGroundCarry {
public:
    explicit AvatarGroundCarry(QVAvatar& avatar) : avatar_(avatar) {}

    /// On a simulated body: takes its velocity where friction holds, and is otherwise pulled by a force.
    void PlayerFrictionMove(const physics::Hit& ground, Vector3& extraVector) const;
    /// On an anchored part that has a velocity: takes that of its surface. There is no `groundNormal` in the air.
    void AvatarBeltMoveLogic(const physics::Hit& ground, std::optional<Vector3> groundNormal,
                             Vector3& extraVector) const;

    /// How much the friction of the ground whose collider is on that node counts: its part's, or 1 without a part.
    static float GetFrictionWeight(const Node& colliderNode);

private:
    /// The most that friction can accelerate the avatar on this ground, in m/s².
    float Grip(const physics::Hit& ground) const;

    QVAvatar& avatar_;
};

}  // namespace qv
