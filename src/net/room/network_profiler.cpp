/*
 * Keeps one profile for the whole process and writes it to the log. Each direction adds its bytes
 * to two tallies at once, one running since the beginning and one for the current report window.
 * UpdateStatistics logs both and then empties only the windows. Nothing here takes a lock.
 */
#include "net/room/network_profiler.h"

#include <string>

#include <fmt/format.h>

#include "core/runtime/log_service.h"
#include "engine/tasks/clock.h"

namespace qv::NetworkProfiler {
namespace {

// `total` and `byMessage` grow together in Add, so the total equals the sum of the entries, modulo
// 2^32.
struct Tally {
    uint32_t total = 0;
    ByteTally byMessage;

    void Add(uint32_t msgID, uint32_t bytes) {
        total += bytes;
        RecordBytes(byMessage, msgID, bytes);
    }

    // `perByte` turns bytes into the unit shown: with Kb, 1280 bytes give 10 kb; with Kbps, which
    // is 1/7680, 76800 bytes give 10 kbps.
    std::string Report(fmt::format_string<float> heading, float perByte, const char* unit) const {
        std::string text = fmt::format(heading, static_cast<float>(total) * perByte);
        for (const auto& [msgID, bytes] : byMessage) {
            text += fmt::format("\t msgID:{} msgLength:{}{} \t\n", msgID, static_cast<float>(bytes) * perByte, unit);
        }
        return text;
    }
};

struct Direction {
    Tally sinceBegin;
    Tally window;

    void Add(uint32_t msgID, uint32_t bytes) {
        sinceBegin.Add(msgID, bytes);
        window.Add(msgID, bytes);
    }
};

struct Profile {
    bool enabled = false;
    Direction sent;
    Direction received;
    // Must stay declared before `lastTime`, whose initializer reads it.
    double beginTime = Clock::Time();
    double lastTime = beginTime;
};

// The profile is built on the first call, so the clock is not read before something asks for it.
Profile& State() {
    static Profile profile;
    return profile;
}

}  // namespace

void BeginRecord() {
    Profile& state = State();
    state.enabled = true;
    state.beginTime = state.lastTime = Clock::Time();
}

void EndRecord() {
    Profile& state = State();
    state.enabled = false;
    // The two times are left alone; BeginRecord sets them again.
    state.sent = {};
    state.received = {};
}

void RecordSendBytes(uint32_t msgID, uint32_t msgLength) {
    if (State().enabled) State().sent.Add(msgID, msgLength);
}

void RecordRecvBytes(uint32_t msgID, uint32_t msgLength) {
    if (State().enabled) State().received.Add(msgID, msgLength);
}

void RecordBytes(ByteTally& map, uint32_t msgID, uint32_t msgLength) {
    if (uint32_t* bytes = map.Find(msgID)) {
        *bytes += msgLength;
    } else {
        map.TryAdd(msgID, msgLength);
    }
}

void UpdateStatistics() {
    Profile& state = State();
    const double now = Clock::Time();
    // The comparison is strict: after a report at 100 s, one at exactly 160 s is not yet due.
    if (!state.enabled || now - state.lastTime <= IntervalTime) return;
    Direction& sent = state.sent;
    Direction& received = state.received;
    LogService::Log("{}{}{}{}", sent.sinceBegin.Report("=> Send:{}kb \r\n", Kb, "kb"),
                    sent.window.Report("=> SendPerSecond: {}kbps \r\n", Kbps, "kbps"),
                    received.sinceBegin.Report("=> Recv {}kb \r\n", Kb, "kb"),
                    received.window.Report("=> RecvPerSecond:{}kbps\r\n", Kbps, "kbps"));
    sent.window = {};
    received.window = {};
    // Counts from the actual report, not from when it was due: a report at 165 s puts the next one
    // after 225 s.
    state.lastTime = now;
}

bool EnableRecord() {
    return State().enabled;
}
uint32_t SendTotalBytes() {
    return State().sent.sinceBegin.total;
}
const ByteTally& SendBytes() {
    return State().sent.sinceBegin.byMessage;
}
// Bytes of the window, not yet divided by its length.
uint32_t SendTotalBytesPerSecond() {
    return State().sent.window.total;
}
// The reference itself lasts, but its entries go with the next report or EndRecord; copy them to
// keep them.
const ByteTally& SendBytesPerSecond() {
    return State().sent.window.byMessage;
}
uint32_t RecvTotalBytes() {
    return State().received.sinceBegin.total;
}
const ByteTally& RecvBytes() {
    return State().received.sinceBegin.byMessage;
}
uint32_t RecvTotalBytesPerSecond() {
    return State().received.window.total;
}
const ByteTally& RecvBytesPerSecond() {
    return State().received.window.byMessage;
}
double BeginTime() {
    return State().beginTime;
}
double LastTime() {
    return State().lastTime;
}

}  // namespace qv::NetworkProfiler
