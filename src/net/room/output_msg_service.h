#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/object_model/event_service.h"
#include "engine/base/bytes.h"
#include "net/room/frame_store.h"

namespace qv {

/// The server world's outgoing frames: a queue for each player, ordered by a running index and released in portions at
/// each of that world's physics steps.
class OutputMsgService {
public:
    static OutputMsgService& Instance();

    /// Reserves a place in the order for a frame that will be built later.
    int64_t GetMsgIndex() { return ++msgIndex_; }
    /// Queues a frame for one player or, with kEveryPlayer, for all; without an index, behind all else.
    void AddMsgToMsgs(int32_t uid, Bytes frame, std::optional<int64_t> msgIndex = std::nullopt);
    /// Sends each player's oldest frames, up to and including the one that passes the player's budget.
    void DoOutputMsg();

    /// Bytes per step.
    void SetUserMaxLength(int32_t uid, int32_t length) { sendUserMaxLength_[uid] = length; }
    int32_t GetUserMaxLength(int32_t uid) const;
    /// Drops a player's queue and budget; with kEveryPlayer, all the queues and no budget.
    void RemovePlayerMsgData(int32_t uid);

private:
    using Frame = FrameStore::Frame;
    struct Queued {
        int64_t index;
        Frame frame;
    };
    /// In ascending index order, nearly always appended at the back.
    using Queue = std::deque<Queued>;

    void Enqueue(int32_t uid, const Frame& frame, std::optional<int64_t> msgIndex);

    FrameStore frames_;
    std::map<int32_t, Queue> queues_;
    /// Empty between steps.
    std::vector<std::pair<int32_t, Frame>> leaving_;
    std::map<int32_t, int32_t> sendUserMaxLength_;
    int64_t msgIndex_ = 0;
    QVEventService::Registration flush_;
};

}  // namespace qv
