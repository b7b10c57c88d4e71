#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "net/room/messages/message_record.h"

namespace qv {

/// MsgTypeScSyncPositionMsg and MsgTypeScSyncPositionEditorMsg: in the world frame.
struct SC_SyncPostionMsg {
    int32_t Guid = 0;
    Vector3 Postion;

    QV_SERVER_FIELDS(Guid, Postion)
};

/// MsgTypeScSyncRotationMsg and MsgTypeScSyncRotationEditorMsg: in the world frame.
struct SC_SyncRotationMsg {
    int32_t Guid = 0;
    Quaternion Rotation;

    QV_SERVER_FIELDS(Guid, Rotation)
};

/// MsgTypeScSyncScaleMsg.
struct SC_SyncScaleMsg {
    int32_t Guid = 0;
    Vector3 Scale;

    QV_SERVER_FIELDS(Guid, Scale)
};

/// MsgTypeScMoveTo.
struct SC_ModelMoveTo {
    int32_t guid = 0;
    Vector3 position;
    Vector3 delaPos;  ///< Always zero.

    QV_SERVER_FIELDS(guid, position, delaPos)
};

/// MsgTypeScRotationTo.
struct SC_ModelRotationTo {
    int32_t guid = 0;
    Vector3 rotation;      ///< Euler angles.
    Vector3 lastRotation;  ///< Always zero.
    Vector3 position;      ///< Always zero.

    QV_SERVER_FIELDS(guid, rotation, lastRotation, position)
};

/// MsgTypeScScaleTo.
struct SC_ModelScaleTo {
    int32_t guid = 0;
    Vector3 scale;
    Vector3 position;           ///< Always zero.
    Vector3 commonCenterScale;  ///< Always zero.

    QV_SERVER_FIELDS(guid, scale, position, commonCenterScale)
};

}  // namespace qv
