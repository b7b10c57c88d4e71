#pragma once

#include <cstdint>

// Files and messages store these values as numbers: append, never renumber.

namespace qv {

/// What an avatar is animated as doing.
enum class ActionState : int32_t {
    Tpos = -1,
    Idle = 0,
    Run = 1,
    Jump = 2,
    Swim = 3,
    Death = 4,
    Climb = 5,
    Fall = 6,
    HardLanding = 7,
    SitDownStart = 8,
    SitDownEnd = 9,
    Driver = 10,
    LostControl = 11,
    GetUp = 12,
};

/// The state of the player state machine.
enum class PlayerActionStatus : int32_t {
    None,
    Ground,
    Jump,
    Fall,
    Seat,
    Climbing,
    LostControl,
    Get_Up,
    Death,
    Normal,
};

/// First or third person control.
enum class HandleMode : int32_t { TheFirstPerson, TheThreePerson };

enum class HealthDisplayMode : int32_t { NeverDisplay, AlwaysDisplay, ChangeDisPlay };

/// From whom walls hide a name tag.
enum class NameOcclusionMode : int32_t { EmeyOcclusion, FullOcclusion, NotOcclusion };

/// How an avatar stands towards those outside its team.
enum class ExternalRalation : int32_t { Friendly, Neutral, AutoHostile };

/// How players stand towards each other.
enum class PlayerExternalRalation : int32_t { Friendly, Hostile };

enum class LostControlMode : int32_t { Motion, Ragdoll };

enum class DeadShowMode : int32_t { Break, Ragdoll };

/// How stiffly an active ragdoll holds itself up.
enum class StableMode : int32_t { Hard, Middle, Soft };

/// The skeleton of an avatar.
enum class BoneType : int32_t {
    Skeleton_R13a,
    Skeleton_R13b,
    Skeleton_R13c,
    Skeleton_R13d,
    Skeleton_R13e,
    Skeleton_new,
};

/// The point of an avatar that something is hooked to.
enum class HookHumanoidBodyPart : int32_t {
    HeadPoint,
    HairPoint,
    NeckPoint,
    FacePoint,
    GlassesPoint,
    HatPoint,
    EarringPoint,
    ChestPoint,
    FrontChestPoint,
    BackChestPoint,
    WaistPoint,
    BeltPoint,
    HipPoint,
    TailPoint,
    LeftArmPoint,
    LeftShoulderPoint,
    LeftHandPoint,
    LeftHandlePoint,
    LeftPalmPoint,
    RightArmPoint,
    RightShoulderPoint,
    RightHandPoint,
    RightHandlePoint,
    RightPalmPoint,
    LeftUpperLegPoint,
    LeftLowerLegPoint,
    LeftFootPoint,
    RightUpperLegPoint,
    RightLowerLegPoint,
    RightFootPoint,
    None,
};

/// Whether a hook is held.
enum class HookState : int32_t { NoState, Equiped };

enum class ToolState : int32_t { NoState, LayInWorkSpace, InEquiping, Equiped, InBackpack, CreateAndDrop };

}  // namespace qv
