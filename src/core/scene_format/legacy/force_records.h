/*
 * Holds the older format's settings for constant forces and torques, explosions, and drives that
 * act on a body's velocity, position or direction. The types carry data and no behaviour. Each
 * record names its stored members in QV_FIELDS, and a member left out of that list is runtime
 * state that starts from its default. The list can differ from the declaration order, so a change
 * to one does not carry over to the other.
 */
#pragma once

#include "core/scene_format/enums/part_enums.h"
#include "core/scene_format/enums/physics_enums.h"
#include "core/scene_format/legacy/record.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace qv::legacy {

// The two switches are independent, so one record can carry a force and a relative force at once.
// A fresh record has only IsForce on.
struct ConstantForceComponent : Record {
    bool ApplyAtTheCenterOfMass = true;
    Surface ApplyOnTheSurfaceOfRigidbody{};
    Vector3 OffSet;
    bool IsForce = true;
    Vector3 Force;
    bool IsRelativeForce = false;
    Vector3 RelativeForce;

    // Not stored.
    bool mark = false;

    QV_FIELDS(ApplyAtTheCenterOfMass, ApplyOnTheSurfaceOfRigidbody, OffSet, IsForce, Force, IsRelativeForce,
              RelativeForce)
};

struct ConstantTorqueComponent : Record {
    bool IsTorque = true;
    Vector3 Torque;
    bool IsRelativeTorque = false;
    Vector3 RelativeTorque;
    // Both angles are stored whether or not the limit is enabled.
    bool LimitEnabled = false;
    float LowerAngle = 0;
    float UpperAngle = 0;

    QV_FIELDS(IsTorque, Torque, IsRelativeTorque, RelativeTorque, LimitEnabled, LowerAngle, UpperAngle)
};

/// What the two explosion records share.
struct ExplosionFields {
    // This base has no QV_FIELDS, so each derived record must list these members itself. A member
    // added here is not stored until those lists name it.
    float ExplosionForce = 0;
    Vector3 ExplosionPosition;
    float ExplosionRadius = 0;
    float UpwardsModifier = 0;
    ForceKind Mode{};
    int32_t PlayerId = 0;
};

struct ExplosionForceComponent : Record, ExplosionFields {
    bool Constraint = false;
    bool DestoryTerrain = false;

    // PlayerId is eighth here, behind the two flags that only this record has, while
    // ApplyExplosionForceFieldComponent has it sixth.
    QV_FIELDS(ExplosionForce, ExplosionPosition, ExplosionRadius, UpwardsModifier, Mode, Constraint, DestoryTerrain,
              PlayerId)
};

struct ApplyExplosionForceFieldComponent : Record, ExplosionFields {
    QV_FIELDS(ExplosionForce, ExplosionPosition, ExplosionRadius, UpwardsModifier, Mode, PlayerId)
};

struct BodyVelocityComponent : Record {
    float P = 0;
    Vector3 Velocity;
    Vector3 MaxForce;

    // Not stored.
    int32_t CountX = 0;
    int32_t CountY = 0;
    int32_t CountZ = 0;
    Vector3 AttachForce;
    RuntimeObject conJoint;

    QV_FIELDS(P, Velocity, MaxForce)
};

struct BodyAngularVelocityComponent : Record {
    float P = 0;
    Vector3 AngularVelocity;
    Vector3 MaxTorque;

    // Not stored.
    int32_t CountX = 0;
    int32_t CountY = 0;
    int32_t CountZ = 0;
    Vector3 AttachForce;
    // Four zeros are not a valid rotation, unlike the identity, so this must be set before it is
    // used to turn anything.
    Quaternion InitRot{0, 0, 0, 0};
    RuntimeObject conJoint;

    QV_FIELDS(P, AngularVelocity, MaxTorque)
};

/// A drive that pulls a body toward a position, with its gains and the greatest force.
struct BodyPosition : Record {
    Vector3 MaxForce;
    float P = 0;
    float D = 0;
    Vector3 Position;

    // Not stored.
    Vector3 PrePosition;
    Vector3 TarDir;
    Vector3 MaxVector;
    Vector3 ParentPosition;
    float OriginDistance = 0;
    float S1 = 0;
    float S2 = 0;
    RuntimeObject conJoint;

    // MaxForce comes first here, while BodyVelocityComponent stores P first.
    QV_FIELDS(MaxForce, P, D, Position)
};

/// A drive that turns a body toward a direction, with its gains and the greatest torque.
struct BodyForward : Record {
    Vector3 MaxTorque;
    float P = 0;
    float D = 0;
    Vector3 Forward;

    // Not stored.
    RuntimeObject conJoint;

    QV_FIELDS(MaxTorque, P, D, Forward)
};

}  // namespace qv::legacy
