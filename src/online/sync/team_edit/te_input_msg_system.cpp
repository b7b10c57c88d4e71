/*
 * Hands what the co-editing relay has sent to whoever has subscribed. Each function raises an
 * event from the header within the caller's own call, so handlers have run by the time it returns.
 * A transfer frame has its kind read off first, and two of the messages lose a leading count; the
 * others pass on sender and bytes untouched.
 */
#include "online/sync/team_edit/te_input_msg_system.h"

#include "net/room/recyclable_byte_buffer.h"

namespace qv::TEInputMsgSystem {
namespace {

// Ten bytes give the last eight. Fewer than two give an empty view, since subspan(2) would reach
// past their end; the event is still raised.
ByteView AfterCount(ByteView data) {
    return data.size() < 2 ? ByteView() : data.subspan(2);
}

}  // namespace

void DoSyncTransferMsg(ByteView frame) {
    if (frame.size() < 2) return;
    // A buffer of its own for each frame: a handler may start another frame's reading before it returns.
    RecyclableByteBuffer buffer(frame);
    // Reading moves the buffer on, so handlers start at the body, while the length they get still
    // counts the kind: a 10-byte frame leaves 8 to read. All handlers share this buffer, so what
    // one reads is gone for the next.
    const auto kind = static_cast<MsgType>(buffer.ReadInt16());
    DoSyncTransferMsgEvent.Raise(kind, buffer, static_cast<int32_t>(frame.size()));
}

void DoOnlineMsg(const std::string& from, ByteView data) {
    DoOnlineMsgEvent.Raise(from, data);
}
void DoMapReqMsg(const std::string& from, ByteView data) {
    DoMapReqMsgEvent.Raise(from, data);
}
void DoOfflineMsg(const std::string& from, ByteView data) {
    DoOfflineMsgEvent.Raise(from, data);
}
void DoKickOutMsg(const std::string& from, ByteView data) {
    DoKickOutEvent.Raise(from, data);
}
void DoAutoSaveMsg(const std::string& from, ByteView data) {
    DoAutoSaveEvent.Raise(from, data);
}
void DoAutoSaveNoticeMsg(const std::string& from, ByteView data) {
    DoAutoSaveNoticeEvent.Raise(from, data);
}
void DoChangeRolePermissionMsg(const std::string& from, ByteView data) {
    DoChangeRolePermissionEvent.Raise(from, data);
}
void DoKickOutByDelItemMsg(const std::string& from, ByteView data) {
    DoKickOutByDelItem.Raise(from, data);
}
void DoUpdateItemMsg(const std::string& from, ByteView data) {
    DoUpdateItem.Raise(from, data);
}
void DoRecordOperation(const std::string& from, ByteView data) {
    DoRecordOperationEvent.Raise(from, data);
}
void DoOperateUndoStackMsg(const std::string& from, ByteView data) {
    DoOperateUndoStackMsgEvent.Raise(from, data);
}
void DoLocklTerrainOperation(const std::string& from, ByteView data) {
    DoLockTerrainOperation.Raise(from, data);
}

void DoResetTEPlayerListMsg(const std::string& from, ByteView data) {
    DoResetTEPlayerListMsgEvent.Raise(from, AfterCount(data));
}

void DoSelectionEntityAllPlayerMsg(const std::string& from, ByteView data) {
    DoSelectionEntityAllPlayerMsgEvent.Raise(from, AfterCount(data));
}

void Reset() {
    DoSyncTransferMsgEvent.Clear();
    // The events are named by hand, so a new one must be added here or its handlers outlive a
    // reset.
    for (DoRespMsgHandler* event :
         {&DoOnlineMsgEvent, &DoOfflineMsgEvent, &DoMapReqMsgEvent, &DoResetTEPlayerListMsgEvent,
          &DoSelectionEntityAllPlayerMsgEvent, &DoOperateUndoStackMsgEvent, &DoKickOutEvent, &DoAutoSaveEvent,
          &DoAutoSaveNoticeEvent, &DoChangeRolePermissionEvent, &DoKickOutByDelItem, &DoUpdateItem,
          &DoRecordOperationEvent, &DoLockTerrainOperation}) {
        event->Clear();
    }
}

}  // namespace qv::TEInputMsgSystem
