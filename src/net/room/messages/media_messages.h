#pragma once

#include "net/room/messages/message_record.h"

namespace qv {

// Sound, camera and voice. In the voice records a player is a room uid in decimal.

/// MsgTypeCsPlayAnimationSoundMsg.
struct CS_PlayAnimationSoundMsg {
    int32_t playerID = 0;  ///< Not to be believed: use the sender.
    int32_t soundGUID = 0;
    int32_t state = 0;

    QV_FIELDS(playerID, soundGUID, state)
};

/// MsgTypeSC_ActiveCamera.
struct SCMsg_ActiveCamera {
    int32_t Guid = 0;

    QV_FIELDS(Guid)
};

/// MsgTypeScAMuteBByServerMsg: switches A's voice for B, who receives it.
struct SC_AMuteBByServerMsg {
    OptionalString PlayerAId;
    OptionalString PlayerBId;
    bool IsMute = false;

    QV_FIELDS(PlayerAId, PlayerBId, IsMute)
};

/// MsgTypeScMuteBByServerMsg.
struct SC_MuteBByServerMsg {
    OptionalString PlayerId;
    bool IsMute = false;

    QV_FIELDS(PlayerId, IsMute)
};

/// MsgTypeScMuteAllMsg.
struct SC_MuteAllMsg {
    bool IsMuteAll = false;

    QV_FIELDS(IsMuteAll)
};

/// MsgTypeScEAgoraByServerMsg and MsgTypeScLAgoraByServerMsg.
struct SC_EAgoraByServerMsg {
    OptionalString PlayerId;
    int32_t ChannelId = 0;

    QV_FIELDS(PlayerId, ChannelId)
};

}  // namespace qv
