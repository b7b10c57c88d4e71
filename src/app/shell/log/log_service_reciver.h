#pragma once

#include <deque>
#include <vector>

#include "core/runtime/script_log.h"
#include "core/scene_format/records/message_records.h"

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

    void ReciveQue(const ScriptLine& line, LogServiceType type);
    /// The step of each frame: sends the oldest lines, or drops them while the author is not in the room.
    void SendMsg();

    /// On the author's client: reports the lines as the server world's.
    static void ReciveMsg(const std::vector<LogMsg>& lines);

private:
    std::deque<LogMsg> waiting_;
};

}  // namespace qv
