#include "net/room/output_msg_service.h"

#include <algorithm>

#include "core/object_model/object_hooks.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/base/console.h"
#include "engine/scene/frame_loop.h"
#include "net/room/output_msg_system.h"
#include "net/room/player_mgr.h"
#include "net/room/room_hooks.h"

namespace qv {

OutputMsgService& OutputMsgService::Instance() {
    static OutputMsgService service;
    static const Subscription onCleared =
        ObjectHooks::Get().worldsCleared.Connect([] { service.RemovePlayerMsgData(kEveryPlayer); });
    static const Subscription onReset = FrameLoop::Resetting().Connect([] { service = {}; });
    return service;
}

void OutputMsgService::AddMsgToMsgs(int32_t uid, Bytes frame, std::optional<int64_t> msgIndex) {
    if (!flush_.subscriptions[SERVER_OWNER].IsConnected()) {
        flush_ = QVEventService::RegisterCallBack(SERVER_OWNER, EventTypeFixedUpdate,
                                                  [this](QVEntity*, const std::any&) { DoOutputMsg(); });
    }
    const Frame shared = frames_.Add(frame);
    if (uid == kEveryPlayer) {
        for (const auto& [each, player] : PlayerMgr::GetPlayers()) Enqueue(each, shared, msgIndex);
    } else if (PlayerMgr::FindByUid(uid)) {
        Enqueue(uid, shared, msgIndex);
    } else {
        LogService::LogError("userid Error!!!!!!!!!!{0}", uid);
    }
}

void OutputMsgService::Enqueue(int32_t uid, const Frame& frame, std::optional<int64_t> msgIndex) {
    if (!queues_.contains(uid)) console::Warning("AddAllmsgs:{}", uid);
    const int64_t index = msgIndex ? *msgIndex : GetMsgIndex();
    Queue& queue = queues_[uid];
    if (queue.empty() || queue.back().index < index) {
        queue.push_back({index, frame});
        return;
    }
    const auto place = std::lower_bound(queue.begin(), queue.end(), index,
                                        [](const Queued& queued, int64_t at) { return queued.index < at; });
    if (place->index == index) {
        LogService::LogError("The queue of player {0} already holds frame {1}", uid, index);
        return;
    }
    queue.insert(place, {index, frame});
}

void OutputMsgService::DoOutputMsg() {
    // Taken out first, because a receiver in this process may queue more or leave. The list's room is kept for the
    // next step; a call made meanwhile starts with a list of its own.
    std::vector<std::pair<int32_t, Frame>> leaving = std::exchange(leaving_, {});
    for (auto& [uid, queue] : queues_) {
        const int64_t budget = queue.empty() ? 0 : GetUserMaxLength(uid);
        for (int64_t sent = 0; !queue.empty() && sent <= budget; queue.pop_front()) {
            sent += static_cast<int64_t>(queue.front().frame.Size());
            leaving.emplace_back(uid, std::move(queue.front().frame));
        }
    }
    for (const auto& [uid, frame] : leaving) {
        if (const auto& send = RoomHooks::Get().sendToPlayer) send(uid, frame.View());
    }
    leaving.clear();
    leaving_ = std::move(leaving);
}

int32_t OutputMsgService::GetUserMaxLength(int32_t uid) const {
    const auto stored = sendUserMaxLength_.find(uid);
    if (stored == sendUserMaxLength_.end()) {
        console::Warning("GetUserMaxLength:LogError{}", uid);
    } else if (stored->second > 0) {
        return stored->second;
    }
    return AppConst().ServerSyncMaxLength;
}

void OutputMsgService::RemovePlayerMsgData(int32_t uid) {
    if (uid == kEveryPlayer) {
        queues_.clear();
        return;
    }
    console::Warning("Remove:{}", uid);
    queues_.erase(uid);
    sendUserMaxLength_.erase(uid);
}

}  // namespace qv
