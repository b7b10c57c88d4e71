#pragma once

#include <cstdint>

namespace qv {

/// The one source of time, in seconds. It follows the system's clock until a test drives it with `FrameLoop::Step`.
class Clock {
public:
    static constexpr double kDefaultFixedStep = 1.0 / 48.0;
    /// A longer frame counts as this long in game time, which bounds the fixed steps that it must catch up on.
    static constexpr double kMaxFrameTime = 1.0 / 3.0;

    /// Game time at the start of this frame or, inside a fixed step, of that step.
    static double Time();
    /// Game time since the last frame; inside a fixed step, the step's length.
    static float DeltaTime();
    /// Real time at the start of this frame.
    static double UnscaledTime();
    /// Real time between the starts of the last frame and this one.
    static float UnscaledDeltaTime();
    /// Frames begun so far.
    static int64_t FrameCount();

    /// Game time of the latest fixed step.
    static double FixedTime();
    static float FixedDeltaTime();
    /// Ignores a length that is not positive.
    static void SetFixedDeltaTime(double seconds);
    static bool InFixedStep();
    /// How far this frame lies between the latest fixed step and the next, from 0 to 1. For interpolation.
    static float FixedStepFraction();

    /// Game seconds per real second.
    static float TimeScale();
    /// Ignores a negative or non-finite scale.
    static void SetTimeScale(float scale);

    /// Real time since start-up; it also moves within a frame. Any thread may ask.
    static double RealTime();
    /// Milliseconds since 1970 UTC. Any thread may ask.
    static int64_t UnixMilliseconds();

    /// Moves real time forward, and from then on nothing else does.
    static void Advance(double seconds);
    /// Goes back to frame 0 at time 0, with the default step and scale, following the system's clock.
    static void Reset();

private:
    friend class FrameLoop;

    static void BeginFrame();
    /// Enters the next fixed step that is due. Once none is, returns false and goes back to the frame's time.
    static bool NextFixedStep();
};

}  // namespace qv
