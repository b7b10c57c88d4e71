/*
 * Passes both calls straight on to the static functions of FrameTimerHeap, so the manager itself
 * holds no timer state.
 */
#include "app/shell/framework/timer_manager.h"

#include "scripting/host/timers/frame_timer_heap.h"

namespace qv {

uint32_t TimerManager::AddTimer(uint32_t start, int32_t interval, std::function<void()> handler) {
    return FrameTimerHeap::AddTimer(start, interval, std::move(handler));
}

void TimerManager::RemoveTimer(uint32_t timerId) {
    FrameTimerHeap::DelTimer(timerId);
}

}  // namespace qv
