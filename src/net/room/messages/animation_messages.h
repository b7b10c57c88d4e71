/*
 * Defines the records for animation messages: clients report animator state, control single tracks
 * and ask for dances, and the server describes a dance slot. Each record ties its fields to a
 * message kind through `kKind` and lists them in declaration order in its field macro, so a new
 * field has to be added in both places.
 */
#pragma once

#include "net/room/messages/message_record.h"

namespace qv {

// `playerID` is whatever the client wrote: a handler uses the sender that it is given. The two kinds that load a track
// are raw: GUID, 16-bit class index, parent GUID, avatar GUID, then the entity's property stream.

struct CS_EntityAniamtorStateMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeCsSyncAnimatorStateMsg;

    int32_t Guid = 0;  ///< The avatar.
    uint8_t State = 0;
    float Speed = 0;
    float BlendTreeRatio = 0;

    QV_FIELDS(Guid, State, Speed, BlendTreeRatio)
};

// Sets at the start what the adjusting records below change singly: speed, weight and priority.
// `loop` has no such record, and a time position can't be given here.
struct CS_PlayAnimationTrackMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeCsPlayAnimationTrackMsg;

    int32_t playerID = 0;
    int32_t avatarGUID = 0;
    int32_t animationGUID = 0;
    float fadeTime = 0;
    // Weight and speed start at 0, not 1, so a sender has to fill in both.
    float weight = 0;
    float speed = 0;
    bool loop = false;
    int32_t priority = 0;

    QV_FIELDS(playerID, avatarGUID, animationGUID, fadeTime, weight, speed, loop, priority)
};

struct CS_StopAnimationTrackMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeCsStopAnimationTrackMsg;

    int32_t playerID = 0;
    int32_t avatarGUID = 0;
    int32_t animationGUID = 0;
    float fadeTime = 0;

    QV_FIELDS(playerID, avatarGUID, animationGUID, fadeTime)
};

struct CS_AdjustSpeedAnimationTrackMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeCsAdjustSpeedAnimationTrackMsg;

    int32_t playerID = 0;
    int32_t avatarGUID = 0;
    int32_t animationGUID = 0;
    float speed = 0;

    QV_FIELDS(playerID, avatarGUID, animationGUID, speed)
};

struct CS_AdjustWeightAnimationTrackMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeCsAdjustWeightAnimationTrackMsg;

    int32_t playerID = 0;
    int32_t avatarGUID = 0;
    int32_t animationGUID = 0;
    float weight = 0;
    // Follows `weight` here but precedes it in `CS_PlayAnimationTrackMsg`; both are floats, so
    // values given in the wrong order still compile.
    float fadeTime = 0;

    QV_FIELDS(playerID, avatarGUID, animationGUID, weight, fadeTime)
};

struct CS_AdjustPriorityAnimationTrackMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeCsAdjustPriorityAnimationTrackMsg;

    int32_t playerID = 0;
    int32_t avatarGUID = 0;
    int32_t animationGUID = 0;
    int32_t priority = 0;

    QV_FIELDS(playerID, avatarGUID, animationGUID, priority)
};

struct CS_AdjustTimePositionAnimationTrackMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeCsAdjustTimePositionAnimationTrackMsg;

    int32_t playerID = 0;
    int32_t avatarGUID = 0;
    int32_t animationGUID = 0;
    // A double, unlike the float speeds, weights and fade times of the other records.
    double timePosition = 0;

    QV_FIELDS(playerID, avatarGUID, animationGUID, timePosition)
};

/// As it is written, without a clip.
struct CS_LoadAnimationTrackMsg {
    // Shares its kind with `CS_ReleaseAnimationTrackMsg`, so the kind alone doesn't tell the two
    // apart. The three ids must keep the same types and order in both, with `clipID` after them.
    static constexpr MsgType kKind = MsgType::MsgTypeCsReleaseAnimationTrackMsg;

    int32_t playerID = 0;
    int32_t avatarGUID = 0;
    int32_t animationGUID = 0;
    OptionalString clipID;

    QV_FIELDS(playerID, avatarGUID, animationGUID, clipID)
};

/// As it is read.
struct CS_ReleaseAnimationTrackMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeCsReleaseAnimationTrackMsg;

    int32_t playerID = 0;
    int32_t avatarGUID = 0;
    int32_t animationGUID = 0;

    QV_FIELDS(playerID, avatarGUID, animationGUID)
};

struct CS_PlayDanceAnimationMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeCsPlayDanceAnimationMsg;

    int32_t guid = 0;   ///< Names the sending player.
    int32_t index = 0;  ///< The slot, 0 to 7.

    QV_FIELDS(guid, index)
};

// `guid` changes its meaning between the two dance records: a player in the request, a dance set
// here. Only `index` means the same in both.
struct SC_ScDanceAnimationMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScDanceAnimationMsg;

    int32_t guid = 0;   ///< The dance set.
    int32_t index = 0;  ///< The slot, 0 to 7.
    OptionalString name;
    OptionalString thumb;

    QV_SERVER_FIELDS(guid, index, name, thumb)
};

}  // namespace qv
