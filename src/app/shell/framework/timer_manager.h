#pragma once

#include <cstdint>
#include <functional>

#include "app/shell/framework/base.h"

namespace qv {

/// The managers' way to the process's frame timers, whose clock the frame loop moves.
class TimerManager final : public Manager {
public:
    /// The handler first runs once the clock has moved by more than `start` ms, then every `interval` ms if that is
    /// positive. Gives the timer's id, which is never 0.
    uint32_t AddTimer(uint32_t start, int32_t interval, std::function<void()> handler);
    /// An id that is not pending changes nothing.
    void RemoveTimer(uint32_t timerId);
};

}  // namespace qv
