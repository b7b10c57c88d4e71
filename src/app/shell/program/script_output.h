#pragma once

#include <functional>
#include <string_view>

#include "core/runtime/script_log.h"

namespace qv {

/// Passes on what this process's map scripts print, one line of text at a time, and notes their errors as the run's
/// failure.
class ScriptOutput {
public:
    using Writer = std::function<void(std::string_view line)>;

    static void ToStandardOutput(std::string_view line);
    /// Writes a text of a script's, a line at a time, with no character that could steer the terminal.
    static void WriteText(std::string_view text, const Writer& write);

    explicit ScriptOutput(Writer write);

private:
    void Report(const ScriptLine& line, LogServiceType type) const;

    Writer write_;
    Subscription forwarded_, listed_;
};

}  // namespace qv
