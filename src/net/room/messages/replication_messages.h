#pragma once

#include "net/room/messages/message_record.h"

namespace qv {

// Three kinds are raw. MsgTypeScSyncCreateObjectMsg: GUID, 16-bit class index, parent GUID, property stream.
// MsgTypeScSyncPropertyMsg: GUID, property stream. MsgTypeCsSendMapEntityOver: the client's uid.

/// MsgTypeScSyncSetParentMsg.
struct SC_ScSyncSetParentMsg {
    int32_t Guid = 0;
    int32_t ParentId = 0;

    QV_SERVER_FIELDS(Guid, ParentId)
};

/// MsgTypeScSyncDeleteMsg.
struct SC_ScSyncDeleteMsg {
    int32_t Guid = 0;

    QV_SERVER_FIELDS(Guid)
};

/// MsgTypeScSendMapEntityOver: the whole map has been sent.
struct ScSendMapEntityOver {
    uint8_t nil = 0;

    QV_SERVER_FIELDS(nil)
};

/// MsgTypeScSendSplitFinish: the server has rebuilt this welded assembly.
struct SC_SplitParentTo {
    int32_t Guid = 0;

    QV_SERVER_FIELDS(Guid)
};

/// MsgTypeScSyncEntityVersion.
struct SC_SyncEntityVersionMsg {
    int16_t EntityIndex = 0;
    int16_t EntityVersion = 0;

    QV_SERVER_FIELDS(EntityIndex, EntityVersion)
};

/// MsgTypeScSyncProgressMsg and MsgTypeScCreatePlayerProgressMsg.
struct SC_SyncProgressMsg {
    int32_t Progress = 0;

    QV_SERVER_FIELDS(Progress)
};

/// MsgTypeScSyncReconnectMsg.
struct SC_SyncReconnectMsg {
    int32_t Progress = 0;

    QV_SERVER_FIELDS(Progress)
};

// The older replication by view, which a client still understands. `Timestamp` is the server's time of the change.

/// MsgTypeScEnterViewMsg.
struct SC_EnterViewMsg {
    int32_t Guid = 0;
    OptionalBytes entityJson;  ///< A saved template.
    uint64_t Timestamp = 0;

    QV_SERVER_FIELDS(Guid, entityJson, Timestamp)
};

/// MsgTypeScLeaveViewMsg.
struct SC_LeaveViewMsg {
    int32_t Guid = 0;
    uint64_t Timestamp = 0;

    QV_SERVER_FIELDS(Guid, Timestamp)
};

/// MsgTypeScSyncComponentMsg.
struct SC_SyncComponentMsg {
    int32_t Guid = 0;
    OptionalBytes com;
    uint64_t Timestamp = 0;

    QV_SERVER_FIELDS(Guid, com, Timestamp)
};

/// One element of the list below.
struct SC_SyncComponent {
    int32_t Guid = 0;
    OptionalBytes com;

    QV_SERVER_FIELDS(Guid, com)
};

/// MsgTypeScSyncComponentListMsg.
struct SC_SyncComponentListMsg {
    OptionalList<SC_SyncComponent> Contents;
    uint64_t Timestamp = 0;

    QV_SERVER_FIELDS(Contents, Timestamp)
};

enum class SyncEntityComponentFlag : uint8_t { CreateEntity = 0, DestroyEntity = 1, ReplaceComponent = 2 };

/// One element of the list below.
struct SC_SyncEntityComponentMsg {
    int32_t Guid = 0;
    OptionalBytes Data;  ///< A saved template.
    uint8_t flag = 0;    ///< A SyncEntityComponentFlag.

    QV_SERVER_FIELDS(Guid, Data, flag)
};

/// MsgTypeScSyncEntityComponentListMsg.
struct SC_SyncEntityComponentListMsg {
    OptionalList<std::optional<SC_SyncEntityComponentMsg>> Contents;
    uint64_t Timestamp = 0;
    bool PackFlag = false;  ///< More lists of the same batch follow.

    QV_SERVER_FIELDS(Contents, Timestamp, PackFlag)
};

/// MsgTypeScSyncEntityDestroyListMsg.
struct SC_SyncEntityListMsg {
    OptionalList<int32_t> Contents;
    uint64_t Timestamp = 0;

    QV_SERVER_FIELDS(Contents, kGap, Timestamp)
};

}  // namespace qv
