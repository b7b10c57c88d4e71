#pragma once

#include "core/object_model/component.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace qv {

/// What an avatar is being told to do. Commands and the path mover write it, and the player states carry it out.
class QVPhysicMovementComponent : public QVComponent {
public:
    explicit QVPhysicMovementComponent(QVEntity& entity);
    static void Describe(Schema<QVPhysicMovementComponent>& s);

    /// Only scripts give these two a meaning.
    Property<int32_t> GravityMultiplier{this, 2};
    Property<float> TurnSpeed{this, 40.0f};

    void Steer(Vector2 direction, Vector2 originInput, bool autoTurn);

    // Neither saved nor replicated. Directions lie on the ground, as (x, z).

    /// Where it wants to go, and the raw input that this was made from.
    Vector2 DesDic;
    Vector2 OriginInput;
    /// It turns to face where it goes.
    bool AutoTurn = false;
    /// A request that lasts for one step.
    bool IsJump = false;
    /// In degrees.
    float TurnYaw = 0;

    /// Where it is turning now, and where it wanted to go before.
    Vector2 CurDic;
    Vector2 OldDesDic;
    Vector3 GroundNormal;
    /// Where it stood when its state machine started.
    Vector3 PrePosition;

    // Plain values that nothing in the movement reads yet.
    bool IsGrounp = false;
    float GroundCheckDistance = 0.3f;
    Quaternion PreRotation = Quaternion::Identity();
    Vector3 PlayerMoveDir;
};

}  // namespace qv
