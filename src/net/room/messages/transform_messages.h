/*
 * Declares the records by which the server sends the position, rotation and scale of an entity.
 * The SC_Sync records carry a rotation as a Quaternion, while SC_ModelRotationTo carries Euler
 * angles in a Vector3. The editor aliases reuse a body under a second kind, so a field changed in
 * the base record changes both messages.
 */
#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "net/room/messages/message_record.h"

namespace qv {

/// In the world frame.
struct SC_SyncPostionMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScSyncPositionMsg;

    int32_t Guid = 0;
    Vector3 Postion;

    QV_SERVER_FIELDS(Guid, Postion)
};

using SC_SyncPostionEditorMsg = AlsoSentAs<SC_SyncPostionMsg, MsgType::MsgTypeScSyncPositionEditorMsg>;

/// In the world frame.
struct SC_SyncRotationMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScSyncRotationMsg;

    int32_t Guid = 0;
    Quaternion Rotation;

    QV_SERVER_FIELDS(Guid, Rotation)
};

using SC_SyncRotationEditorMsg = AlsoSentAs<SC_SyncRotationMsg, MsgType::MsgTypeScSyncRotationEditorMsg>;

// Unlike position and rotation, scale has no editor alias.
struct SC_SyncScaleMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScSyncScaleMsg;

    int32_t Guid = 0;
    Vector3 Scale;

    QV_SERVER_FIELDS(Guid, Scale)
};

struct SC_ModelMoveTo {
    static constexpr MsgType kKind = MsgType::MsgTypeScMoveTo;

    int32_t guid = 0;
    Vector3 position;
    // Listed in the fields although it is constant, so it is part of the record like the other
    // two.
    Vector3 delaPos;  ///< Always zero.

    QV_SERVER_FIELDS(guid, position, delaPos)
};

// A Quaternion from SC_SyncRotationMsg has to be converted to angles before it can go in here.
struct SC_ModelRotationTo {
    static constexpr MsgType kKind = MsgType::MsgTypeScRotationTo;

    int32_t guid = 0;
    Vector3 rotation;      ///< Euler angles.
    Vector3 lastRotation;  ///< Always zero.
    Vector3 position;      ///< Always zero.

    QV_SERVER_FIELDS(guid, rotation, lastRotation, position)
};

struct SC_ModelScaleTo {
    static constexpr MsgType kKind = MsgType::MsgTypeScScaleTo;

    int32_t guid = 0;
    Vector3 scale;
    Vector3 position;           ///< Always zero.
    Vector3 commonCenterScale;  ///< Always zero.

    QV_SERVER_FIELDS(guid, scale, position, commonCenterScale)
};

/// Goes under no kind.
struct SC_SyncTransformMsg {
    int32_t Guid = 0;
    Quaternion Dir;
    Vector3 Postion;
    Vector3 Scale;

    QV_SERVER_FIELDS(Guid, Dir, Postion, Scale)
};

}  // namespace qv
