/*
 * Keeps game time, real time and fixed-step time. `BeginFrame` samples real time once and derives
 * the frame's deltas from it; `NextFixedStep` must then be repeated until it returns false, since
 * `Time` and `DeltaTime` report the step while it returns true. After `Advance`, real time comes
 * from stored values until `Reset`.
 */
#include "engine/tasks/clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

namespace qv {
namespace {

/// A frame that rounding leaves this short of a fixed step still runs it.
constexpr double kStepTolerance = 1e-7;
constexpr double kMillisecondsPerSecond = 1000;

struct FrameTimes {
    double time = 0;
    double deltaTime = 0;
    double unscaledTime = 0;
    double unscaledDeltaTime = 0;
    double fixedTime = 0;
    double fixedStep = Clock::kDefaultFixedStep;
    float scale = 1;
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

template <class SystemClock>
double SecondsOf() {
    return std::chrono::duration<double>(SystemClock::now().time_since_epoch()).count();
}

FrameTimes frame;

std::atomic<double> startedAt = SecondsOf<std::chrono::steady_clock>();
std::atomic<bool> driven = false;
std::atomic<double> drivenTime = 0;
std::atomic<double> drivenEpoch = 0;

}  // namespace

double Clock::Time() {
    return frame.inFixedStep ? frame.fixedTime : frame.time;
}

float Clock::DeltaTime() {
    return static_cast<float>(frame.inFixedStep ? frame.fixedStep : frame.deltaTime);
}

double Clock::UnscaledTime() {
    return frame.unscaledTime;
}

float Clock::UnscaledDeltaTime() {
    return static_cast<float>(frame.unscaledDeltaTime);
}

int64_t Clock::FrameCount() {
    return frame.frameCount;
}

double Clock::FixedTime() {
    return frame.fixedTime;
}

float Clock::FixedDeltaTime() {
    return static_cast<float>(frame.fixedStep);
}

void Clock::SetFixedDeltaTime(double seconds) {
    // Zero would keep `NextFixedStep` true forever; NaN fails this test too.
    if (seconds > 0) {
        frame.fixedStep = seconds;
    }
}

bool Clock::InFixedStep() {
    return frame.inFixedStep;
}

float Clock::FixedStepFraction() {
    // At time 0.05 with the latest step at 2/48, this is (0.05 - 0.04167) * 48 = 0.4. The step
    // tolerance can put `fixedTime` just past `time`, hence the lower bound.
    return static_cast<float>(std::clamp((frame.time - frame.fixedTime) / frame.fixedStep, 0.0, 1.0));
}

float Clock::TimeScale() {
    return frame.scale;
}

void Clock::SetTimeScale(float scale) {
    if (std::isfinite(scale) && scale >= 0) {
        frame.scale = scale;
    }
}

double Clock::RealTime() {
    return driven ? drivenTime.load() : SecondsOf<std::chrono::steady_clock>() - startedAt;
}

int64_t Clock::UnixMilliseconds() {
    const double seconds = driven ? drivenEpoch + drivenTime : SecondsOf<std::chrono::system_clock>();
    return std::llround(seconds * kMillisecondsPerSecond);
}

void Clock::Advance(double seconds) {
    if (!driven) {
        // Starting from the last frame keeps the time that a test spent setting up out of its first step.
        drivenTime = frame.unscaledTime;
        // Keeps the Unix time within a second of the wall clock: at 1000.7 with 2.5 driven
        // seconds, the epoch is 998 and the sum 1000.5.
        drivenEpoch = std::floor(SecondsOf<std::chrono::system_clock>() - drivenTime);
        // Set last, so that a thread that sees it true also sees both values above.
        driven = true;
    }
    drivenTime = drivenTime + seconds;
}

void Clock::Reset() {
    frame = {};
    // Real time must restart along with `unscaledTime`, or the next frame's delta would span the
    // whole run so far.
    startedAt = SecondsOf<std::chrono::steady_clock>();
    driven = false;
}

void Clock::BeginFrame() {
    const double now = RealTime();
    frame.unscaledDeltaTime = now - frame.unscaledTime;
    frame.unscaledTime = now;
    // The cap comes before the scale: a 2 s frame at scale 0.5 adds 1/6 s, while
    // `unscaledDeltaTime` keeps the full 2 s.
    frame.deltaTime = std::min(frame.unscaledDeltaTime, kMaxFrameTime) * frame.scale;
    frame.time += frame.deltaTime;
    ++frame.frameCount;
}

bool Clock::NextFixedStep() {
    frame.inFixedStep = frame.fixedTime + frame.fixedStep <= frame.time + kStepTolerance;
    if (frame.inFixedStep) {
        frame.fixedTime += frame.fixedStep;
    }
    return frame.inFixedStep;
}

}  // namespace qv
