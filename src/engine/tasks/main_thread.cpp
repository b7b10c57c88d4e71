#include "engine/tasks/main_thread.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/tasks/guarded_call.h"

namespace qv {
namespace {

// Initialised before any code runs, and so destroyed after the threads that post to them have been joined.
constinit std::mutex mutex;
constinit std::vector<std::function<void()>> posted;
/// Whether `posted` holds anything, so that a frame with nothing posted neither locks nor touches the list.
constinit std::atomic<bool> anyPosted = false;

std::vector<std::function<void()>> TakePosted() {
    if (!anyPosted.load(std::memory_order_acquire)) return {};
    const std::lock_guard lock(mutex);
    anyPosted.store(false, std::memory_order_relaxed);
    return std::exchange(posted, {});
}

}  // namespace

void PostToMainThread(std::function<void()> action) {
    const std::lock_guard lock(mutex);
    posted.push_back(std::move(action));
    anyPosted.store(true, std::memory_order_release);
}

void RunPostedActions() {
    for (const auto& action : TakePosted()) {
        GuardedCall("a posted action", action);
    }
}

void DiscardPostedActions() {
    TakePosted();
}

}  // namespace qv
