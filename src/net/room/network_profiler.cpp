#include "net/room/network_profiler.h"

#include <optional>
#include <string>

#include <fmt/format.h>

#include "core/runtime/log_service.h"
#include "engine/base/ordered_map.h"
#include "engine/tasks/clock.h"

namespace qv::NetworkProfiler {
namespace {

constexpr float kIntervalTime = 60;

struct Unit {
    float perByte;
    const char* name;
};
constexpr Unit kKb{1.0f / 128, "kb"};
constexpr Unit kKbps{kKb.perByte / kIntervalTime, "kbps"};

class Tally {
public:
    void Add(uint32_t msgID, uint32_t bytes) {
        total_ += bytes;
        byMessage_[msgID] += bytes;
    }

    std::string Report(fmt::format_string<float> heading, Unit unit) const {
        std::string text = fmt::format(heading, static_cast<float>(total_) * unit.perByte);
        for (const auto& [msgID, bytes] : byMessage_) {
            text += fmt::format("\t msgID:{} msgLength:{}{} \t\n", msgID, static_cast<float>(bytes) * unit.perByte,
                                unit.name);
        }
        return text;
    }

private:
    uint32_t total_ = 0;
    OrderedMap<uint32_t, uint32_t> byMessage_;
};

struct Direction {
    Tally sinceBegin;
    Tally window;

    void Add(uint32_t msgID, uint32_t bytes) {
        sinceBegin.Add(msgID, bytes);
        window.Add(msgID, bytes);
    }
};

struct Recording {
    Direction sent;
    Direction received;
    double lastTime = 0;
};

std::optional<Recording> recording;

}  // namespace

void BeginRecord() {
    if (!recording) {
        recording = Recording{};
    }
    recording->lastTime = Clock::Time();
}

void EndRecord() {
    recording.reset();
}

void RecordSendBytes(uint32_t msgID, uint32_t msgLength) {
    if (recording) {
        recording->sent.Add(msgID, msgLength);
    }
}

void RecordRecvBytes(uint32_t msgID, uint32_t msgLength) {
    if (recording) {
        recording->received.Add(msgID, msgLength);
    }
}

void UpdateStatistics() {
    if (!recording || Clock::Time() - recording->lastTime <= kIntervalTime) {
        return;
    }
    auto& [sent, received, lastTime] = *recording;
    LogService::Log("{}{}{}{}", sent.sinceBegin.Report("=> Send:{}kb \r\n", kKb),
                    sent.window.Report("=> SendPerSecond: {}kbps \r\n", kKbps),
                    received.sinceBegin.Report("=> Recv {}kb \r\n", kKb),
                    received.window.Report("=> RecvPerSecond:{}kbps\r\n", kKbps));
    sent.window = {};
    received.window = {};
    lastTime = Clock::Time();
}

}  // namespace qv::NetworkProfiler
