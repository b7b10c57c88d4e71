#pragma once

#include <cstdint>

namespace qv {

enum class EStatsCountType : int32_t {
    FPS = 0,
    PhysicsFPS = 1,
    Physics = 2,
    PhysicsTimePerRenderFrame = 3,
    Logic = 4,
    Render = 5,
    Max = 6,  ///< The number of counters.
};

/// Moving averages over the last ten frame and physics timings; 0 where there are none. Main thread only.
namespace StatsCounterHelper {

/// Adds a sample.
void Trick(float seconds, EStatsCountType type);

/// Samples per second.
float GetFps(EStatsCountType type);

/// The mean sample.
float GetRuntimeMs(EStatsCountType type);

/// The number of samples since the last Reset.
int32_t GetFrame(EStatsCountType type);

void Reset();

}  // namespace StatsCounterHelper

}  // namespace qv
