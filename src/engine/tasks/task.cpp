/*
 * Starts tasks as routines, which a scope owns and handles refer to weakly. Each overload of
 * `Start` and `After` ends in the one that takes a `Task`, where closed scopes refuse and the
 * first run happens.
 */
#include "engine/tasks/task.h"

#include <algorithm>

#include "engine/tasks/routine.h"

namespace qv {
namespace {

// `body` lives in this coroutine's frame, so a lambda's captures outlast its waits.
Task RunBody(std::function<Task()> body) {
    co_await body();
}

Task RunAfter(double seconds, std::function<void()> action) {
    co_await WaitSeconds(seconds);
    action();
}

bool HasEnded(const std::shared_ptr<Routine>& routine) {
    return !routine->IsRunning();
}

}  // namespace

bool RunningTask::IsRunning() const {
    const auto routine = routine_.lock();
    return routine && routine->IsRunning();
}

void RunningTask::Stop() {
    if (const auto routine = routine_.lock()) {
        routine->Stop();
    }
}

RunningTask TaskScope::Start(Task task) {
    if (closed_) {
        return {};
    }
    // Ended routines are dropped only when the list is full: of 8 with 6 ended, 2 stay and no
    // memory is allocated; 8 live ones make room for 16.
    if (routines_.size() == routines_.capacity()) {
        std::erase_if(routines_, HasEnded);
        routines_.reserve(routines_.size() * 2);
    }
    const std::weak_ptr<Routine> routine = routines_.emplace_back(std::make_shared<Routine>(std::move(task)));
    Routine::Wake(routine);
    return RunningTask(routine);
}

RunningTask TaskScope::Start(std::function<Task()> body) {
    return Start(RunBody(std::move(body)));
}

RunningTask TaskScope::After(double seconds, std::function<void()> action) {
    return Start(RunAfter(seconds, std::move(action)));
}

void TaskScope::StopAll() {
    // The list is emptied first, because stopping runs destructors that may use this scope.
    for (const auto& routine : std::exchange(routines_, {})) {
        routine->Stop();
    }
}

void TaskScope::Close() {
    closed_ = true;
    StopAll();
}

bool TaskScope::IsIdle() const {
    return std::all_of(routines_.begin(), routines_.end(), HasEnded);
}

Task WaitUntil(std::function<bool()> condition) {
    while (!condition()) {
        co_await NextFrame();
    }
}

}  // namespace qv
