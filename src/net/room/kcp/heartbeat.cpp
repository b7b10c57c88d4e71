/*
 * Tracks one outstanding heartbeat: Beat stamps its time and index, and Reply turns the matching
 * answer into a delay.
 */
#include "net/room/kcp/heartbeat.h"

namespace qv {

std::optional<uint16_t> Heartbeat::Beat(int64_t now) {
    // Exactly 10,000 ms after the last beat none is due yet; at 10,001 one is.
    if (sentAt_ && now - *sentAt_ <= kPeriod) {
        return std::nullopt;
    }
    sentAt_ = now;
    awaited_ = true;
    return ++index_;
}

bool Heartbeat::Reply(uint16_t index, int64_t now) {
    if (!awaited_ || index != index_) {
        return false;
    }
    awaited_ = false;
    current_ = static_cast<uint32_t>(now - *sentAt_);
    sum_ += current_;
    if (++replies_ == kRepliesPerAverage) {
        average_ = sum_ / kRepliesPerAverage;
        replies_ = 0;
        sum_ = 0;
    }
    if (average_ == 0) {
        average_ = current_;
    }
    return true;
}

}  // namespace qv
