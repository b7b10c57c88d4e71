#pragma once

#include "net/room/messages/message_record.h"

namespace qv {

// MsgTypeScSendWheelPos is raw: the wheel's GUID, then the local position of its visual.

struct CS_EntitySeatStateMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeCsSyncSeatStateMsg;

    int32_t Guid = 0;  ///< The seat.
    uint8_t Type = 0;  ///< The kind of seat, 0 or 1.
    bool HasAvatar = false;
    int32_t OwerGuid = 0;  ///< The occupant.

    QV_FIELDS(Guid, Type, HasAvatar, OwerGuid)
};

struct CS_EntityWheelStateMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeCsSyncWheelStateMsg;

    int32_t Guid = 0;
    bool IsAuto = false;

    QV_FIELDS(Guid, IsAuto)
};

struct CS_PlayerCollsionCallBack {
    static constexpr MsgType kKind = MsgType::MsgTypeCsSyncPlayerCollsionCallBackMsg;

    int32_t Type = 0;  ///< Enter, stay and exit of a collision (0 to 2) or of a trigger (3 to 5).
    int32_t Guid1 = 0;
    int32_t Guid2 = 0;
    int32_t Guid3 = 0;

    QV_FIELDS(Type, Guid1, Guid2, Guid3)
};

struct CS_SC_RetCarPosition {
    static constexpr MsgType kKind = MsgType::MsgTypeCsResetCarPosition;

    int32_t Guid = 0;

    QV_FIELDS(Guid)
};

/// The server's order to put the car back.
using SC_RetCarPosition = AlsoSentAs<CS_SC_RetCarPosition, MsgType::MsgTypeScResetCarPosition>;

struct CS_CheckHumanoidSeatMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeCsCheckHumanoidSeatMsg;

    int32_t HumanoidGuid = 0;
    int32_t SeatGuid = 0;

    QV_FIELDS(HumanoidGuid, SeatGuid)
};

struct CS_SC_EntitySeatState {
    static constexpr MsgType kKind = MsgType::MsgTypeCsOrScPlayerSeatStateMsg;

    int32_t Guid = 0;  ///< The avatar.
    int32_t SeatGuid = 0;
    uint8_t Type = 0;  ///< The kind of seat.
    bool IsDrive = false;

    QV_FIELDS(Guid, SeatGuid, Type, IsDrive)
};

struct SC_HumanoidSitMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScHumanoidSitMsg;

    int32_t HumanoidGuid = 0;
    int32_t SeatGuid = 0;

    QV_SERVER_FIELDS(HumanoidGuid, SeatGuid)
};

}  // namespace qv
