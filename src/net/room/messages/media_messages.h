#pragma once

#include "net/room/messages/message_record.h"

namespace qv {

// Sound, camera and voice. In the voice records a player is a room uid in decimal.

struct CS_PlayAnimationSoundMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeCsPlayAnimationSoundMsg;

    int32_t playerID = 0;  ///< Not to be believed: use the sender.
    int32_t soundGUID = 0;
    int32_t state = 0;

    QV_FIELDS(playerID, soundGUID, state)
};

struct SCMsg_ActiveCamera {
    static constexpr MsgType kKind = MsgType::MsgTypeSC_ActiveCamera;

    int32_t Guid = 0;

    QV_FIELDS(Guid)
};

/// Switches A's voice for B, who receives it.
struct SC_AMuteBByServerMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScAMuteBByServerMsg;

    OptionalString PlayerAId;
    OptionalString PlayerBId;
    bool IsMute = false;

    QV_FIELDS(PlayerAId, PlayerBId, IsMute)
};

struct SC_MuteBByServerMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScMuteBByServerMsg;

    OptionalString PlayerId;
    bool IsMute = false;

    QV_FIELDS(PlayerId, IsMute)
};

struct SC_MuteAllMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScMuteAllMsg;

    bool IsMuteAll = false;

    QV_FIELDS(IsMuteAll)
};

struct SC_EAgoraByServerMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScEAgoraByServerMsg;

    OptionalString PlayerId;
    int32_t ChannelId = 0;

    QV_FIELDS(PlayerId, ChannelId)
};

/// Takes a player out of a voice channel.
using SC_LAgoraByServerMsg = AlsoSentAs<SC_EAgoraByServerMsg, MsgType::MsgTypeScLAgoraByServerMsg>;

/// Goes under no kind.
struct SC_OpenAgoraMsg {
    bool IsOpen = false;

    QV_FIELDS(IsOpen)
};

}  // namespace qv
