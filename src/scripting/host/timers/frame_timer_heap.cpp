#include "scripting/host/timers/frame_timer_heap.h"

#include <memory>
#include <mutex>

#include "engine/math/scalar.h"
#include "engine/tasks/clock.h"
#include "scripting/host/timers/keyed_priority_queue.h"

namespace qv::FrameTimerHeap {
namespace {

constexpr float kMillisecondsPerSecond = 1000.0f;

struct TimerData {
    int32_t interval = 0;
    std::function<void()> action;
};

/// The clock has 64 bits, so that timers go on firing in a process that runs for months.
struct Timers {
    std::mutex lock;
    uint32_t lastId = 0;
    uint64_t clock = 0;
    KeyedPriorityQueue<uint32_t, std::shared_ptr<const TimerData>, uint64_t> queue;
};

Timers& GetTimers() {
    static auto& timers = *new Timers;
    return timers;
}

/// Null when nothing is due. A repeating timer is queued again before its handler runs, and keeps its phase.
std::shared_ptr<const TimerData> TakeDue(Timers& timers) {
    const std::lock_guard hold(timers.lock);
    if (!timers.queue.Peek() || timers.queue.Peek()->Priority > timers.clock) return nullptr;
    const auto due = *timers.queue.Dequeue();
    if (due.Value->interval > 0) timers.queue.Enqueue(due.Key, due.Value, due.Priority + due.Value->interval);
    return due.Value;
}

}  // namespace

uint32_t AddTimer(uint32_t start, int32_t interval, std::function<void()> handler) {
    Timers& timers = GetTimers();
    auto timer = std::make_shared<const TimerData>(TimerData{interval, std::move(handler)});
    const std::lock_guard hold(timers.lock);
    timers.queue.Enqueue(++timers.lastId, std::move(timer), timers.clock + start + 1);
    return timers.lastId;
}

// What a handler captured is released outside the lock, since its destructor may delete timers.

void DelTimer(uint32_t timerId) {
    Timers& timers = GetTimers();
    std::unique_lock hold(timers.lock);
    const auto removed = timers.queue.Remove(timerId);
    hold.unlock();
}

void Tick() {
    Timers& timers = GetTimers();
    {
        const std::lock_guard hold(timers.lock);
        timers.clock += SaturatingCast<uint32_t>(Clock::DeltaTime() * kMillisecondsPerSecond);
    }
    while (const auto timer = TakeDue(timers)) timer->action();
}

void Reset() {
    Timers& timers = GetTimers();
    std::unique_lock hold(timers.lock);
    const auto forgotten = std::exchange(timers.queue, {});
    timers.clock = timers.lastId = 0;
    hold.unlock();
}

}  // namespace qv::FrameTimerHeap
