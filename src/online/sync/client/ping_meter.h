#pragma once

#include <string>

#include "engine/tasks/task.h"

namespace qv {

/// Measures the round trip to a host by ICMP. Where that is forbidden or unanswered, it takes the delay of the room
/// connection's heartbeats.
class PingMeter {
public:
    /// Starts a measurement, in place of one that is under way.
    void Measure(const std::string& host);
    /// Milliseconds; -1 until the first measurement has ended.
    float DelayTime() const { return delayTime_; }

private:
    Task Run(std::string host);

    float delayTime_ = -1;
    TaskScope measurement_;
};

}  // namespace qv
