/*
 * Runs the main loop and fixes the order of work within a frame: clock, interrupts, input, fixed
 * steps, updates, rendering and, last, destruction. Behaviours, waiting tasks and phase listeners
 * take turns at each stage, so moving a call changes what the later ones see. Other threads reach
 * the loop only through atomic flags, which it reads between or at the start of frames.
 */
#include "engine/scene/frame_loop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "engine/base/lasting.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/destruction.h"
#include "engine/scene/scene.h"
#include "engine/tasks/background.h"
#include "engine/tasks/main_thread.h"
#include "engine/tasks/scheduler.h"

namespace qv {
namespace {

constexpr int kDefaultFrameRate = 60;

struct Signals {
    std::array<Signal<>, static_cast<size_t>(Phase::Count)> phases;
    Signal<bool&> quitRequested;
    Signal<> quitting;
    Signal<> resetting;
    Signal<> interrupted;
    Signal<bool> focusChanged;
    Signal<bool> pauseChanged;
};

// A listener may leave as the program exits.
constinit Lasting<Signals> signals;

Signals& TheSignals() {
    return signals.value;
}

// A plain int for the main thread, unlike the atomics below, which Quit and Interrupt write from
// other threads or signal handlers.
int targetFrameRate = kDefaultFrameRate;
std::atomic<bool> quitting = false;
std::atomic<int> quitCode = 0;
std::atomic<bool> interrupted = false;

void Emit(Phase phase) {
    FrameLoop::On(phase).EmitGuarded();
}

}  // namespace

Signal<>& FrameLoop::On(Phase phase) {
    return TheSignals().phases.at(static_cast<size_t>(phase));
}

int FrameLoop::Run() {
    using namespace std::chrono;
    auto nextFrame = steady_clock::now();
    while (!quitting) {
        RunFrame();
        // At 60 frames a second the step is about 16.7 ms: a frame that took 10 ms sleeps for the
        // other 6.7, while one that took 40 ms moves nextFrame up to now and does not sleep.
        if (targetFrameRate > 0) {
            // A late frame is not made up for: the fixed steps catch up by themselves.
            nextFrame = std::max(nextFrame + nanoseconds(1s) / targetFrameRate, steady_clock::now());
            std::this_thread::sleep_until(nextFrame);
        }
    }
    Quitting().EmitGuarded();
    return quitCode;
}

void FrameLoop::RunFrame() {
    Clock::BeginFrame();
    // The relaxed load spares ordinary frames the costlier exchange. The acquire pairs with the
    // release in Interrupt, so listeners see what the caller wrote before it. The flag is cleared
    // before emitting, so a call made meanwhile counts for the next frame.
    if (interrupted.load(std::memory_order_relaxed) && interrupted.exchange(false, std::memory_order_acquire)) {
        Interrupted().EmitGuarded();
    }
    Emit(Phase::Input);
    RunPostedActions();
    Scene::RunRequestedLoad();
    Behaviour::StartPending();

    // May run several times in a frame or not at all, as the clock decides.
    while (Clock::NextFixedStep()) {
        Behaviour::RunPass(Behaviour::kFixedUpdate);
        Emit(Phase::FixedStep);
        scheduler::ResumeFixedStepWaits();
    }

    Behaviour::RunPass(Behaviour::kUpdate);
    scheduler::ResumeFrameWaits();
    Emit(Phase::Update);
    Emit(Phase::Animation);
    Behaviour::RunPass(Behaviour::kLateUpdate);
    Emit(Phase::LateUpdate);
    Emit(Phase::PreRender);
    Emit(Phase::Render);

    scheduler::ResumeEndOfFrameWaits();
    Emit(Phase::EndOfFrame);
    FinishDestruction();
}

void FrameLoop::Step(double seconds) {
    Clock::Advance(seconds);
    RunFrame();
}

int FrameLoop::TargetFrameRate() {
    return targetFrameRate;
}

void FrameLoop::SetTargetFrameRate(int framesPerSecond) {
    targetFrameRate = framesPerSecond;
}

void FrameLoop::RequestQuit() {
    bool allowed = true;
    QuitRequested().EmitGuarded(allowed);
    // All listeners share the one flag. If one of them has called Quit itself, its exit code is
    // kept rather than replaced by 0.
    if (allowed && !quitting) {
        Quit();
    }
}

void FrameLoop::Quit(int exitCode) {
    // The code is stored before the flag, so that Run, once it sees the flag, also finds the code.
    quitCode = exitCode;
    quitting = true;
}

bool FrameLoop::IsQuitting() {
    return quitting;
}

void FrameLoop::Interrupt() {
    interrupted.store(true, std::memory_order_release);
}

Signal<>& FrameLoop::Interrupted() {
    return TheSignals().interrupted;
}

Signal<bool&>& FrameLoop::QuitRequested() {
    return TheSignals().quitRequested;
}

Signal<>& FrameLoop::Quitting() {
    return TheSignals().quitting;
}

Signal<bool>& FrameLoop::FocusChanged() {
    return TheSignals().focusChanged;
}

Signal<bool>& FrameLoop::PauseChanged() {
    return TheSignals().pauseChanged;
}

Signal<>& FrameLoop::Resetting() {
    return TheSignals().resetting;
}

void FrameLoop::Reset() {
    // Scenes and tasks go first, so that FinishDestruction can free what they leave before the
    // listeners of Resetting run. Posted actions are discarded only after the wait, which also
    // drops those that background work posted while finishing.
    Scene::Reset();
    scheduler::StopWaitingTasks();
    FinishDestruction();
    Resetting().EmitGuarded();
    WaitForBackgroundWork();
    DiscardPostedActions();
    Clock::Reset();
    targetFrameRate = kDefaultFrameRate;
    quitting = false;
    quitCode = 0;
    interrupted = false;
}

}  // namespace qv
