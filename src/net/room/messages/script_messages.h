#pragma once

#include "core/scene_format/records/message_records.h"
#include "core/scene_format/records/script_records.h"
#include "net/room/messages/message_record.h"

namespace qv {

/// MsgTypeCsLuaMsg.
struct CS_LuaMsg {
    int32_t Guid = 0;  ///< The sender's player entity, which the server does not use.
    OptionalString Lua;

    QV_FIELDS(Guid, Lua)
};

/// MsgTypeScLuaMsg.
struct SC_LuaMsg {
    int32_t Guid = 0;  ///< The receiver's uid, or -1 for everybody.
    OptionalString Lua;

    QV_SERVER_FIELDS(Guid, Lua)
};

/// MsgTypeCsRequestSerScrptMsg: starts or stops the server's script profiles.
struct CS_RequestSerInfosMsg {
    bool isRequesting = false;

    QV_FIELDS(isRequesting)
};

/// MsgTypeScScrptProfilerMsg.
struct SC_LuaScrptProfilerMsg {
    OptionalList<LuaScrptInfo> infos;

    QV_FIELDS(infos)
};

/// MsgTypeScLogServicesMsg.
struct SC_SyncLogMsg {
    OptionalList<LogMsg> logMsgs;

    QV_SERVER_FIELDS(logMsgs)
};

}  // namespace qv
