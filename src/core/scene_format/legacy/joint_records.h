/*
 * Holds the older format's joints between parts, together with the connection point and the welded
 * assembly. The joints inherit their common members from one base, which has no field list, so
 * each joint repeats those members in its own QV_FIELDS. Every joint list opens with the same six
 * base members, from GoTreeId to EnableCollision, and then goes its own way. Runtime handles stay
 * out of the lists and have to be filled again after a read.
 */
#pragma once

#include "core/scene_format/legacy/record.h"
#include "engine/math/vector3.h"

namespace qv::legacy {

/// What every joint record has.
struct JointBaseComponent : Record {
    int32_t GoTreeId = 0;  ///< The GUID of the connected part.
    Vector3 Anchor;
    Vector3 ConnectedAnchor;
    float BreakForce = 0;
    float BreakTorque = 0;
    bool EnableCollision = false;
    // Its place in the stored lists varies: seventh in the fixed and split joints, behind the
    // joint's own members in the others. In RopeJointComponent one more member, StartLength, still
    // follows it.
    bool Visualize = false;

    // Not stored.
    RuntimeObject TarEntity;
    RuntimeObject connectedEngineJoint;
};

// Adds no member to the base but still needs a list, because the base does not supply one.
struct FixedJointComponent : JointBaseComponent {
    QV_FIELDS(GoTreeId, Anchor, ConnectedAnchor, BreakForce, BreakTorque, EnableCollision, Visualize)
};

struct SplitJointComponent : JointBaseComponent {
    int32_t SplitTreeGuid = 0;
    int32_t SplitTreeUpdateGuid = 0;

    QV_FIELDS(GoTreeId, Anchor, ConnectedAnchor, BreakForce, BreakTorque, EnableCollision, Visualize, SplitTreeGuid,
              SplitTreeUpdateGuid)
};

struct HingeJointComponent : JointBaseComponent {
    // UseSpring, UseMotor and UseLimits are separate switches, so several can be on together. The
    // values that go with them are stored even while a switch is off.
    bool UseSpring = false;
    float Spring = 0;
    float Damper = 0;
    float TargetPosition = 0;
    bool UseMotor = false;
    float TargetVelocity = 0;
    float Force = 0;
    bool FreeSpin = false;
    bool UseLimits = false;
    float Min = 0;
    float Max = 0;
    float Bounciness = 0;
    // The one member of this joint with a default other than zero or false; a record built in code
    // starts with 0.2.
    float BounceMinVelocity = 0.2f;
    float ContactDistance = 0;

    QV_FIELDS(GoTreeId, Anchor, ConnectedAnchor, BreakForce, BreakTorque, EnableCollision, UseSpring, Spring, Damper,
              TargetPosition, UseMotor, TargetVelocity, Force, FreeSpin, UseLimits, Min, Max, Bounciness,
              BounceMinVelocity, ContactDistance, Visualize)
};

struct SpringJointComponent : JointBaseComponent {
    float Spring = 0;
    float Damper = 0;
    float MinDistance = 0;
    float MaxDistance = 0;
    float Tolerance = 0;
    int32_t Coils = 0;
    float Thickness = 0;
    float Radius = 0;
    // Three components leave no room for an alpha value.
    Vector3 Color;

    QV_FIELDS(GoTreeId, Anchor, ConnectedAnchor, BreakForce, BreakTorque, EnableCollision, Spring, Damper, MinDistance,
              MaxDistance, Tolerance, Coils, Thickness, Radius, Color, Visualize)
};

struct CharacterJointComponent : JointBaseComponent {
    Vector3 Axis;
    Vector3 SwingAxis;
    float AngleLimit = 0;
    float Swing2Limit = 0;

    QV_FIELDS(GoTreeId, Anchor, ConnectedAnchor, BreakForce, BreakTorque, EnableCollision, Axis, SwingAxis, AngleLimit,
              Swing2Limit, Visualize)
};

struct SliderJointComponent : JointBaseComponent {
    float CurrentDistance = 0;
    float CurrentVelocity = 0;
    float DLowerLimit = 0;
    float DUpperLimit = 0;
    float Restitution = 0;
    float Damper = 0;
    float ProjectionDistance = 0;
    float ProjectionAngle = 0;

    QV_FIELDS(GoTreeId, Anchor, ConnectedAnchor, BreakForce, BreakTorque, EnableCollision, CurrentDistance,
              CurrentVelocity, DLowerLimit, DUpperLimit, Restitution, Damper, ProjectionDistance, ProjectionAngle,
              Visualize)
};

struct RopeJointComponent : JointBaseComponent {
    float CurrentDistance = 0;
    float Length = 0;
    float Restitution = 0;
    float Damper = 0;
    float ProjectionDistance = 0;
    float ProjectionAngle = 0;
    float Thickness = 0;
    Vector3 Color;
    float StartLength = 0;

    // kGap holds the fourteenth place with no member behind it, which keeps Color fifteenth,
    // Visualize sixteenth and StartLength seventeenth. Without it those three would each move up
    // one place.
    QV_FIELDS(GoTreeId, Anchor, ConnectedAnchor, BreakForce, BreakTorque, EnableCollision, CurrentDistance, Length,
              Restitution, Damper, ProjectionDistance, ProjectionAngle, Thickness, kGap, Color, Visualize, StartLength)
};

struct RodJointComponent : JointBaseComponent {
    float CurrentDistance = 0;
    float Length = 0;
    float ProjectionDistance = 0;
    float ProjectionAngle = 0;
    float Thickness = 0;
    Vector3 Color;

    // Unlike the rope's list, this one has no gap: Color follows Thickness directly, as the
    // twelfth entry.
    QV_FIELDS(GoTreeId, Anchor, ConnectedAnchor, BreakForce, BreakTorque, EnableCollision, CurrentDistance, Length,
              ProjectionDistance, ProjectionAngle, Thickness, Color, Visualize)
};

struct ConnectPointComponent : Record {
    // Not stored.
    RuntimeObject connectJoint;

    // With an empty list the record stores no values, so its presence is all that a file can tell.
    QV_FIELDS()
};

/// A welded assembly.
struct SplitTreeComponent : Record {
    int32_t GoTreeId = 0;
    OptionalList<int32_t> ChildIds;
    OptionalList<int32_t> RemoveIds;
    bool IsTransform = false;
    Vector3 InitVector3;
    Vector3 InitRotVector3;

    // Not stored.
    bool IsHook = false;
    bool IsAdd = false;
    // Unstored counterparts of InitVector3 and InitRotVector3; after a read they hold their
    // defaults, not the values just read.
    Vector3 OldInitVector3;
    Vector3 OldInitRotVector3;
    // The initializer runs for each record constructed, so playerGuids and addChild start as
    // created lists, while ChildIds and RemoveIds may be absent.
    SharedList<int32_t> playerGuids = NewList<int32_t>();
    SharedList<int32_t> addChild = NewList<int32_t>();
    RuntimeObject ProxyCallBack;
    RuntimeObject syncTouching;
    RuntimeObject PosForce;
    RuntimeObject triggerEntityDic;

    /// Up to file version 4 the stored member lists are dropped.
    void OnAfterDeserialize();

    QV_FIELDS(GoTreeId, ChildIds, RemoveIds, IsTransform, InitVector3, InitRotVector3)
};

}  // namespace qv::legacy
