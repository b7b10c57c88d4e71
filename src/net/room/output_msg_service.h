#pragma once

#include <cstdint>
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
    void SetUserMaxLength(int32_t uid, int32_t length) { PlayerOf(uid).maxLength = length; }
    int32_t GetUserMaxLength(int32_t uid) const;
    /// Whether a frame would take more than the player's budget of one step. Such a frame still leaves whole.
    bool isBigPackage(ByteView frame, int32_t uid) const {
        return static_cast<int64_t>(frame.size()) > GetUserMaxLength(uid);
    }
    /// Drops a player's queue and budget; with kEveryPlayer, all the queues and no budget.
    void RemovePlayerMsgData(int32_t uid);

private:
    using Frame = FrameStore::Frame;
    struct Queued {
        int64_t index;
        Frame frame;
    };
    /// One player's frames and budget. The frames wait in ascending index order, nearly always appended at the back;
    /// those before `next` have gone, and their room is taken back as the queue drains, so that a step's sends neither
    /// allocate nor free.
    struct Player {
        std::vector<Queued> queue;
        size_t next = 0;
        std::optional<int32_t> maxLength;
        /// A frame has been queued since the queue was last dropped.
        bool queued = false;

        bool Empty() const { return next == queue.size(); }
        /// Takes back the room of the frames that have gone.
        void Settle();
    };

    /// The player's entry, made when it has none.
    Player& PlayerOf(int32_t uid);
    const Player* FindPlayer(int32_t uid) const;
    void Enqueue(int32_t uid, const Frame& frame, std::optional<int64_t> msgIndex);
    int32_t MaxLengthOf(int32_t uid, const Player* player) const;

    FrameStore frames_;
    /// By uid, in a row: every step looks at each.
    std::vector<std::pair<int32_t, Player>> players_;
    /// Empty between steps.
    std::vector<std::pair<int32_t, Frame>> leaving_;
    int64_t msgIndex_ = 0;
    /// Sends the queues at each of the world's steps; it sleeps in its place among the step's listeners while every
    /// queue is empty.
    QVEventService::Registration flush_;
    bool flushAsleep_ = false;
};

}  // namespace qv
