#include "core/runtime/stats_counter.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace qv::StatsCounterHelper {
namespace {

constexpr size_t kWindow = 10;
constexpr float kMillisecondsPerSecond = 1000;

struct Counter {
    std::array<float, kWindow> samples{};
    size_t added = 0;

    float Count() const { return static_cast<float>(std::min(added, kWindow)); }

    // Summed afresh, because a running sum would keep the rounding error of one long stall for ever.
    float Sum() const { return std::accumulate(samples.begin(), samples.end(), 0.0f); }
};

std::array<Counter, static_cast<size_t>(EStatsCountType::Max)> counters;

Counter& CounterOf(EStatsCountType type) {
    return counters.at(static_cast<size_t>(type));
}

}  // namespace

void Trick(float seconds, EStatsCountType type) {
    Counter& counter = CounterOf(type);
    counter.samples[counter.added++ % kWindow] = seconds;
}

float GetFps(EStatsCountType type) {
    const Counter& counter = CounterOf(type);
    return counter.Sum() > 0 ? counter.Count() / counter.Sum() : 0;
}

float GetRuntimeMs(EStatsCountType type) {
    const Counter& counter = CounterOf(type);
    return counter.added > 0 ? counter.Sum() / counter.Count() * kMillisecondsPerSecond : 0;
}

int32_t GetFrame(EStatsCountType type) {
    return static_cast<int32_t>(CounterOf(type).added);
}

void Reset() {
    counters = {};
}

}  // namespace qv::StatsCounterHelper
