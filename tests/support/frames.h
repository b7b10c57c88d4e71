#pragma once

#include <functional>

#include "engine/scene/frame_loop.h"

namespace qv::test {

/// Runs frames on the driven clock. By default each holds exactly one fixed step.
void StepFrames(int count = 1, double secondsEach = Clock::kDefaultFixedStep);

/// Runs frames of one fixed step each for that much game time.
void StepSeconds(double seconds);

/// Runs frames a real millisecond apart until `done` holds: for work on other threads and for sockets.
/// Returns false if that takes more than `timeout` real seconds.
[[nodiscard]] bool StepUntil(const std::function<bool()>& done, double timeout = 20);

}  // namespace qv::test
