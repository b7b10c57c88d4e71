#include "core/runtime/log_service.h"

#include <fmt/chrono.h>

#include <chrono>
#include <fstream>
#include <stdexcept>

#include "engine/base/console.h"
#include "engine/io/folders.h"

namespace qv::LogService {
namespace {

using WallClock = std::chrono::system_clock;

std::string& LocalPathOf() {
    static std::string path;
    return path;
}

std::string_view NameOf(ConsoleMessageKind kind) {
    switch (kind) {
        case ConsoleMessageKind::Error: return "Error";
        case ConsoleMessageKind::Assert: return "Assert";
        case ConsoleMessageKind::Warning: return "Warning";
        case ConsoleMessageKind::Log: return "Log";
        case ConsoleMessageKind::Exception: return "Exception";
    }
    return "Log";
}

std::string FormatTimeOfDay(WallClock::time_point time) {
    return fmt::format("{:%H:%M:%S}", fmt::localtime(WallClock::to_time_t(time)));
}

}  // namespace

std::string& LogName() {
    static std::string name;
    return name;
}

void PrintLog(LogLevel level, std::string_view text) {
    switch (level) {
        case LogLevel::None: break;
        case LogLevel::Normal: console::Write(console::Severity::Info, text); break;
        case LogLevel::Warning: console::Info("<color=green>{}</color>", text); break;
        case LogLevel::Error:
        case LogLevel::Exception: console::Write(console::Severity::Error, text); break;
        default: throw std::out_of_range(fmt::format("level {} cannot be printed", static_cast<int>(level)));
    }
}

void LogServiceManager::PrintLog(LogLevel level, std::string_view text) {
    if (level != LogLevel::None && level < LogLevel::Assets) LogService::PrintLog(level, text);
}

void LogException(const std::exception& failure) {
    if (EnableLog) {
        PrintLog(LogLevel::Exception, failure.what());
    }
}

void LogAlways(std::string_view text) {
    PrintLog(LogLevel::Normal, text);
}

void LogToFile(std::string_view text) {
    if (!EnableSave) {
        return;
    }
    try {
        const auto folder = DataFolder() / "vercache";
        LocalPathOf() = folder.string();
        std::filesystem::create_directories(folder);
        std::ofstream file;
        file.exceptions(std::ios::failbit | std::ios::badbit);
        file.open(folder / "log.txt", std::ios::app);
        file << text << std::endl;
    } catch (const std::exception& failure) {
        console::Error("LogToCache() {}", failure.what());
    }
}

const std::string& LocalPath() {
    return LocalPathOf();
}

void LogConsoleMessage(std::string_view text, std::string_view stackTrace, ConsoleMessageKind kind) {
    if (!EnableSave) return;
    std::string line = fmt::format("{}{} > {}", GetLogTime(), NameOf(kind), text);
    if (EnableStack && (kind == ConsoleMessageKind::Error || kind == ConsoleMessageKind::Exception)) {
        line += fmt::format(" > {}", stackTrace);
    }
    LogToFile(line);
}

std::string GetLogTime() {
    if (!EnableTime) {
        return {};
    }
    const auto now = WallClock::now();
    const auto sinceSecond = now - std::chrono::floor<std::chrono::seconds>(now);
    return fmt::format("{}.{:03} > ", FormatTimeOfDay(now), sinceSecond / std::chrono::milliseconds(1));
}

std::string TimeOfDay() {
    return FormatTimeOfDay(WallClock::now());
}

}  // namespace qv::LogService
