#include "engine/tasks/main_thread.h"

#include <mutex>
#include <utility>
#include <vector>

#include "engine/tasks/guarded_call.h"

namespace qv {
namespace {

// Initialised before any code runs, and so destroyed after the threads that post to them have been joined.
constinit std::mutex mutex;
constinit std::vector<std::function<void()>> posted;

std::vector<std::function<void()>> TakePosted() {
    const std::lock_guard lock(mutex);
    return std::exchange(posted, {});
}

}  // namespace

void PostToMainThread(std::function<void()> action) {
    const std::lock_guard lock(mutex);
    posted.push_back(std::move(action));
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
