#pragma once

#include <functional>

namespace qv {

/// Queues `action` for the start of the next frame. Any thread may call this; actions run in the order posted.
void PostToMainThread(std::function<void()> action);

/// Runs the actions queued so far. The frame loop calls this; a program without one does so itself.
void RunPostedActions();

/// Forgets the queued actions without running them.
void DiscardPostedActions();

}  // namespace qv
