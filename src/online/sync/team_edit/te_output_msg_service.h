#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/object_model/event_service.h"
#include "engine/base/bytes.h"
#include "net/room/messages/msg_type.h"

namespace qv {

namespace proto {
enum class MSGID : int32_t;
}

/// The transfer frames that wait for the co-editing relay, in the order of their indexes, and the batches in which
/// they leave: one batch each time the server world raises EventTypeTeamEditSync.
class TEOutputMsgService {
public:
    static TEOutputMsgService& Instance();

    /// The next index, from 1.
    int64_t GetMsgIndex() { return ++_msgIndex; }
    /// Files a frame under its index, or under the next one for -1; map-transfer frames wait in their own list.
    /// Throws std::logic_error for an index that is taken.
    void AddSyncDataToTransferList(Bytes bytes, int64_t msgIndex, bool isMapData);
    /// Bytes that one batch may send, or a little more, as every batch sends at least one frame of each list.
    float GetTransferMsgsMaxLength() const { return isClientLoadingMap ? LoadMapMaxLength : SyncMaxLength; }
    /// Sends one batch: map-transfer frames to their receiver first, then change frames to everybody.
    void DoOutputMsgs();
    /// Forgets every frame and index, and the receiver.
    void Reset();

    size_t PendingTransferMsgs() const { return _allTransferMsgs.size(); }
    size_t PendingMapTransferMsgs() const { return _allMapTransferMsgs.size(); }

    /// Who the map transfer goes to.
    std::string receiverId;
    /// Selects the larger budget, for an editor who is receiving the whole map.
    bool isClientLoadingMap = false;
    /// Bytes per batch while a map is sent, and otherwise.
    float LoadMapMaxLength = 20480;
    float SyncMaxLength = 10240;

private:
    TEOutputMsgService();

    std::map<int64_t, Bytes> _allTransferMsgs;
    std::map<int64_t, Bytes> _allMapTransferMsgs;
    int64_t _msgIndex = 0;
    QVEventService::Registration onSync_;
};

/// Builds the frames that travel inside message 5002.
namespace TEOutputMsgSystem {

/// The head of a transfer frame: the sub-id, then the message kind, both big-endian. The caller appends the body.
Bytes CreateNetHeadStream(MsgType msgType, proto::MSGID msgId);
/// A whole frame.
Bytes CreateFrame(MsgType msgType, proto::MSGID msgId, ByteView body);
void AddOutputMsg(Bytes bytes, int64_t msgIndex, bool isMapData);

}  // namespace TEOutputMsgSystem
}  // namespace qv
