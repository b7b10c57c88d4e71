#pragma once

#include "core/scene_format/enums/avatar_enums.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "net/room/messages/message_record.h"

namespace qv {

// `Guid` is the avatar throughout. MsgTypeCsPlayerStateMsg is raw: the state as one byte, then the avatar's GUID.

/// MsgTypeCsEntityMoveMsg.
struct CS_EntityMoveMsg {
    int32_t Guid = 0;
    Vector2 moveDir;
    Vector2 OritinInput;  ///< The raw input.
    bool AutoTurn = false;

    QV_FIELDS(Guid, moveDir, OritinInput, AutoTurn)
};

/// MsgTypeCsEntityTurnMsg.
struct CS_EntityTurnMsg {
    int32_t Guid = 0;
    float Yaw = 0;

    QV_FIELDS(Guid, Yaw)
};

/// MsgTypeCsEntityJumpMsg.
struct CS_EntityJumpMsg {
    int32_t Guid = 0;

    QV_FIELDS(Guid)
};

/// MsgTypeCsEntityTurnSkeleton.
struct CS_EntityTurnSkeleton {
    int32_t Guid = 0;
    float Angle = 0;
    bool Add = false;             ///< Carried, but not applied.
    float Append = 0;             ///< An additional angle.
    OptionalString SkeletonName;  ///< The bone.

    QV_FIELDS(Guid, Angle, Add, Append, SkeletonName)
};

/// MsgTypeScPlayerMoveMsg.
struct SC_PlayerMoveMsg {
    Vector2 Dir;
    Vector2 OriginInput;
    bool AutoTurn = false;
    int32_t Guid = 0;

    QV_SERVER_FIELDS(Dir, OriginInput, AutoTurn, Guid)
};

/// MsgTypeScPlayerJumpMsg.
struct SC_PlayerJumpMsg {
    int32_t Guid = 0;

    QV_SERVER_FIELDS(Guid)
};

/// MsgTypeScPlayerMoveToMsg.
struct SC_PlayerMoveToMsg {
    int32_t Guid = 0;
    int32_t ToPartGuid = 0;
    Vector3 Destination;
    float StopTime = 0;      ///< The time limit.
    float StopDistance = 0;  ///< How near counts as arrived.

    QV_SERVER_FIELDS(Guid, ToPartGuid, Destination, StopTime, StopDistance)
};

/// MsgTypeScPlayerNavigateToMsg.
struct SC_PlayerNavigateToMsg {
    int32_t Guid = 0;
    OptionalList<Vector3> Path;

    QV_SERVER_FIELDS(Guid, Path)
};

/// MsgTypeCSorSCStopMovingMsg: in both directions.
struct SC_CS_StopMovingMsg {
    int32_t Guid = 0;
    int32_t Result = 0;  ///< 0 asks to stop, 1 reports arrival and 2 failure.

    QV_FIELDS(Guid, Result)
};

/// MsgTypeScPlayerStateCanEnterMsg: in both directions.
struct SC_PlayerStateCanEnterMsg {
    int32_t Guid = 0;
    PlayerActionStatus ActionState{};
    bool CanEnter = false;

    QV_SERVER_FIELDS(Guid, ActionState, CanEnter)
};

/// MsgTypeScCreatePlayerProgressMsg.
struct SC_CreatePlayerProgressMsg {
    int32_t Progress = 0;  ///< Percent.

    QV_SERVER_FIELDS(Progress)
};

}  // namespace qv
