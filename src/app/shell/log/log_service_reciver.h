#pragma once

#include <deque>
#include <vector>

#include "core/runtime/script_log.h"
#include "core/scene_format/records/message_records.h"
#include "engine/scene/signal.h"

namespace qv {

/// Carries the lines of a room server's scripts to the map's author, a few in each frame.
class LogServiceReciver {
public:
    static constexpr size_t PreFrameCount = 4;
    /// The oldest line is dropped when more than this many are waiting.
    static constexpr size_t ReciveCount = 200;
    /// In UTF-16 units.
    static constexpr size_t LogMaxLength = 100;

    static LogServiceReciver& Instance();

    /// The user id of the map's author while the author is in the room, which `FollowAuthor` keeps; 0 for nobody.
    int32_t PlayerID = 0;

    /// Keeps `PlayerID` on the player whose account is the map's author's, from their entry until they leave.
    void FollowAuthor();

    void ReciveQue(const ScriptLine& line, LogServiceType type);
    /// The first half of each frame's step: the oldest waiting lines become the frame's batch. With nothing waiting
    /// the batch keeps what it holds.
    void ReciceQueToSendQue();
    /// The second half: sends the batch to the author, if one is in the room.
    void SendMsg();
    /// Both halves, once a frame.
    void Step() {
        ReciceQueToSendQue();
        SendMsg();
    }

    /// On the author's client: reports the lines as the server world's.
    static void ReciveMsg(const std::vector<LogMsg>& lines);

private:
    std::deque<LogMsg> ReciceQue;
    std::vector<LogMsg> SendQue;
    std::vector<Subscription> presence_;
};

}  // namespace qv
