#pragma once

#include <coroutine>
#include <memory>
#include <optional>

#include "engine/tasks/task.h"

namespace qv {

/// A started task, together with the tasks that it is awaiting. Only awaitables need this class.
class Routine : public std::enable_shared_from_this<Routine> {
public:
    explicit Routine(Task task);

    /// Notes that the running routine goes on at `waiting`. Pass the result to `Wake`, once.
    static std::weak_ptr<Routine> Suspend(std::coroutine_handle<> waiting);
    /// Runs a routine to its next wait, unless it was stopped.
    static void Wake(const std::weak_ptr<Routine>& routine);

    void Stop();
    bool IsRunning() const { return !stopped_; }

private:
    void Run();

    std::optional<Task> task_;
    std::coroutine_handle<> resumeAt_;
    bool executing_ = false;
    bool stopped_ = false;
};

}  // namespace qv
