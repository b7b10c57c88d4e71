/*
 * Collects outgoing transfer frames in two maps sorted by index and drains them from the front in
 * batches of bounded size. AddOutputMsg files a frame, and each EventTypeTeamEditSync makes
 * DoOutputMsgs pass the next ones to TECmdService. Both maps draw on one counter and share one
 * byte budget per batch.
 */
#include "online/sync/team_edit/te_output_msg_service.h"

#include <stdexcept>

#include "core/runtime/log_service.h"
#include "net/protocol/records/message_id.h"
#include "net/room/byte_convert.h"
#include "online/sync/team_edit/te_cmd_service.h"

namespace qv {

TEOutputMsgService& TEOutputMsgService::Instance() {
    static TEOutputMsgService service;
    return service;
}

// The subscription begins with the first call of Instance() and lives in onSync_; before that call
// a sync event sends nothing.
TEOutputMsgService::TEOutputMsgService()
    : onSync_(QVEventService::RegisterCallBack(SERVER_OWNER, EventTypeTeamEditSync,
                                               [this](QVEntity*, const std::any&) { DoOutputMsgs(); })) {}

void TEOutputMsgService::AddSyncDataToTransferList(Bytes bytes, int64_t msgIndex, bool isMapData) {
    if (msgIndex == -1) msgIndex = GetMsgIndex();
    std::map<int64_t, Bytes>& list = isMapData ? _allMapTransferMsgs : _allTransferMsgs;
    // try_emplace leaves a frame that is already there alone. An index has to be unique only
    // within its own list.
    if (!list.try_emplace(msgIndex, std::move(bytes)).second) {
        throw std::logic_error("co-editing frame index " + std::to_string(msgIndex) + " is taken");
    }
}

void TEOutputMsgService::DoOutputMsgs() {
    using proto::MSGID;
    TECmdService& channel = TECmdService::Instance();
    const float budget = GetTransferMsgsMaxLength();
    float total = 0;
    size_t mapSent = 0;
    // Without a receiver the map frames stay queued for a later batch, while the changes below
    // still go out.
    if (!_allMapTransferMsgs.empty() && receiverId.empty()) {
        LogService::LogError("[TeamEdit] MapMsgs receiverId is null");
    } else {
        for (const auto& [index, bytes] : _allMapTransferMsgs) {
            channel.SendMsg(MSGID::R2Teamwork_Req_Distribute, ByteView(bytes), receiverId);
            total += static_cast<float>(bytes.size());
            ++mapSent;
            // Checked after adding, so the frame that crosses the limit still goes: with a budget
            // of 10240 and frames of 6000 bytes, two leave (12000). The change loop then sends a
            // single frame, because the total is already over.
            if (total > budget) break;
        }
    }
    // The check follows the send, so a change goes out in every batch, however much of the map went before it.
    size_t changesSent = 0;
    for (const auto& [index, bytes] : _allTransferMsgs) {
        channel.SendMsg(MSGID::R2Teamwork_Req_Distribute, ByteView(bytes));
        total += static_cast<float>(bytes.size());
        ++changesSent;
        if (total > budget) break;
    }
    // Both loops went in index order from the front, so the counts name exactly the frames that
    // were sent.
    _allMapTransferMsgs.erase(_allMapTransferMsgs.begin(), std::next(_allMapTransferMsgs.begin(), mapSent));
    _allTransferMsgs.erase(_allTransferMsgs.begin(), std::next(_allTransferMsgs.begin(), changesSent));
}

void TEOutputMsgService::Reset() {
    _allTransferMsgs.clear();
    _allMapTransferMsgs.clear();
    // Going back to 0 is possible only because both lists are emptied too; a frame left behind
    // would clash with a reused index. The two budget lengths keep their values.
    _msgIndex = 0;
    receiverId.clear();
    isClientLoadingMap = false;
}

namespace TEOutputMsgSystem {

// The head takes six bytes, four for the sub-id and two for the kind.
Bytes CreateNetHeadStream(MsgType msgType, proto::MSGID msgId) {
    Bytes stream;
    ByteConvert::Append(stream, static_cast<int32_t>(msgId));
    ByteConvert::Append(stream, static_cast<int16_t>(msgType));
    return stream;
}

Bytes CreateFrame(MsgType msgType, proto::MSGID msgId, ByteView body) {
    Bytes frame = CreateNetHeadStream(msgType, msgId);
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

void AddOutputMsg(Bytes bytes, int64_t msgIndex, bool isMapData) {
    TEOutputMsgService::Instance().AddSyncDataToTransferList(std::move(bytes), msgIndex, isMapData);
}

}  // namespace TEOutputMsgSystem
}  // namespace qv
