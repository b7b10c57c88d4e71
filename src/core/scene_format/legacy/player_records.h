/*
 * Holds the data of players, teams, spawns, tools and health as plain records. QV_FIELDS names
 * what is stored and sets the keys; members outside it last only as long as the record in memory.
 * Two of the records have an empty list and so add nothing to a file beyond their own presence.
 */
#pragma once

#include "core/scene_format/enums/avatar_enums.h"
#include "core/scene_format/legacy/record.h"
#include "engine/math/vector3.h"

namespace qv::legacy {

struct PlayerComponent : Record {
    int32_t PlayerUid = 0;
    int32_t CharacterGuid = 0;
    OptionalString Account;
    OptionalString NickName;
    bool blnInit = false;
    HandleMode ControlType = HandleMode::TheThreePerson;
    int32_t Avatar = 0;
    int32_t StartSpawn = 0;
    int32_t Team = 0;
    Vector3 TeamSideColor;

    // Not stored.
    bool blnInitPlayer = false;

    QV_FIELDS(PlayerUid, CharacterGuid, Account, NickName, blnInit, ControlType, Avatar, StartSpawn, Team,
              TeamSideColor)
};

struct PlayerCharacterComponent : Record {
    int32_t PlayerUid = 0;

    QV_FIELDS(PlayerUid)
};

struct PlayerModelComponent : Record {
    // Not stored.
    OptionalString PlayerModelName;

    // With no stored fields the kind counts as unnamed: HasKey is false for it, and looking up
    // PlayerModelName gives -1.
    QV_FIELDS()
};

struct PlayerPropertyComponent : Record {
    PlayerExternalRalation ExternalRalatioType{};

    QV_FIELDS(ExternalRalatioType)
};

struct PlayersComponent : Record {
    bool CharacterAutoLoads = false;
    int32_t MaxPlayers = 0;
    int32_t MinPlayers = 0;

    QV_FIELDS(CharacterAutoLoads, MaxPlayers, MinPlayers)
};

struct StarterPlayerComponent : Record {
    // Starts at the zero value, while the ControlType of PlayerComponent starts at TheThreePerson.
    // The two defaults are not tied together.
    HandleMode ControlType{};
    bool MouseLockSwitch = true;

    QV_FIELDS(ControlType, MouseLockSwitch)
};

struct TeamChildComponent : Record {
    bool InternalRalations = false;
    bool ExternalRalations = false;
    Vector3 TeamColor;
    int32_t TeamNumber = 0;
    int32_t StartSpawnRelation = 0;

    QV_FIELDS(InternalRalations, ExternalRalations, TeamColor, TeamNumber, StartSpawnRelation)
};

struct SpawnComponent : Record {
    float ForceFiledDuration = 0;
    bool IsOpen = false;

    QV_FIELDS(ForceFiledDuration, IsOpen)
};

struct BackpackInitComponent : Record {
    int32_t BackpackCellCount = 0;

    QV_FIELDS(BackpackCellCount)
};

struct ToolComponent : Record {
    OptionalString ToolIconID;
    bool IsSpritLinked = false;
    bool IsCouldPickUp = true;
    int32_t ToolMarkedId = -1;
    // The one 64-bit integer in this record; passing it through an int32_t could lose its upper
    // half.
    int64_t GoodsID_ToolIconID = 0;
    ToolState State{};
    int32_t CurOwner = 0;

    // Not stored.
    bool IsReady = false;

    QV_FIELDS(ToolIconID, IsSpritLinked, IsCouldPickUp, ToolMarkedId, GoodsID_ToolIconID, State, CurOwner)
};

struct HealthComponent : Record {
    float Health = 0;
    float MaxHealth = 0;

    QV_FIELDS(Health, MaxHealth)
};

// Has no members, so all it can tell is that the entity has the record.
struct DeathComponent : Record {
    QV_FIELDS()
};

struct PlayerStateManagerComponent : Record {
    float mGroundCheckDistance = 0;
    PlayerActionStatus CurrPlayerState{};

    // Not stored.
    RuntimeObject AllStates;
    RuntimeObject CurrState;
    RuntimeObject NewState;
    RuntimeObject ExitState;
    RuntimeObject LastState;
    RuntimeObject MRigidbody;
    RuntimeObject MCapsuleCollider;
    RuntimeObject HitCollider;
    RuntimeObject syncTouching;
    RuntimeObject forwordJoint;
    bool IsGround = false;
    Vector3 GroundNormal;
    Vector3 ExtraVector;
    // Separate from mGroundCheckDistance, which is stored at key 0 and starts at 0. This one has
    // no key, and changing either leaves the other as it was.
    float GroundCheckDistance = 0.2f;
    float ScaleRate = 1;
    // Made along with the record, so it starts as an empty list and not as null. Copying a record
    // copies the pointer: a number added through one copy shows up in the other until one of them
    // is given a NewList of its own.
    SharedList<int32_t> connectJoints = NewList<int32_t>();

    QV_FIELDS(mGroundCheckDistance, CurrPlayerState)
};

}  // namespace qv::legacy
