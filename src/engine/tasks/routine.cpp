/*
 * Drives a started task from wait to wait. `Wake` resumes it through `Run`, which sets `current`
 * so that an awaitable can store the next resume point with `Suspend`.
 */
#include "engine/tasks/routine.h"

#include "engine/tasks/guarded_call.h"

namespace qv {
namespace {

Routine* current = nullptr;

}  // namespace

Routine::Routine(Task task) : task_(std::move(task)), resumeAt_(task_->coroutine_) {}

std::weak_ptr<Routine> Routine::Suspend(std::coroutine_handle<> waiting) {
    current->resumeAt_ = waiting;
    return current->weak_from_this();
}

void Routine::Wake(const std::weak_ptr<Routine>& routine) {
    if (const auto alive = routine.lock(); alive && alive->IsRunning()) {
        alive->Run();
    }
}

void Routine::Stop() {
    // A coroutine must not be destroyed while it executes, so `Run` does it after the next
    // suspension.
    if (!std::exchange(stopped_, true) && !executing_) {
        task_.reset();
    }
}

void Routine::Run() {
    // Runs nest when a task starts or wakes another, so the outer one is restored afterwards.
    Routine* const outer = std::exchange(current, this);
    executing_ = true;
    resumeAt_.resume();
    executing_ = false;
    current = outer;

    if (task_->coroutine_.done()) {
        stopped_ = true;
        if (const auto& exception = task_->coroutine_.promise().exception) {
            ReportException("a task", exception);
        }
    }
    if (stopped_) {
        task_.reset();
    }
}

}  // namespace qv
