#pragma once

#include "engine/tasks/clock.h"

/// The engine's clock in the single precision that game code works in, in seconds.
namespace qv::QVTickTimeService {

inline float Time() {
    return static_cast<float>(Clock::Time());
}

inline float DeltaTime() {
    return Clock::DeltaTime();
}

inline float UnscaledDeltaTime() {
    return Clock::UnscaledDeltaTime();
}

inline float FixedDeltaTime() {
    return Clock::FixedDeltaTime();
}

}  // namespace qv::QVTickTimeService
