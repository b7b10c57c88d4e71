#pragma once

#include <utility>

#include "engine/scene/frame_loop.h"

namespace qv {

/// The one `T` of the process: made on first use, and ended by `FrameLoop::Reset`.
template <class T>
T& PerRun() {
    // Not ended at exit, when what it is connected to may be gone already.
    static T* instance = nullptr;
    static const Subscription resetting =
        FrameLoop::Resetting().Connect([] { delete std::exchange(instance, nullptr); });
    if (!instance) instance = new T;
    return *instance;
}

}  // namespace qv
