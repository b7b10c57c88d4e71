#pragma once

#include "net/room/messages/message_record.h"

namespace qv {

// MsgTypeScSendWheelPos is raw: the wheel's GUID, then the local position of its visual.

/// MsgTypeCsSyncSeatStateMsg.
struct CS_EntitySeatStateMsg {
    int32_t Guid = 0;  ///< The seat.
    uint8_t Type = 0;  ///< The kind of seat, 0 or 1.
    bool HasAvatar = false;
    int32_t OwerGuid = 0;  ///< The occupant.

    QV_FIELDS(Guid, Type, HasAvatar, OwerGuid)
};

/// MsgTypeCsSyncWheelStateMsg.
struct CS_EntityWheelStateMsg {
    int32_t Guid = 0;
    bool IsAuto = false;

    QV_FIELDS(Guid, IsAuto)
};

/// MsgTypeCsSyncPlayerCollsionCallBackMsg.
struct CS_PlayerCollsionCallBack {
    int32_t Type = 0;  ///< Enter, stay and exit of a collision (0 to 2) or of a trigger (3 to 5).
    int32_t Guid1 = 0;
    int32_t Guid2 = 0;
    int32_t Guid3 = 0;

    QV_FIELDS(Type, Guid1, Guid2, Guid3)
};

/// MsgTypeCsResetCarPosition and MsgTypeScResetCarPosition.
struct CS_SC_RetCarPosition {
    int32_t Guid = 0;

    QV_FIELDS(Guid)
};

/// MsgTypeCsCheckHumanoidSeatMsg.
struct CS_CheckHumanoidSeatMsg {
    int32_t HumanoidGuid = 0;
    int32_t SeatGuid = 0;

    QV_FIELDS(HumanoidGuid, SeatGuid)
};

/// MsgTypeCsOrScPlayerSeatStateMsg.
struct CS_SC_EntitySeatState {
    int32_t Guid = 0;  ///< The avatar.
    int32_t SeatGuid = 0;
    uint8_t Type = 0;  ///< The kind of seat.
    bool IsDrive = false;

    QV_FIELDS(Guid, SeatGuid, Type, IsDrive)
};

/// MsgTypeScHumanoidSitMsg.
struct SC_HumanoidSitMsg {
    int32_t HumanoidGuid = 0;
    int32_t SeatGuid = 0;

    QV_SERVER_FIELDS(HumanoidGuid, SeatGuid)
};

}  // namespace qv
