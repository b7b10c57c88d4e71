#pragma once

#include <fmt/core.h>

#include <functional>
#include <string_view>
#include <utility>

/// The process's text output. Safe on any thread; lines are never interleaved.
namespace qv::console {

enum class Severity { Info, Warning, Error };

using Sink = std::function<void(Severity, std::string_view line)>;

/// Hands one line to the sink. Without a sink, information goes to standard output and the rest to standard error.
void Write(Severity severity, std::string_view line);

/// Replaces the sink and returns the previous one, which may be empty.
Sink SetSink(Sink sink);

template <class... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(Severity::Info, fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Write(Severity::Warning, fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(Severity::Error, fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace qv::console
