#include "engine/tasks/scheduler.h"

#include <limits>
#include <map>

#include "engine/tasks/clock.h"
#include "engine/tasks/routine.h"

namespace qv {
namespace {

/// Rounding must not make a wait of whole frames one frame longer.
constexpr double kTimeTolerance = 1e-6;
constexpr double kForever = std::numeric_limits<double>::infinity();

struct Waiter {
    std::weak_ptr<Routine> routine;
    int64_t sinceFrame;
};

using Queue = std::vector<Waiter>;
using Timers = std::multimap<double, Waiter>;

struct Waiters {
    Queue nextFrame;
    Queue endOfFrame;
    Queue fixedStep;
    Timers gameTimers;
    Timers realTimers;
};

Waiters& AllWaiters() {
    static Waiters waiters;
    return waiters;
}

void MoveDue(Timers& timers, double now, Queue& queue) {
    while (!timers.empty() && timers.begin()->first <= now + kTimeTolerance) {
        queue.push_back(std::move(timers.extract(timers.begin()).mapped()));
    }
}

void WakeAll(Queue& queue) {
    for (const Waiter& waiter : std::exchange(queue, {})) {
        Routine::Wake(waiter.routine);
    }
}

}  // namespace

void Wait::await_suspend(std::coroutine_handle<> waiting) const {
    Waiters& waiters = AllWaiters();
    const Waiter waiter{Routine::Suspend(waiting), Clock::FrameCount()};
    const double delay = seconds > 0 ? seconds : 0;
    switch (kind) {
        case Kind::NextFrame: waiters.nextFrame.push_back(waiter); break;
        case Kind::EndOfFrame: waiters.endOfFrame.push_back(waiter); break;
        case Kind::FixedStep: waiters.fixedStep.push_back(waiter); break;
        case Kind::GameSeconds: waiters.gameTimers.emplace(Clock::Time() + delay, waiter); break;
        case Kind::RealSeconds: waiters.realTimers.emplace(Clock::UnscaledTime() + delay, waiter); break;
    }
}

namespace scheduler {

void ResumeFrameWaits() {
    Waiters& waiters = AllWaiters();
    MoveDue(waiters.gameTimers, Clock::Time(), waiters.nextFrame);
    MoveDue(waiters.realTimers, Clock::UnscaledTime(), waiters.nextFrame);

    Queue due;
    for (Waiter& waiter : std::exchange(waiters.nextFrame, {})) {
        (waiter.sinceFrame == Clock::FrameCount() ? waiters.nextFrame : due).push_back(std::move(waiter));
    }
    WakeAll(due);
}

void ResumeFixedStepWaits() {
    WakeAll(AllWaiters().fixedStep);
}

void ResumeEndOfFrameWaits() {
    WakeAll(AllWaiters().endOfFrame);
}

void StopWaitingTasks() {
    Waiters waiters = std::exchange(AllWaiters(), {});
    MoveDue(waiters.gameTimers, kForever, waiters.nextFrame);
    MoveDue(waiters.realTimers, kForever, waiters.nextFrame);
    for (const Queue* queue : {&waiters.nextFrame, &waiters.endOfFrame, &waiters.fixedStep}) {
        for (const Waiter& waiter : *queue) {
            RunningTask(waiter.routine).Stop();
        }
    }
}

}  // namespace scheduler
}  // namespace qv
