/*
 * Holds the older format's seats, vehicles, wheels, moving points, character movement and belts.
 * Stored tuning and runtime state sit in the same record, and QV_FIELDS draws the line between
 * them. Defaults given here apply to a record built in code. VehicleSeatComponent and
 * WheelColliderComponent also have a step to run after a read, which adapts the values of older
 * files.
 */
#pragma once

#include "core/scene_format/enums/physics_enums.h"
#include "core/scene_format/legacy/record.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace qv::legacy {

struct SeatComponent : Record {
    bool Active = false;
    bool HasAvatar = false;
    int32_t Guid = 0;

    QV_FIELDS(Active, HasAvatar, Guid)
};

struct VehicleSeatComponent : Record {
    // A fresh record holds a vehicle's usual tuning; a read gives zero to what the file lacks.
    PowerModeType PowerMode{};
    float ThrottleSensitivity = 0.1f;
    float SteerSensitivity = 0.1f;
    float Speed = 10;
    float ReverseSpeed = 5;
    float MaxSpeedAngular = 3;
    float MaxForce = 10000;
    float MaxReverseForce = 5000;
    float MaxForceTorque = 5000;
    float MaxTorque = 2500;
    float MaxReverseTorque = 500;
    // A whole number, unlike the float tuning around it, so a fractional angle cannot be kept.
    int32_t MaxSteerAngle = 60;
    bool EnableReset = true;
    float SpeedLimit = 100;
    float ReverseSpeedLimit = 20;
    bool HasAvatar = false;
    int32_t Guid = 0;
    // Equal to SteerSensitivity in a fresh record, so steering returns at the rate it turns until
    // one of the two is changed. It is stored last, behind HasAvatar and Guid.
    float SteerRecoverSensitivity = 0.1f;

    /// Up to file version 2 the steering returned as fast as it turned.
    void OnAfterDeserialize();

    QV_FIELDS(PowerMode, ThrottleSensitivity, SteerSensitivity, Speed, ReverseSpeed, MaxSpeedAngular, MaxForce,
              MaxReverseForce, MaxForceTorque, MaxTorque, MaxReverseTorque, MaxSteerAngle, EnableReset, SpeedLimit,
              ReverseSpeedLimit, HasAvatar, Guid, SteerRecoverSensitivity)
};

struct VehicleStateComponent : Record {
    int32_t seatGuid = 0;
    int32_t playerGuid = 0;
    bool isBinding = false;
    bool isDriver = false;
    bool ForceLeave = false;

    // Not stored.
    bool isUse = false;
    float CapsuleHeight = 0;
    float CapsuleCenterY = 0;
    float SphereRadius = 0;
    RuntimeObject netComponent;
    RuntimeObject triggerCollider;
    RuntimeObject fixedJoint;

    QV_FIELDS(seatGuid, playerGuid, isBinding, isDriver, ForceLeave)
};

struct WheelColliderComponent : Record {
    float Mass = 20;
    float Radius = 0.5f;
    float WheelDampingRate = 0.25f;
    float SuspensionDistance = 0.3f;
    float ForceAppPointDistance = 0;
    Vector3 Center;
    float Damper = 4500;
    float Spring = 35000;
    float TargetPosition = 0.5f;
    // Each friction curve is given by two points, an extremum and an asymptote, each with a slip
    // and a value. By default the forward curve has 1 at slip 0.4 and 0.5 at slip 0.8, and the
    // sideways curve has 1 at 0.2 and 0.75 at 0.5. Keep the extremum slip below the asymptote slip
    // when changing them.
    float ForwardExtremumSlip = 0.4f;
    float ForwardExtremumValue = 1;
    float ForwardAsymptoteSlip = 0.8f;
    float ForwardAsymptoteValue = 0.5f;
    float ForwardStiffness = 1;
    float SidewayExtremumSlip = 0.2f;
    float SidewayExtremumValue = 1;
    float SidewayAsymptoteSlip = 0.5f;
    float SidewayAsymptoteValue = 0.75f;
    float SidewayStiffness = 1;
    bool isAuto = false;

    // Not stored.
    int32_t GoTreeId = 0;
    RuntimeObject collider;
    RuntimeObject wheel;

    /// Up to file version 7 the stored suspension and friction give way to one fixed tuning.
    void OnAfterDeserialize();

    QV_FIELDS(Mass, Radius, WheelDampingRate, SuspensionDistance, ForceAppPointDistance, Center, Damper, Spring,
              TargetPosition, ForwardExtremumSlip, ForwardExtremumValue, ForwardAsymptoteSlip, ForwardAsymptoteValue,
              ForwardStiffness, SidewayExtremumSlip, SidewayExtremumValue, SidewayAsymptoteSlip, SidewayAsymptoteValue,
              SidewayStiffness, isAuto)
};

struct MovePointComponent : Record {
    int32_t MoveToPart = 0;
    Vector3 MoveToPoint;
    float Movetime = 0;
    float MovetimeOffset = 0;
    bool IsMove = false;
    bool IsFirst = false;
    float MoveDistance = 0;

    // Not stored.
    int32_t MoveState = 0;

    QV_FIELDS(MoveToPart, MoveToPoint, Movetime, MovetimeOffset, IsMove, IsFirst, MoveDistance)
};

struct PhysicMovementComponent : Record {
    // An integer, so only whole multiples are possible; 1.5 cannot be held.
    int32_t GravityMultiplier = 1;
    float TurnSpeed = 10;

    // Not stored.
    Vector2 CurDic;
    Vector2 DesDic;
    Vector2 OriginInput;
    Vector2 OldDesDic;
    Vector3 GroundNormal;
    Vector3 PrePosition;
    Vector3 PlayerMoveDir;
    // Starts as a valid rotation, so it can be compared or combined before the first update writes
    // to it.
    Quaternion PreRotation = Quaternion::Identity();
    bool AutoTurn = false;
    bool IsGrounp = false;
    bool IsJump = false;
    float TurnYaw = 0;
    // Not stored, so a distance changed at runtime falls back to 0.3 in the next fresh record.
    float GroundCheckDistance = 0.3f;

    QV_FIELDS(GravityMultiplier, TurnSpeed)
};

struct BeltMoveComponent : Record {
    // Not stored.
    Vector3 linearVelocity;
    Vector3 angularVelocity;

    // Both velocities are runtime state, so the file records only that the component is there.
    QV_FIELDS()
};

}  // namespace qv::legacy
