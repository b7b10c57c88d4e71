/*
 * Steps the frame loop by count, by game time, or until a condition holds within a real-time
 * limit.
 */
#include "support/frames.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace qv::test {

void StepFrames(int count, double secondsEach) {
    for (int i = 0; i < count; ++i) {
        FrameLoop::Step(secondsEach);
    }
}

void StepSeconds(double seconds) {
    // Rounds to the nearest whole frame, so less than half a fixed step runs none.
    StepFrames(static_cast<int>(std::lround(seconds / Clock::kDefaultFixedStep)));
}

bool StepUntil(const std::function<bool()>& done, double timeout) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + duration<double>(timeout);
    while (!done()) {
        if (steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
        StepFrames();
    }
    return true;
}

}  // namespace qv::test
