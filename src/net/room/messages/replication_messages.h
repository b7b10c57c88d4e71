#pragma once

#include "net/room/messages/message_record.h"

namespace qv {

// Three kinds are raw. MsgTypeScSyncCreateObjectMsg: GUID, 16-bit class index, parent GUID, property stream.
// MsgTypeScSyncPropertyMsg: GUID, property stream. MsgTypeCsSendMapEntityOver: the client's uid.

struct SC_ScSyncSetParentMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScSyncSetParentMsg;

    int32_t Guid = 0;
    int32_t ParentId = 0;

    QV_SERVER_FIELDS(Guid, ParentId)
};

struct SC_ScSyncDeleteMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScSyncDeleteMsg;

    int32_t Guid = 0;

    QV_SERVER_FIELDS(Guid)
};

/// A client's request to destroy an entity of the server world. No client sends it; the server takes it only from the
/// map's author.
struct CS_EntityDelMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeCsEntityDelMsg;

    int32_t Guid = 0;

    QV_FIELDS(Guid)
};

/// The whole map has been sent.
struct ScSendMapEntityOver {
    static constexpr MsgType kKind = MsgType::MsgTypeScSendMapEntityOver;

    uint8_t nil = 0;

    QV_SERVER_FIELDS(nil)
};

/// The server has rebuilt this welded assembly.
struct SC_SplitParentTo {
    static constexpr MsgType kKind = MsgType::MsgTypeScSendSplitFinish;

    int32_t Guid = 0;

    QV_SERVER_FIELDS(Guid)
};

struct SC_SyncEntityVersionMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScSyncEntityVersion;

    int16_t EntityIndex = 0;
    int16_t EntityVersion = 0;

    QV_SERVER_FIELDS(EntityIndex, EntityVersion)
};

struct SC_SyncProgressMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScSyncProgressMsg;

    int32_t Progress = 0;

    QV_SERVER_FIELDS(Progress)
};

struct SC_SyncReconnectMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScSyncReconnectMsg;

    int32_t Progress = 0;

    QV_SERVER_FIELDS(Progress)
};

// The older replication by view, which a client still understands. `Timestamp` is the server's time of the change.

struct SC_EnterViewMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScEnterViewMsg;

    int32_t Guid = 0;
    OptionalBytes entityJson;  ///< A saved template.
    uint64_t Timestamp = 0;

    QV_SERVER_FIELDS(Guid, entityJson, Timestamp)
};

struct SC_LeaveViewMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScLeaveViewMsg;

    int32_t Guid = 0;
    uint64_t Timestamp = 0;

    QV_SERVER_FIELDS(Guid, Timestamp)
};

struct SC_SyncComponentMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScSyncComponentMsg;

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

struct SC_SyncComponentListMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScSyncComponentListMsg;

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

struct SC_SyncEntityComponentListMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScSyncEntityComponentListMsg;

    OptionalList<std::optional<SC_SyncEntityComponentMsg>> Contents;
    uint64_t Timestamp = 0;
    bool PackFlag = false;  ///< More lists of the same batch follow.

    QV_SERVER_FIELDS(Contents, Timestamp, PackFlag)
};

struct SC_SyncEntityListMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScSyncEntityDestroyListMsg;

    OptionalList<int32_t> Contents;
    uint64_t Timestamp = 0;

    QV_SERVER_FIELDS(Contents, kGap, Timestamp)
};

}  // namespace qv
