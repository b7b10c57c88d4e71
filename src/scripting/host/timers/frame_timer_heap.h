#pragma once

#include <cstdint>
#include <functional>

/// The process's timers. Their clock is the sum of the frame times, in whole milliseconds, and moves only in Tick.
/// Any thread may add and delete timers; handlers run inside Tick, and may do both.
namespace qv::FrameTimerHeap {

/// The handler first runs once the clock has moved by more than `start` ms, and then every `interval` ms if that is
/// positive. Returns the timer's id, which is never 0.
uint32_t AddTimer(uint32_t start, int32_t interval, std::function<void()> handler);

/// An id that is not pending changes nothing.
void DelTimer(uint32_t timerId);

/// Adds the last frame to the clock and runs what is due. A handler's exception leaves the rest for the next Tick.
void Tick();

/// Forgets every timer, and restarts the clock and the ids.
void Reset();

}  // namespace qv::FrameTimerHeap
