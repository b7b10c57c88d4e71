#pragma once

#include "engine/scene/signal.h"
#include "engine/tasks/clock.h"

namespace qv {

/// The points of a frame at which a system can hook in, in the order in which they come.
enum class Phase {
    Input,       ///< First. Then the posted actions run, and a requested scene is loaded.
    FixedStep,   ///< In each fixed step, after the behaviours' `FixedUpdate` and before the tasks that wait for it.
    Update,      ///< After the behaviours' `Update` and the tasks that wait for a frame or for seconds.
    Animation,   ///< Poses are written here, before the behaviours' `LateUpdate`.
    LateUpdate,  ///< After the behaviours' `LateUpdate`.
    PreRender,   ///< Everything stands where it will be drawn: for layout, skinning and sound.
    Render,
    EndOfFrame,  ///< After the tasks that wait for it. Then what is queued is destroyed, and dead objects are freed.
    Count,
};

/// Runs the frames of the process, with or without a window.
class FrameLoop {
public:
    /// Emitted at that point of every frame. An exception that leaves a listener is logged.
    static Signal<>& On(Phase phase);

    /// Runs frames at the target rate until the program quits, and returns its exit code.
    static int Run();
    /// Runs one frame now, for the time that has passed on the clock.
    static void RunFrame();
    /// Drives the clock forward and runs one frame.
    static void Step(double seconds);

    static int TargetFrameRate();
    /// Frames a second at most; 0 or less for no limit.
    static void SetTargetFrameRate(int framesPerSecond);

    /// Quits unless a listener of `QuitRequested` objects.
    static void RequestQuit();
    /// Ends `Run` after this frame. May be called from any thread or from a signal handler.
    static void Quit(int exitCode = 0);
    static bool IsQuitting();

    /// Has `Interrupted` emitted at the start of the next frame. May be called from any thread or from a signal
    /// handler.
    static void Interrupt();
    /// Emitted once at the start of the first frame after one or more calls of `Interrupt`, after the clock has moved
    /// on: for what another thread or a signal asks of the main thread, which no frame then has to look for.
    static Signal<>& Interrupted();

    /// A listener vetoes by setting its argument to false.
    static Signal<bool&>& QuitRequested();
    /// Emitted by `Run` after the last frame, while all scenes still exist.
    static Signal<>& Quitting();
    /// Emitted by the window: true when it gains the keyboard focus.
    static Signal<bool>& FocusChanged();
    /// Emitted by the window: true when it is minimised.
    static Signal<bool>& PauseChanged();

    /// Destroys all scenes, drops pending work and resets the clock. Listeners stay connected. Not during a frame.
    static void Reset();
    /// Emitted by `Reset` once the scenes are gone, for systems that keep state outside them.
    static Signal<>& Resetting();
};

}  // namespace qv
