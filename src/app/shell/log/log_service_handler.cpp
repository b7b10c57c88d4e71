#include "app/shell/log/log_service_handler.h"

#include "core/runtime/log_service.h"
#include "engine/base/text.h"

namespace qv {
namespace {

constexpr size_t kTimeLength = std::string_view("HH:mm:ss").size();

std::optional<int32_t> ReadTime(std::string time) {
    if (time.size() != kTimeLength || std::erase(time, ':') != 2) return std::nullopt;
    return ParseNumber<int32_t>(time);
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
        body.remove_prefix(std::min(text.find_first_not_of(" \t\r\n", kTimeLength), text.size()));
    } else {
        time = LogService::TimeOfDay();
    }
    LogServiceItem item{ReadTime(time).value_or(0), Coloured(fmt::format("[{}]\u00A0\u00A0{}", time, body), type), type,
                        guid, terminal};
    const auto place = std::ranges::upper_bound(logItems_, item.realtime, {}, &LogServiceItem::realtime);
    logItems_.insert(place, std::move(item));
    if (logItems_.size() > ITEMCOUNT) logItems_.pop_front();
    reciveLog.Emit();
}

std::vector<LogServiceItem> LogServiceHandler::GetLogs(const std::vector<LogServiceType>& types,
                                                       const Terminals& terminals) const {
    std::vector<LogServiceItem> found;
    std::ranges::copy_if(logItems_, std::back_inserter(found), [&](const LogServiceItem& item) {
        return IsAmong(item.logType, types) && IsAmong(item.terminal, terminals);
    });
    found.erase(found.begin(), found.end() - std::min(found.size(), PREITEMCOUNT));
    return found;
}

int32_t LogServiceHandler::GetLogsCount(LogServiceType type, const Terminals& terminals) const {
    return static_cast<int32_t>(GetLogs({type}, terminals).size());
}

void LogServiceHandler::ClearByType(LogServiceType type, const Terminals& terminals) {
    std::erase_if(logItems_, [&](const LogServiceItem& item) {
        return item.logType == type && IsAmong(item.terminal, terminals);
    });
}

}  // namespace qv
