#pragma once

#include "engine/tasks/clock.h"

/// The engine's clock in the single precision that game code works in, in seconds.
namespace qv::QVTickTimeService {

/// Game time at the start of this frame or, inside a fixed step, of that step.
inline float Time() {
    return static_cast<float>(Clock::Time());
}

/// Game time since the last frame, which the time scale stretches; inside a fixed step, the step's length.
inline float DeltaTime() {
    return Clock::DeltaTime();
}

/// Real time since the last frame, whatever the time scale.
inline float UnscaledDeltaTime() {
    return Clock::UnscaledDeltaTime();
}

/// The length of a physics step, 1/48 unless changed.
inline float FixedDeltaTime() {
    return Clock::FixedDeltaTime();
}

}  // namespace qv::QVTickTimeService
