#pragma once

#include "net/room/messages/message_record.h"

namespace qv {

// `playerID` is whatever the client wrote: a handler uses the sender that it is given. The two kinds that load a track
// are raw: GUID, 16-bit class index, parent GUID, avatar GUID, then the entity's property stream.

/// MsgTypeCsSyncAnimatorStateMsg.
struct CS_EntityAniamtorStateMsg {
    int32_t Guid = 0;  ///< The avatar.
    uint8_t State = 0;
    float Speed = 0;
    float BlendTreeRatio = 0;

    QV_FIELDS(Guid, State, Speed, BlendTreeRatio)
};

/// MsgTypeCsPlayAnimationTrackMsg.
struct CS_PlayAnimationTrackMsg {
    int32_t playerID = 0;
    int32_t avatarGUID = 0;
    int32_t animationGUID = 0;
    float fadeTime = 0;
    float weight = 0;
    float speed = 0;
    bool loop = false;
    int32_t priority = 0;

    QV_FIELDS(playerID, avatarGUID, animationGUID, fadeTime, weight, speed, loop, priority)
};

/// MsgTypeCsStopAnimationTrackMsg.
struct CS_StopAnimationTrackMsg {
    int32_t playerID = 0;
    int32_t avatarGUID = 0;
    int32_t animationGUID = 0;
    float fadeTime = 0;

    QV_FIELDS(playerID, avatarGUID, animationGUID, fadeTime)
};

/// MsgTypeCsAdjustSpeedAnimationTrackMsg.
struct CS_AdjustSpeedAnimationTrackMsg {
    int32_t playerID = 0;
    int32_t avatarGUID = 0;
    int32_t animationGUID = 0;
    float speed = 0;

    QV_FIELDS(playerID, avatarGUID, animationGUID, speed)
};

/// MsgTypeCsAdjustWeightAnimationTrackMsg.
struct CS_AdjustWeightAnimationTrackMsg {
    int32_t playerID = 0;
    int32_t avatarGUID = 0;
    int32_t animationGUID = 0;
    float weight = 0;
    float fadeTime = 0;

    QV_FIELDS(playerID, avatarGUID, animationGUID, weight, fadeTime)
};

/// MsgTypeCsAdjustPriorityAnimationTrackMsg.
struct CS_AdjustPriorityAnimationTrackMsg {
    int32_t playerID = 0;
    int32_t avatarGUID = 0;
    int32_t animationGUID = 0;
    int32_t priority = 0;

    QV_FIELDS(playerID, avatarGUID, animationGUID, priority)
};

/// MsgTypeCsAdjustTimePositionAnimationTrackMsg.
struct CS_AdjustTimePositionAnimationTrackMsg {
    int32_t playerID = 0;
    int32_t avatarGUID = 0;
    int32_t animationGUID = 0;
    double timePosition = 0;

    QV_FIELDS(playerID, avatarGUID, animationGUID, timePosition)
};

/// MsgTypeCsReleaseAnimationTrackMsg: as it is written, without a clip.
struct CS_LoadAnimationTrackMsg {
    int32_t playerID = 0;
    int32_t avatarGUID = 0;
    int32_t animationGUID = 0;
    OptionalString clipID;

    QV_FIELDS(playerID, avatarGUID, animationGUID, clipID)
};

/// MsgTypeCsReleaseAnimationTrackMsg: as it is read.
struct CS_ReleaseAnimationTrackMsg {
    int32_t playerID = 0;
    int32_t avatarGUID = 0;
    int32_t animationGUID = 0;

    QV_FIELDS(playerID, avatarGUID, animationGUID)
};

/// MsgTypeCsPlayDanceAnimationMsg.
struct CS_PlayDanceAnimationMsg {
    int32_t guid = 0;   ///< Names the sending player.
    int32_t index = 0;  ///< The slot, 0 to 7.

    QV_FIELDS(guid, index)
};

/// MsgTypeScDanceAnimationMsg.
struct SC_ScDanceAnimationMsg {
    int32_t guid = 0;   ///< The dance set.
    int32_t index = 0;  ///< The slot, 0 to 7.
    OptionalString name;
    OptionalString thumb;

    QV_SERVER_FIELDS(guid, index, name, thumb)
};

}  // namespace qv
