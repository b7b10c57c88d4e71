#pragma once

#include "engine/scene/signal.h"

namespace qv::input {

/// Empties the window system's event queue into the input state, tells `FrameLoop` about focus, pause and the close
/// button, and brings the cursor up to date. Does nothing without a window.
void PumpWindowEvents();

/// Calls `PumpWindowEvents` at the start of every frame, in time for that frame, while the subscription lives.
Subscription PumpWindowEventsEachFrame();

}  // namespace qv::input
