#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/runtime/script_log.h"

namespace qv {

/// One entry of the in-game log list.
struct LogServiceItem {
    /// The time of day as the decimal number HHMMSS.
    int32_t realtime = 0;
    /// With its time and its colour marks.
    std::string logstr;
    LogServiceType logType = LogServiceType::Info;
    int32_t guid = 0;
    LogTerminalType terminal = LogTerminalType::Client;
};

/// The latest lines of the map's scripts, in the order of their times.
class LogServiceHandler {
public:
    using Terminals = std::vector<LogTerminalType>;

    /// The most that are kept, and the most that are handed out or counted.
    static constexpr size_t ITEMCOUNT = 200, PREITEMCOUNT = 99;

    static LogServiceHandler& Instance();

    /// A text that does not begin with "HH:mm:ss" gets the current time.
    void AddLog(const std::string& text, LogServiceType type, int32_t guid, LogTerminalType terminal);

    /// Oldest first.
    std::vector<LogServiceItem> GetLogs(const std::vector<LogServiceType>& types, const Terminals& terminals) const;
    int32_t GetLogsCount(LogServiceType type, const Terminals& terminals) const;

    void ClearByType(LogServiceType type, const Terminals& terminals);
    void ClearAll() { logItems_.clear(); }

    /// Makes `callback` the one run after each entry that is added, in place of any other; an empty one changes
    /// nothing.
    void AddListener(std::function<void()> callback);
    /// Forgets the callback, whichever is registered; an empty `callback` changes nothing.
    void RemoveListener(const std::function<void()>& callback);

private:
    std::deque<LogServiceItem> logItems_;
    std::function<void()> reciveLog_;
};

}  // namespace qv
