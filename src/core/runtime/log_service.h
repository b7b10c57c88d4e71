#pragma once

#include <fmt/core.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

/// The application's log. It is silent until `EnableLog` is set; the level functions are safe on any thread.
///
/// With arguments the text is a format with "{0}" or "{}" placeholders, filled only if the line is written. Without
/// arguments it is written as it stands. Lines from map scripts go through script_log.h.
namespace qv::LogService {

enum class LogLevel : uint8_t { None = 0, Normal = 1, Warning = 2, Error = 3, Exception = 4, Assets = 5 };

inline std::atomic<bool> EnableLog = false;
inline bool EnableTime = true;           ///< GetLogTime gives a time stamp.
inline bool EnableSave = true;           ///< LogToFile writes.
inline bool EnableStack = true;          ///< LogConsoleMessage adds the stack trace of an error.
inline bool EnableLuaLog = false;        ///< Kept for the Lua modules.
inline bool OpenPhysicsSimulate = true;  ///< Kept for the Lua modules.

/// The name under which a room server introduces its log to the room manager.
std::string& LogName();

/// Writes a line whatever `EnableLog` says. Throws std::out_of_range for `Assets` and above.
void PrintLog(LogLevel level, std::string_view text);

/// The output of the level functions, which writes nothing for `None`, `Assets` and above.
namespace LogServiceManager {

void PrintLog(LogLevel level, std::string_view text);

inline void AddLog(LogLevel level, std::string_view text) {
    LogServiceManager::PrintLog(level, text);
}

}  // namespace LogServiceManager

namespace detail {

template <LogLevel kLevel>
struct Writer {
    void operator()(std::string_view text) const {
        if (EnableLog) {
            LogServiceManager::PrintLog(kLevel, text);
        }
    }

    template <class First, class... Rest>
    void operator()(fmt::format_string<const First&, const Rest&...> format, const First& first,
                    const Rest&... rest) const {
        if (EnableLog) {
            LogServiceManager::PrintLog(kLevel, fmt::vformat(format, fmt::make_format_args(first, rest...)));
        }
    }
};

}  // namespace detail

/// Called like functions: `LogService::LogError("no entity {0}", guid)`.
inline constexpr detail::Writer<LogLevel::Normal> Log;
inline constexpr detail::Writer<LogLevel::Warning> LogWarning;
inline constexpr detail::Writer<LogLevel::Error> LogError;

/// The Lua modules' names for `Log`; both write ordinary lines.
inline constexpr detail::Writer<LogLevel::Normal> LogLua, LogErrorLua;

/// Logs the exception's text at the exception level, while logging is on.
void LogException(const std::exception& failure);

/// An ordinary line, whatever `EnableLog` says.
void LogAlways(std::string_view text);

/// Appends a line to "vercache/log.txt" in the data folder, if `EnableSave` is set.
void LogToFile(std::string_view text);

/// The folder of the log file, which each `LogToFile` sets; empty before the first.
const std::string& LocalPath();

/// The kinds of the engine console's messages.
enum class ConsoleMessageKind { Error, Assert, Warning, Log, Exception };

/// Appends an engine console message to the log file as "time kind > text", with " > " and the stack trace after an
/// error or an exception while `EnableStack` is set. Nothing hands it the console's messages, which may come from any
/// thread: the console writes them itself.
void LogConsoleMessage(std::string_view text, std::string_view stackTrace, ConsoleMessageKind kind);

/// The local time as "HH:mm:ss.fff > ", or nothing unless `EnableTime` is set.
std::string GetLogTime();

/// The local time as "HH:mm:ss".
std::string TimeOfDay();

/// The start-up controllers call this first. It has nothing to do: the service is ready at first use.
inline void Init() {}

}  // namespace qv::LogService
