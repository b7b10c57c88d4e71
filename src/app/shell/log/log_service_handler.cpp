/*
 * Holds the script log in one shared list, sorted by time of day and limited to ITEMCOUNT entries.
 * AddLog stamps, colours and inserts a line, then calls the single listener, which can fetch a
 * filtered selection through GetLogs. Clearing by type changes the list without a call to the
 * listener.
 */
#include "app/shell/log/log_service_handler.h"

#include "core/runtime/log_service.h"
#include "engine/base/text.h"

namespace qv {
namespace {

constexpr size_t kTimeLength = std::string_view("HH:mm:ss").size();

/// HHMMSS; nothing for a text that is no time of day or is midnight, whose 0 would mark a free entry.
std::optional<int32_t> ReadTime(std::string time) {
    // "09:05:30" has eight characters and loses two colons, which leaves 090530 and so the number
    // 90530. Such numbers sort as the times do.
    if (time.size() != kTimeLength || std::erase(time, ':') != 2) return std::nullopt;
    const auto number = ParseNumber<int32_t>(time);
    return number == 0 ? std::nullopt : number;
}

std::string Coloured(const std::string& text, LogServiceType type) {
    if (type == LogServiceType::Info) return text;
    return fmt::format("<color={}>{}</color>", type == LogServiceType::Warning ? "#FFB400" : "red", text);
}

template <class T>
bool IsAmong(T value, const std::vector<T>& list) {
    return std::ranges::find(list, value) != list.end();
}

}  // namespace

LogServiceHandler& LogServiceHandler::Instance() {
    static LogServiceHandler list;
    return list;
}

void LogServiceHandler::AddLog(const std::string& text, LogServiceType type, int32_t guid, LogTerminalType terminal) {
    if (text.empty()) return;
    std::string time = text.substr(0, kTimeLength);
    std::string_view body = text;
    if (ReadTime(time)) {
        // The time is cut from the text with the blanks after it: "12:30:05  hello" leaves
        // "hello". If nothing follows, the search gives npos, and the minimum turns that into an
        // empty body.
        body.remove_prefix(std::min(text.find_first_not_of(" \t\r\n", kTimeLength), text.size()));
    } else {
        time = LogService::TimeOfDay();
    }
    LogServiceItem item{ReadTime(time).value_or(0), Coloured(fmt::format("[{}]\u00A0\u00A0{}", time, body), type), type,
                        guid, terminal};
    // A line stamped like the first goes before it; one stamped like a later entry goes after it.
    if (logItems_.empty() || logItems_.back().realtime <= item.realtime) {
        logItems_.push_back(std::move(item));
    } else if (logItems_.front().realtime >= item.realtime) {
        logItems_.push_front(std::move(item));
    } else {
        // With stamps 100000, 100005 and 100010, a new 100005 lands just before 100010, so equal
        // stamps keep their order of arrival here.
        logItems_.insert(std::ranges::upper_bound(logItems_, item.realtime, {}, &LogServiceItem::realtime),
                         std::move(item));
    }
    // The entry with the earliest time goes, which may be the line just added if it was put in
    // front.
    if (logItems_.size() > ITEMCOUNT) logItems_.pop_front();
    if (reciveLog_) {
        // A copy, since the callback may replace itself.
        const auto callback = reciveLog_;
        callback();
    }
}

void LogServiceHandler::AddListener(std::function<void()> callback) {
    // There is one slot: a new callback replaces the former one, and an empty one changes nothing.
    if (callback) reciveLog_ = std::move(callback);
}

void LogServiceHandler::RemoveListener(const std::function<void()>& callback) {
    // Two std::function objects cannot be compared, so a non-empty argument clears whichever
    // callback is registered.
    if (callback && reciveLog_) reciveLog_ = nullptr;
}

std::vector<LogServiceItem> LogServiceHandler::GetLogs(const std::vector<LogServiceType>& types,
                                                       const Terminals& terminals) const {
    std::vector<LogServiceItem> found;
    std::ranges::copy_if(logItems_, std::back_inserter(found), [&](const LogServiceItem& item) {
        return IsAmong(item.logType, types) && IsAmong(item.terminal, terminals);
    });
    // Keeps the last PREITEMCOUNT matches: were the limit 100, 250 matches would lose the first
    // 150. The minimum keeps the range valid when there are fewer.
    found.erase(found.begin(), found.end() - std::min(found.size(), PREITEMCOUNT));
    return found;
}

int32_t LogServiceHandler::GetLogsCount(LogServiceType type, const Terminals& terminals) const {
    // Counts through GetLogs, so the result is at most PREITEMCOUNT.
    return static_cast<int32_t>(GetLogs({type}, terminals).size());
}

// The listener is not called, so a view has to refresh itself afterwards, as
// LogController::ClearLog does.
void LogServiceHandler::ClearByType(LogServiceType type, const Terminals& terminals) {
    std::erase_if(logItems_, [&](const LogServiceItem& item) {
        return item.logType == type && IsAmong(item.terminal, terminals);
    });
}

}  // namespace qv
