#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/bytes.h"
#include "net/room/messages/msg_type.h"

namespace qv {

class RecyclableByteBuffer;

/// A list of handlers that any thread may add to or take from while another delivers: each change swaps in a new
/// list, and a delivery runs over the list that it found.
template <class... Args>
class TEEvent {
public:
    using Handler = std::function<void(Args...)>;

    /// The id to remove it by.
    int Add(Handler handler) {
        const int id = nextId_.fetch_add(1);
        Change([&](List& list) { list.emplace_back(id, handler); });
        return id;
    }
    void Remove(int id) {
        Change([&](List& list) { std::erase_if(list, [&](const auto& entry) { return entry.first == id; }); });
    }
    void Clear() {
        Change([](List& list) { list.clear(); });
    }
    /// Without handlers, nothing happens.
    void Raise(Args... args) const {
        const std::shared_ptr<const List> list = std::atomic_load(&handlers_);
        if (!list) return;
        for (const auto& entry : *list) entry.second(args...);
    }

private:
    using List = std::vector<std::pair<int, Handler>>;

    template <class Edit>
    void Change(Edit edit) {
        std::shared_ptr<const List> seen = std::atomic_load(&handlers_);
        while (true) {
            auto changed = std::make_shared<List>(seen ? *seen : List{});
            edit(*changed);
            std::shared_ptr<const List> next = std::move(changed);
            if (std::atomic_compare_exchange_weak(&handlers_, &seen, next)) return;
        }
    }

    std::shared_ptr<const List> handlers_;
    std::atomic<int> nextId_ = 1;
};

/// Turns what the co-editing relay sends into events for the editor's co-editing front end.
namespace TEInputMsgSystem {

/// A transfer frame's kind, the buffer just after it, and the frame's whole length.
using DoSyncTransferMsgHandler = TEEvent<MsgType, RecyclableByteBuffer&, int32_t>;
/// Who sent it, and its bytes.
using DoRespMsgHandler = TEEvent<const std::string&, ByteView>;

inline DoSyncTransferMsgHandler DoSyncTransferMsgEvent;
inline DoRespMsgHandler DoOnlineMsgEvent, DoOfflineMsgEvent, DoMapReqMsgEvent, DoResetTEPlayerListMsgEvent,
    DoSelectionEntityAllPlayerMsgEvent, DoOperateUndoStackMsgEvent, DoKickOutEvent, DoAutoSaveEvent,
    DoAutoSaveNoticeEvent, DoChangeRolePermissionEvent, DoKickOutByDelItem, DoUpdateItem, DoRecordOperationEvent,
    DoLockTerrainOperation;

/// Reads the frame's kind and raises DoSyncTransferMsgEvent. A frame too short for a kind is dropped.
void DoSyncTransferMsg(ByteView frame);

void DoOnlineMsg(const std::string& from, ByteView data);
void DoMapReqMsg(const std::string& from, ByteView data);
void DoOfflineMsg(const std::string& from, ByteView data);
void DoKickOutMsg(const std::string& from, ByteView data);
void DoAutoSaveMsg(const std::string& from, ByteView data);
void DoAutoSaveNoticeMsg(const std::string& from, ByteView data);
void DoChangeRolePermissionMsg(const std::string& from, ByteView data);
void DoKickOutByDelItemMsg(const std::string& from, ByteView data);
void DoUpdateItemMsg(const std::string& from, ByteView data);
void DoRecordOperation(const std::string& from, ByteView data);
void DoOperateUndoStackMsg(const std::string& from, ByteView data);
void DoLocklTerrainOperation(const std::string& from, ByteView data);
/// These two skip the leading 16-bit count.
void DoResetTEPlayerListMsg(const std::string& from, ByteView data);
void DoSelectionEntityAllPlayerMsg(const std::string& from, ByteView data);

/// Takes every handler away.
void Reset();

}  // namespace TEInputMsgSystem
}  // namespace qv
