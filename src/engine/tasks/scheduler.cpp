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
    /// The room of the last queue that was woken, which the next takes over: a frame of waits allocates nothing.
    Queue spare;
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

/// Wakes each in turn, then keeps the queue's room for the next.
void WakeTaken(Queue& waking) {
    for (const Waiter& waiter : waking) {
        Routine::Wake(waiter.routine);
    }
    waking.clear();
    Waiters& waiters = AllWaiters();
    if (waking.capacity() > waiters.spare.capacity()) waiters.spare = std::move(waking);
}

/// Those that begin to wait meanwhile go into `queue` again, for the next time.
void WakeAll(Queue& queue) {
    Queue waking = std::exchange(AllWaiters().spare, {});
    waking.swap(queue);
    WakeTaken(waking);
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
    if (waiters.nextFrame.empty()) return;

    // Those that began to wait in this frame stay for the next, in their order; the others wake in theirs.
    Queue taken = std::exchange(waiters.spare, {});
    taken.swap(waiters.nextFrame);
    auto due = taken.begin();
    for (Waiter& waiter : taken) {
        if (waiter.sinceFrame == Clock::FrameCount()) {
            waiters.nextFrame.push_back(std::move(waiter));
        } else {
            if (&*due != &waiter) *due = std::move(waiter);
            ++due;
        }
    }
    taken.erase(due, taken.end());
    WakeTaken(taken);
}

void ResumeFixedStepWaits() {
    if (Waiters& waiters = AllWaiters(); !waiters.fixedStep.empty()) WakeAll(waiters.fixedStep);
}

void ResumeEndOfFrameWaits() {
    if (Waiters& waiters = AllWaiters(); !waiters.endOfFrame.empty()) WakeAll(waiters.endOfFrame);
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
