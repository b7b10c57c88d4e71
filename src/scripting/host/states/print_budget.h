#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

/// What the scripts of one map may write to the log through `print` and `warn`. Lines are kept in the log list and
/// sent to the map's author, so without a bound a script could fill the memory with a few long ones.
struct PrintLimits {
    /// A longer line is cut, at a character, and says how much was left out.
    size_t maxLineBytes = 16 * 1024;
    /// What a map may write on average, once its burst is spent.
    double bytesPerSecond = 64 * 1024;
    /// What a map may write at once.
    double burstBytes = 1024 * 1024;
};

/// The limits of this process, which every new script state applies. Main thread only.
PrintLimits& PrintSettings();

/// The log budget of one script state, which lives as long as the state and so as long as its map.
class PrintBudget {
public:
    explicit PrintBudget(const PrintLimits& limits);

    /// The line as it may be logged at `now` (real seconds), or nothing while the map has written more than its share.
    /// The first line that is left out says so, and the first that is let through again says how many were.
    std::optional<std::string> Admit(std::string_view message, double now);

private:
    PrintLimits limits_;
    double allowance_;
    double lastTime_ = 0;
    bool hasTime_ = false;
    size_t leftOut_ = 0;
};

}  // namespace qv
