#include "core/runtime/script_log.h"

#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"

namespace qv::LogService {
namespace {

constexpr int32_t kServerWorld = 1;
constexpr size_t kNotFound = std::string_view::npos;

int32_t StudioLevel(LogServiceType type) {
    return type == LogServiceType::Info ? 0 : (type == LogServiceType::Warning ? 1 : 2);
}

LogTerminalType OwnSide() {
    if (CoreFunction::IsServerAppType()) {
        return LogTerminalType::Server;
    }
    return CoreFunction::IsClientAppType() ? LogTerminalType::Client : LogTerminalType::Unknown;
}

void Report(ScriptLine line, LogServiceType type) {
    const std::string shown = line.guid == 0 || line.guid == ScriptLine::kNoScript ? line.message : CreateLuaMsg(line);
    if (CoreFunction::IsStudioAppType()) {
        AppEventDispatcher::instance().Dispatch(AppEventID::LogFromLogService,
                                                StudioLogLine{StudioLevel(type), line.owner, shown});
    }
    if (line.service == LogTerminalType::Unknown) {
        line.service = OwnSide();
    }
    if (line.service != LogTerminalType::Unknown) {
        if (CoreFunction::IsGameServer()) {
            ScriptHooks().forwarded.Emit(line, type);
        } else {
            ScriptHooks().listed.Emit(line, type, shown);
        }
    }
    Log(shown);
}

/// Fills in the script's GUID and path from "name#guid#path@anything".
bool ParseChunkName(std::string_view chunkName, ScriptLine& line) {
    const auto pieces = SplitText(chunkName.substr(0, chunkName.find('@')), "#");
    const auto guid = pieces.size() < 3 ? std::nullopt : ParseNumber<int32_t>(pieces[1]);
    if (!guid) {
        Log("The chunk name \"{0}\" names no script", chunkName);
        return false;
    }
    line.guid = *guid;
    line.path = pieces[2];
    return true;
}

/// Fills in the line number and the message from ":13: message", which the trace follows on further lines.
bool ParseLocation(std::string_view location, ScriptLine& line) {
    location = location.substr(0, location.find_first_of("\r\n"));
    const size_t first = location.find(':');
    const size_t second = first == kNotFound ? kNotFound : location.find(':', first + 1);
    if (second == kNotFound) {
        return false;
    }
    // The script host puts one line of its own in front of the author's code.
    line.line = std::max(ParseNumber<int32_t>(location.substr(first + 1, second - first - 1)).value_or(0), 0) - 1;
    line.message = location.substr(second + 1);
    return true;
}

std::optional<ScriptLine> ParseError(std::string_view error) {
    constexpr std::string_view kOpening = "[string \"";
    constexpr std::string_view kClosing = "\"]";
    const size_t opening = error.find(kOpening);
    if (opening == kNotFound) {
        return std::nullopt;
    }
    const std::string_view rest = error.substr(opening + kOpening.size());
    const size_t closing = rest.find(kClosing);
    ScriptLine line;
    if (closing == kNotFound || !ParseChunkName(rest.substr(0, closing), line) ||
        !ParseLocation(rest.substr(closing + kClosing.size()), line)) {
        return std::nullopt;
    }
    if (Contains(error, "__script_timeout__")) {
        line.message = "script timeout";
    }
    return line;
}

/// Where the author wrote the script that a chunk name stands for: its file, or else its place in the tree.
std::optional<std::string_view> AuthorPlace(std::string_view chunkName) {
    const size_t at = chunkName.find('@');
    const auto pieces = SplitText(chunkName.substr(0, at), "#");
    if (pieces.size() < 3 || !ParseNumber<int32_t>(pieces[1])) return std::nullopt;
    const std::string_view file = at == kNotFound ? std::string_view() : chunkName.substr(at + 1);
    return file.empty() ? pieces[2] : file;
}

}  // namespace

std::string ForAuthor(std::string_view text) {
    constexpr std::string_view kOpening = "[string \"";
    constexpr std::string_view kClosing = "\"]:";
    std::string result;
    size_t done = 0;
    for (size_t opening = text.find(kOpening); opening != kNotFound; opening = text.find(kOpening, opening + 1)) {
        const size_t nameStart = opening + kOpening.size();
        const size_t closing = text.find(kClosing, nameStart);
        if (closing == kNotFound) break;
        const size_t lineStart = closing + kClosing.size();
        const size_t lineEnd = text.find_first_not_of("0123456789", lineStart);
        const auto place = AuthorPlace(text.substr(nameStart, closing - nameStart));
        if (!place || lineEnd == kNotFound || lineEnd == lineStart || text[lineEnd] != ':') continue;
        // The script host puts one line of its own in front of the author's code.
        const int32_t line = ParseNumber<int32_t>(text.substr(lineStart, lineEnd - lineStart)).value_or(1) - 1;
        result += text.substr(done, opening - done);
        result += fmt::format("{}:{}", *place, std::max(line, 0));
        done = lineEnd;
    }
    return result + std::string(text.substr(done));
}

ScriptLogHooks& ScriptHooks() {
    static ScriptLogHooks hooks;
    return hooks;
}

std::string CreateLuaMsg(const ScriptLine& line) {
    std::string text;
    if (CoreFunction::IsStudioAppType()) {
        text = line.owner == kServerWorld ? "<color=green>Server</color> : " : "<color=blue>Client</color> : ";
    }
    if (line.guid != ScriptLine::kNoLocation) {
        const auto& findPath = ScriptHooks().scriptPath;
        const auto livePath = findPath ? findPath(line.guid, line.owner) : std::nullopt;
        text += fmt::format("{} {}:{}:", line.strDate, livePath.value_or(line.path), line.line);
    }
    return text + line.message;
}

void PrintLogLua(ScriptLine line) {
    Report(std::move(line), LogServiceType::Info);
}

void PrintLogWarningLua(ScriptLine line) {
    Report(std::move(line), LogServiceType::Warning);
}

void PrintLogErrorLua(ScriptLine line) {
    Report(std::move(line), LogServiceType::Error);
}

void OutputLuaError(int32_t owner, std::string_view error, LogTerminalType service) {
    if (error.empty()) {
        return;
    }
    LogError(ForAuthor(error));
    if (auto line = ParseError(error)) {
        line->owner = owner;
        line->strDate = TimeOfDay();
        line->service = service;
        PrintLogErrorLua(std::move(*line));
    }
}

}  // namespace qv::LogService
