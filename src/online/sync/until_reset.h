#pragma once

#include <optional>

#include "engine/scene/frame_loop.h"

namespace qv {

/// The process's one T: made on first use, and dropped by FrameLoop::Reset.
template <class T>
T& UntilReset() {
    static std::optional<T> value;
    static const Subscription onReset = FrameLoop::Resetting().Connect([] { value.reset(); });
    return value ? *value : value.emplace();
}

}  // namespace qv
