#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <utility>

/// The process's timers. Their clock is the sum of the frame times, in whole milliseconds, and moves only in Tick.
/// Any thread may add and delete timers; handlers run inside Tick, and may do both.
namespace qv::FrameTimerHeap {

/// The handler first runs once the clock has moved by more than `start` ms, and then every `interval` ms if that is
/// positive. Returns the timer's id, which is never 0.
uint32_t AddTimer(uint32_t start, int32_t interval, std::function<void()> handler);

/// The same for a handler of one to three arguments: the values are kept with the timer and passed at every firing.
template <class Handler, class... Args>
    requires(sizeof...(Args) >= 1 && sizeof...(Args) <= 3 && std::invocable<const Handler&, const Args&...>)
uint32_t AddTimer(uint32_t start, int32_t interval, Handler handler, Args... args) {
    return AddTimer(start, interval, std::function<void()>([handler = std::move(handler), ... args = std::move(args)] {
                        handler(args...);
                    }));
}

/// An id that is not pending changes nothing.
void DelTimer(uint32_t timerId);

/// Adds the last frame to the clock and runs what is due. A handler's exception leaves the rest for the next Tick.
void Tick();

/// Forgets every timer, and restarts the clock and the ids.
void Reset();

}  // namespace qv::FrameTimerHeap
