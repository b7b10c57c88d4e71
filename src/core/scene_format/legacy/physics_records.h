/*
 * Holds the physics settings and state of an entity as plain records, from bodies and materials to
 * colliders and hooks. Members named in QV_FIELDS are stored, with their position as key; the rest
 * are working state. The record copier treats the two groups differently for the kinds it handles:
 * it carries over the unstored members and leaves the destination's stored ones alone, save for a
 * few listed in record_tables.cpp.
 */
#pragma once

#include "core/scene_format/enums/avatar_enums.h"
#include "core/scene_format/enums/physics_enums.h"
#include "core/scene_format/legacy/record.h"
#include "engine/math/vector3.h"

namespace qv::legacy {

// A record made here starts with the defaults below; one read from a file takes zero for what its array lacks.
struct PhysicsPropertyComponent : Record {
    bool Active = true;
    bool IsLock = false;
    bool UseGravity = true;
    bool Anchored = false;
    bool CanCollide = true;
    int32_t CollisionGroupId = 0;
    Vector3 RotVelocity;
    Vector3 Velocity;
    float Density = 0;
    float Friction = 0;
    float Bounciness = 0;
    bool IsCustomPhysics = false;
    float Mass = 0;
    bool IsCollisionCallBack = false;
    bool IsTrigger = false;
    // Has key 16, so a new record starts with 1 while a stored array of 16 elements, keys 0 to 15,
    // gives 0.
    float FrictionWeight = 1;
    bool isExpander = false;
    bool isSplit = false;

    // Not stored.
    int32_t Layer = -1;
    Vector3 OldVelocity;
    Vector3 OldRotVelocity;
    bool ChangeMass = false;
    // Has no key, so a changed value does not survive writing and reading.
    float Drag = 0.02f;
    bool IsWaitting = false;
    bool isFirst = true;
    // Copying the record copies this shared pointer and those below, so both copies then own the
    // same live objects.
    RuntimeObject MrigidBody;
    RuntimeObject BodyCallBack;
    RuntimeObject JointCallBack;
    RuntimeObject syncTouching;
    RuntimeObject colliders;

    // The gap holds key 13, between Mass at 12 and IsCollisionCallBack at 14. Without it the last
    // five fields would each move down by one.
    QV_FIELDS(Active, IsLock, UseGravity, Anchored, CanCollide, CollisionGroupId, RotVelocity, Velocity, Density,
              Friction, Bounciness, IsCustomPhysics, Mass, kGap, IsCollisionCallBack, IsTrigger, FrictionWeight,
              isExpander, isSplit)
};

struct PhysicsMaterialComponent : Record {
    float Density = 0;
    float Friction = 0;
    float Bounciness = 0;
    bool IsCustomPhysics = false;
    float FrictionWeight = 1;
    // SumVol and ScaleSqrMagnitude are stored at keys 5 and 6, and kUnsynchronisedMembers names
    // them by those numbers. Moving them in the list means changing that table too.
    float SumVol = 0;
    float ScaleSqrMagnitude = 0;

    // Not stored.
    RuntimeObject colliders;

    QV_FIELDS(Density, Friction, Bounciness, IsCustomPhysics, FrictionWeight, SumVol, ScaleSqrMagnitude)
};

struct PhysicsContainerComponent : Record {
    PhysicEffectType PhysicEffect{};

    // Not stored.
    int32_t PlayerId = 0;

    QV_FIELDS(PhysicEffect)
};

struct PhysicsVelocityComponent : Record {
    Vector3 RotVelocity;
    Vector3 Velocity;

    // The rotational velocity comes first. Both fields are Vector3, so exchanging them would
    // compile and silently swap the stored values.
    QV_FIELDS(RotVelocity, Velocity)
};

struct PhysicsRotVelocityComponent : Record {
    Vector3 RotVelocity;

    QV_FIELDS(RotVelocity)
};

struct RigidBodyPropertyComponent : Record {
    bool Active = true;
    bool UseGravity = true;
    bool Anchored = false;
    bool CanCollide = true;
    float Mass = 0;
    bool IsSplitChild = false;

    // Not stored.
    bool IsCollisionCallBack = false;
    RuntimeObject MrigidBody;
    RuntimeObject BodyCallBack;

    // IsCollisionCallBack is left out here, although PhysicsPropertyComponent stores its member of
    // that name at key 14. Mass must stay at key 4, which kUnsynchronisedMembers refers to.
    QV_FIELDS(Active, UseGravity, Anchored, CanCollide, Mass, IsSplitChild)
};

struct RigidbodyComponent : Record {
    float Mass = 1;
    float Drag = 0;
    float AngularDrag = 0.05f;
    bool UseGravity = true;
    bool IsKinematic = false;
    BodyInterpolation Interpolation{};
    // The type needs its qv:: prefix because the member has the same name, which inside the struct
    // would otherwise change its meaning.
    qv::CollisionDetection CollisionDetection{};
    BodyConstraints Constraints{};

    QV_FIELDS(Mass, Drag, AngularDrag, UseGravity, IsKinematic, Interpolation, CollisionDetection, Constraints)
};

struct MeshPhysicComponent : Record {
    // Not stored.
    float SumVol = 0;
    Vector3 OldScale;

    QV_FIELDS()
};

struct BoxColliderComponent : Record {
    bool IsTrigger = false;
    Vector3 Center;
    PhysicMatType PhyType = PhysicMatType::None;
    Vector3 Size = Vector3::One();

    // Size takes key 3, which the sphere and capsule records leave as a gap before a Radius at key
    // 4. The three lists agree on keys 0 to 2 only.
    QV_FIELDS(IsTrigger, Center, PhyType, Size)
};

struct SphereColliderComponent : Record {
    bool IsTrigger = false;
    Vector3 Center;
    PhysicMatType PhyType = PhysicMatType::None;
    float Radius = 0.5f;

    QV_FIELDS(IsTrigger, Center, PhyType, kGap, Radius)
};

struct CapsuleColliderComponent : Record {
    bool IsTrigger = false;
    Vector3 Center;
    PhysicMatType PhyType = PhysicMatType::None;
    float Radius = 0.5f;
    float Height = 1;
    int32_t Direction = 1;

    QV_FIELDS(IsTrigger, Center, PhyType, kGap, Radius, Height, Direction)
};

struct CharacterControllerComponent : Record {
    float Radius = 0;
    float Height = 0;
    Vector3 Center;

    QV_FIELDS(Radius, Height, Center)
};

struct ClickDetectorComponent : Record {
    float MaxActivationDistance = 0;
    OptionalString CursorIcon;

    QV_FIELDS(MaxActivationDistance, CursorIcon)
};

struct HookComponent : Record {
    Vector3 PositionOffset;
    Vector3 DirectionOffset;
    HookHumanoidBodyPart HookPart{};

    // Not stored.
    HookHumanoidBodyPart HookPartRecord{};
    HookState State{};
    bool IsDrag = false;

    // HookPartRecord has the same type as HookPart but no key, so only HookPart reaches a file.
    QV_FIELDS(PositionOffset, DirectionOffset, HookPart)
};

}  // namespace qv::legacy
