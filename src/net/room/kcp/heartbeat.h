#pragma once

#include <cstdint>
#include <optional>

namespace qv {

/// Times a client's heartbeats and measures the delay of their replies. Times are milliseconds.
class Heartbeat {
public:
    static constexpr int64_t kPeriod = 10'000;

    /// The index of the heartbeat to send now, if one is due.
    std::optional<uint16_t> Beat(int64_t now);
    /// Only the reply to the latest heartbeat counts, and only once. Returns whether this one did.
    bool Reply(uint16_t index, int64_t now);

    uint32_t Current() const { return current_; }
    /// The mean of the last full group of six replies; before that, the first reply's delay.
    uint32_t Average() const { return average_; }

private:
    static constexpr uint32_t kRepliesPerAverage = 6;

    std::optional<int64_t> sentAt_;
    uint16_t index_ = 0;
    bool awaited_ = false;
    uint32_t replies_ = 0;
    uint32_t sum_ = 0;
    uint32_t current_ = 0;
    uint32_t average_ = 0;
};

}  // namespace qv
