#pragma once

#include "core/scene_format/records/message_records.h"
#include "core/scene_format/records/script_records.h"
#include "net/room/messages/message_record.h"

namespace qv {

struct CS_LuaMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeCsLuaMsg;

    int32_t Guid = 0;  ///< The sender's player entity, which the server does not use.
    OptionalString Lua;

    QV_FIELDS(Guid, Lua)
};

struct SC_LuaMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScLuaMsg;

    int32_t Guid = 0;  ///< The receiver's uid, or -1 for everybody.
    OptionalString Lua;

    QV_SERVER_FIELDS(Guid, Lua)
};

/// Starts or stops the server's script profiles.
struct CS_RequestSerInfosMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeCsRequestSerScrptMsg;

    bool isRequesting = false;

    QV_FIELDS(isRequesting)
};

struct SC_LuaScrptProfilerMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScScrptProfilerMsg;

    /// A peer may send a record as nil, which stands for none.
    OptionalList<std::optional<LuaScrptInfo>> infos;

    QV_FIELDS(infos)
};

struct SC_SyncLogMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeScLogServicesMsg;

    OptionalList<LogMsg> logMsgs;

    QV_SERVER_FIELDS(logMsgs)
};

/// Nothing sends it, and the client reads no more than the record.
struct SC_CopyPlayerDataOver {
    static constexpr MsgType kKind = MsgType::MsgTypeScCopyPlayerDataOver;

    int32_t GuidGameUi = 0;
    int32_t GuidPlayerScript = 0;

    QV_SERVER_FIELDS(GuidGameUi, GuidPlayerScript)
};

/// Copied or cut data of the editor's clipboard. Goes under no kind.
struct CS_SC_PastaData {
    OptionalBytes data;

    QV_FIELDS(data)
};

}  // namespace qv
