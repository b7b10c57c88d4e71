#pragma once

#include "core/scene_format/enums/avatar_enums.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "net/room/messages/message_record.h"

namespace qv {

// `Guid` is the avatar throughout. MsgTypeCsPlayerStateMsg is raw: the state as one byte, then the avatar's GUID.

struct CS_EntityMoveMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeCsEntityMoveMsg;

    int32_t Guid = 0;
    Vector2 moveDir;
    Vector2 OritinInput;  ///< The raw input.
    bool AutoTurn = false;

    QV_FIELDS(Guid, moveDir, OritinInput, AutoTurn)
};

struct CS_EntityTurnMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeCsEntityTurnMsg;

    int32_t Guid = 0;
    float Yaw = 0;

    QV_FIELDS(Guid, Yaw)
};

struct CS_EntityJumpMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeCsEntityJumpMsg;

    int32_t Guid = 0;

    QV_FIELDS(Guid)
};

struct CS_EntityTurnSkeleton {
    static constexpr MsgType kKind = MsgType::MsgTypeCsEntityTurnSkeleton;

    int32_t Guid = 0;
    float Angle = 0;
    bool Add = false;             ///< Carried, but not applied.
    float Append = 0;             ///< An additional angle.
    OptionalString SkeletonName;  ///< The bone.

    QV_FIELDS(Guid, Angle, Add, Append, SkeletonName)
};

struct SC_PlayerMoveMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScPlayerMoveMsg;

    Vector2 Dir;
    Vector2 OriginInput;
    bool AutoTurn = false;
    int32_t Guid = 0;

    QV_SERVER_FIELDS(Dir, OriginInput, AutoTurn, Guid)
};

struct SC_PlayerJumpMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScPlayerJumpMsg;

    int32_t Guid = 0;

    QV_SERVER_FIELDS(Guid)
};

struct SC_PlayerMoveToMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScPlayerMoveToMsg;

    int32_t Guid = 0;
    int32_t ToPartGuid = 0;
    Vector3 Destination;
    float StopTime = 0;      ///< The time limit.
    float StopDistance = 0;  ///< How near counts as arrived.

    QV_SERVER_FIELDS(Guid, ToPartGuid, Destination, StopTime, StopDistance)
};

struct SC_PlayerNavigateToMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScPlayerNavigateToMsg;

    int32_t Guid = 0;
    OptionalList<Vector3> Path;

    QV_SERVER_FIELDS(Guid, Path)
};

/// In both directions.
struct SC_CS_StopMovingMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeCSorSCStopMovingMsg;

    int32_t Guid = 0;
    int32_t Result = 0;  ///< 0 asks to stop, 1 reports arrival and 2 failure.

    QV_FIELDS(Guid, Result)
};

/// In both directions.
struct SC_PlayerStateCanEnterMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScPlayerStateCanEnterMsg;

    int32_t Guid = 0;
    PlayerActionStatus ActionState{};
    bool CanEnter = false;

    QV_SERVER_FIELDS(Guid, ActionState, CanEnter)
};

struct SC_CreatePlayerProgressMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScCreatePlayerProgressMsg;

    int32_t Progress = 0;  ///< Percent.

    QV_SERVER_FIELDS(Progress)
};

// The records below go under no kind: MsgTypeCsPlayerStateMsg is raw, and nothing sends the others.

struct CS_PlayerLoadMapFinish {
    int32_t PlayerId = 0;

    QV_FIELDS(PlayerId)
};

struct CS_EntityPlayerState {
    int32_t Guid = 0;
    uint8_t State = 0;  ///< A player state number.

    QV_FIELDS(Guid, State)
};

struct SC_PlayerSitMsg {
    int32_t SeatEntityGuid = 0;

    QV_SERVER_FIELDS(SeatEntityGuid)
};

struct SC_ExitPlayerStateMsg {
    uint8_t State = 0;  ///< A player state number.

    QV_SERVER_FIELDS(State)
};

struct SC_SyncActionMsg {
    int32_t Guid = 0;
    OptionalString ActionName;
    bool Loop = false;

    QV_SERVER_FIELDS(Guid, ActionName, Loop)
};

}  // namespace qv
