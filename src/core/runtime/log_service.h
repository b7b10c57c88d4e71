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
inline bool EnableLuaLog = false;        ///< Kept for the Lua modules.
inline bool OpenPhysicsSimulate = true;  ///< Kept for the Lua modules.

/// The name under which a room server introduces its log to the room manager.
std::string& LogName();

/// Writes a line whatever `EnableLog` says. Throws std::out_of_range for `Assets` and above.
void PrintLog(LogLevel level, std::string_view text);

namespace detail {

template <LogLevel kLevel>
struct Writer {
    void operator()(std::string_view text) const {
        if (EnableLog) {
            PrintLog(kLevel, text);
        }
    }

    template <class First, class... Rest>
    void operator()(fmt::format_string<const First&, const Rest&...> format, const First& first,
                    const Rest&... rest) const {
        if (EnableLog) {
            PrintLog(kLevel, fmt::vformat(format, fmt::make_format_args(first, rest...)));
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

/// The local time as "HH:mm:ss.fff > ", or nothing unless `EnableTime` is set.
std::string GetLogTime();

/// The local time as "HH:mm:ss".
std::string TimeOfDay();

/// The start-up controllers call this first. It has nothing to do: the service is ready at first use.
inline void Init() {}

}  // namespace qv::LogService
