#include "scripting/host/states/print_budget.h"

#include <fmt/format.h>

#include <algorithm>

namespace qv {
namespace {

/// The longest start of `text` of at most `bytes` bytes that does not end inside a character.
std::string_view CutAtCharacter(std::string_view text, size_t bytes) {
    if (text.size() <= bytes) return text;
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

PrintLimits& PrintSettings() {
    static PrintLimits limits;
    return limits;
}

PrintBudget::PrintBudget(const PrintLimits& limits) : limits_(limits), allowance_(limits.burstBytes) {}

std::optional<std::string> PrintBudget::Admit(std::string_view message, double now) {
    if (hasTime_) {
        allowance_ = std::min(limits_.burstBytes, allowance_ + std::max(now - lastTime_, 0.0) * limits_.bytesPerSecond);
    }
    lastTime_ = now;
    hasTime_ = true;

    const std::string_view kept = CutAtCharacter(message, limits_.maxLineBytes);
    std::string line(kept);
    if (kept.size() < message.size()) line += fmt::format(" [{} more bytes left out]", message.size() - kept.size());
    const double cost = static_cast<double>(line.size());
    if (cost > allowance_) {
        if (leftOut_++ > 0) return std::nullopt;
        return fmt::format("[this map prints more than {:.0f} bytes a second; its lines are left out for now]",
                           limits_.bytesPerSecond);
    }
    allowance_ -= cost;
    if (leftOut_ > 0) line = fmt::format("[{} lines were left out] {}", std::exchange(leftOut_, 0), line);
    return line;
}

}  // namespace qv
