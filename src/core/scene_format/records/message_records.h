#pragma once

#include "core/scene_format/enums/object_enums.h"
#include "core/scene_format/msgpack/record.h"

namespace qv {

/// A log line that the room server forwards to the debugging player.
struct LogMsg {
    OptionalString str;
    OptionalString path;
    int32_t guid = 0;
    OptionalString strDate;
    int32_t service = 0;
    int32_t line = 0;
    int32_t logType = 0;

    QV_FIELDS(str, path, guid, strDate, service, line, logType)
};

/// A batch of such lines.
struct SC_SyncTestLogMsg {
    OptionalList<LogMsg> logMsgs;

    QV_FIELDS(logMsgs)
};

/// One encoded message and its type.
struct MsgData {
    OptionalBytes Msg;
    int32_t MsgID = 0;

    QV_FIELDS(Msg, MsgID)
};

/// One change seen by a hierarchy watcher.
struct ChangedEntity {
    int32_t nGuid = 0;
    GotreeChangeStatus status{};

    QV_FIELDS(nGuid, status)
};

}  // namespace qv
