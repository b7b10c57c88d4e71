/*
 * Holds each player's outgoing frames in index order and releases them at the server world's fixed
 * updates, within a byte budget for each player. `AddMsgToMsgs` stores a frame, enters it in the
 * queues concerned and makes sure that the step listener is awake. `DoOutputMsg` moves each
 * player's portion into one list, sends that list, and lets the listener sleep once all queues are
 * empty. No lock guards the queues, so calls from different threads must not overlap.
 */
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
    // Unlike clearing the worlds, which keeps the budgets and the running index, a reset replaces
    // everything: numbering restarts at 1, and the next frame registers the step listener anew.
    static const Subscription onReset = FrameLoop::Resetting().Connect([] { service = {}; });
    return service;
}

void OutputMsgService::AddMsgToMsgs(int32_t uid, Bytes frame, std::optional<int64_t> msgIndex) {
    Subscription& flush = flush_.subscriptions[SERVER_OWNER];
    if (!flush.IsConnected()) {
        flush_ = QVEventService::RegisterCallBack(SERVER_OWNER, EventTypeFixedUpdate,
                                                  [this](QVEntity*, const std::any&) { DoOutputMsg(); });
    } else if (std::exchange(flushAsleep_, false)) {
        flush.SetAwake(true);
    }
    // Added to the store once, before the fan-out: a frame for 30 players makes 30 queue entries
    // out of one `Add`.
    const Frame shared = frames_.Add(frame);
    if (uid == kEveryPlayer) {
        for (const auto& [each, player] : PlayerMgr::GetPlayers()) Enqueue(each, shared, msgIndex);
    } else if (PlayerMgr::FindByUid(uid)) {
        Enqueue(uid, shared, msgIndex);
    } else {
        LogService::LogError("userid Error!!!!!!!!!!{0}", uid);
    }
}

// A binary search finds the uid or the place where it belongs, and inserting there keeps the list
// sorted for the next search. An insertion may move every entry, so the reference holds only until
// an entry is added or erased.
OutputMsgService::Player& OutputMsgService::PlayerOf(int32_t uid) {
    const auto place = std::ranges::lower_bound(players_, uid, {}, &std::pair<int32_t, Player>::first);
    if (place != players_.end() && place->first == uid) return place->second;
    return players_.insert(place, {uid, Player()})->second;
}

const OutputMsgService::Player* OutputMsgService::FindPlayer(int32_t uid) const {
    const auto place = std::ranges::lower_bound(players_, uid, {}, &std::pair<int32_t, Player>::first);
    return place != players_.end() && place->first == uid ? &place->second : nullptr;
}

void OutputMsgService::Enqueue(int32_t uid, const Frame& frame, std::optional<int64_t> msgIndex) {
    Player& player = PlayerOf(uid);
    if (!std::exchange(player.queued, true)) console::Warning("AddAllmsgs:{}", uid);
    // Without a reserved index, each entry draws its own: a frame for three players uses up three
    // numbers. Only the order within one queue matters.
    const int64_t index = msgIndex ? *msgIndex : GetMsgIndex();
    std::vector<Queued>& queue = player.queue;
    if (player.Empty() || queue.back().index < index) {
        queue.push_back({index, frame});
        return;
    }
    // Reached only when the last index is not below the new one, so the search cannot run off the
    // end. It starts at `next`, as earlier entries have given their frames away. With 5, 7 and 9
    // waiting, 6 goes in before 7, while a second 7 is logged and dropped.
    const auto place = std::lower_bound(queue.begin() + static_cast<ptrdiff_t>(player.next), queue.end(), index,
                                        [](const Queued& queued, int64_t at) { return queued.index < at; });
    if (place->index == index) {
        LogService::LogError("The queue of player {0} already holds frame {1}", uid, index);
        return;
    }
    queue.insert(place, {index, frame});
}

void OutputMsgService::Player::Settle() {
    // A joiner's snapshot passes in thousands of frames; only a step's worth is worth keeping room for.
    constexpr size_t kKeptRoom = 256;
    if (Empty()) {
        if (queue.capacity() > kKeptRoom) {
            queue = {};
        } else {
            queue.clear();
        }
        next = 0;
    } else if (next * 2 >= queue.size()) {
        // Runs only when at least half of the entries have gone, so no more are moved than are
        // removed: of 10 entries, 4 gone leaves the queue alone, 5 gone shifts the other 5.
        queue.erase(queue.begin(), queue.begin() + static_cast<ptrdiff_t>(next));
        next = 0;
    }
}

void OutputMsgService::DoOutputMsg() {
    // Taken out first, because a receiver in this process may queue more or leave. The list's room is kept for the
    // next step; a call made meanwhile starts with a list of its own.
    std::vector<std::pair<int32_t, Frame>> leaving = std::exchange(leaving_, {});
    for (auto& [uid, player] : players_) {
        if (player.Empty()) continue;
        const int64_t budget = MaxLengthOf(uid, &player);
        // The sum is tested before a frame is added, so even a frame larger than the budget gets
        // through. With a budget of 100, frames of 60, 50 and 30 bytes send the first two; 60, 40
        // and 30 send all three, since exactly 100 still passes.
        for (int64_t sent = 0; !player.Empty() && sent <= budget; ++player.next) {
            Queued& front = player.queue[player.next];
            sent += static_cast<int64_t>(front.frame.Size());
            leaving.emplace_back(uid, std::move(front.frame));
        }
        player.Settle();
    }
    for (const auto& [uid, frame] : leaving) {
        // The frames have left their queues by now, so without a hook they are dropped.
        if (const auto& send = RoomHooks::Get().sendToPlayer) send(uid, frame.View());
    }
    leaving.clear();
    leaving_ = std::move(leaving);
    // A step with nothing to send leaves the steps alone until a frame is queued; a receiver's own frames, queued
    // during the sends above, keep it awake.
    if (!flushAsleep_ && std::ranges::all_of(players_, [](const auto& entry) { return entry.second.Empty(); })) {
        flush_.subscriptions[SERVER_OWNER].SetAwake(false);
        flushAsleep_ = true;
    }
}

int32_t OutputMsgService::GetUserMaxLength(int32_t uid) const {
    return MaxLengthOf(uid, FindPlayer(uid));
}

// An unknown player or one without a budget gets the default and a warning; a budget of 0 or less
// gets the default silently.
int32_t OutputMsgService::MaxLengthOf(int32_t uid, const Player* player) const {
    if (!player || !player->maxLength) {
        console::Warning("GetUserMaxLength:LogError{}", uid);
    } else if (*player->maxLength > 0) {
        return *player->maxLength;
    }
    return AppConst().ServerSyncMaxLength;
}

void OutputMsgService::RemovePlayerMsgData(int32_t uid) {
    if (uid == kEveryPlayer) {
        // The budgets stay.
        std::erase_if(players_, [](const auto& entry) { return !entry.second.maxLength; });
        for (auto& [each, player] : players_) player = {.maxLength = player.maxLength};
        return;
    }
    console::Warning("Remove:{}", uid);
    // Frames that `DoOutputMsg` has already taken out for the current step still go.
    std::erase_if(players_, [uid](const auto& entry) { return entry.first == uid; });
}

}  // namespace qv
