#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qv {

class Routine;

namespace detail {

struct TaskPromiseBase {
    /// Hands control back to the task that awaited this one, if any.
    struct ReturnToCaller : std::suspend_always {
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> finished) noexcept {
            return finished.promise().caller;
        }
    };

    std::suspend_always initial_suspend() noexcept { return {}; }
    ReturnToCaller final_suspend() noexcept { return {}; }
    void unhandled_exception() { exception = std::current_exception(); }

    std::coroutine_handle<> caller = std::noop_coroutine();
    std::exception_ptr exception;
};

template <class T>
struct TaskPromise : TaskPromiseBase {
    void return_value(T value) { result = std::move(value); }
    T TakeResult() { return std::move(*result); }
    std::optional<T> result;
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
    void return_void() {}
    void TakeResult() {}
};

}  // namespace detail

/// A coroutine that yields a `T`. It does nothing until another task awaits it or a `TaskScope` starts it.
///
/// Take parameters by value, and keep nothing but handles across a wait: references do not outlive the frame.
template <class T>
class [[nodiscard]] TaskOf {
public:
    struct promise_type : detail::TaskPromise<T> {
        TaskOf get_return_object() { return TaskOf(std::coroutine_handle<promise_type>::from_promise(*this)); }
    };

    TaskOf(TaskOf&& other) noexcept : coroutine_(std::exchange(other.coroutine_, nullptr)) {}
    ~TaskOf() {
        if (coroutine_) {
            coroutine_.destroy();
        }
    }

    bool await_ready() const { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) {
        coroutine_.promise().caller = caller;
        return coroutine_;
    }
    T await_resume() {
        if (coroutine_.promise().exception) {
            std::rethrow_exception(coroutine_.promise().exception);
        }
        return coroutine_.promise().TakeResult();
    }

private:
    friend class Routine;

    explicit TaskOf(std::coroutine_handle<promise_type> coroutine) : coroutine_(coroutine) {}

    std::coroutine_handle<promise_type> coroutine_;
};

using Task = TaskOf<void>;

/// Refers to a started task without keeping it alive.
class RunningTask {
public:
    RunningTask() = default;
    explicit RunningTask(std::weak_ptr<Routine> routine) : routine_(std::move(routine)) {}

    /// False once the task has finished, failed or been stopped.
    bool IsRunning() const;
    /// Unwinds the task where it waits. A task that stops itself goes on to its next wait.
    void Stop();

private:
    std::weak_ptr<Routine> routine_;
};

/// Owns running tasks and stops them when it dies. Main thread only.
class TaskScope {
public:
    TaskScope() = default;
    TaskScope(const TaskScope&) = delete;
    TaskScope& operator=(const TaskScope&) = delete;
    ~TaskScope() { StopAll(); }

    /// Runs `task` up to its first wait before returning. An exception that leaves it is logged.
    RunningTask Start(Task task);
    /// Starts a coroutine lambda and keeps its captures alive while it runs. Pass the lambda; do not call it.
    RunningTask Start(std::function<Task()> body);
    /// Calls `action` once, after `seconds` of game time.
    RunningTask After(double seconds, std::function<void()> action);

    void StopAll();
    /// Stops every task and refuses those started later.
    void Close();
    bool IsIdle() const;

private:
    std::vector<std::shared_ptr<Routine>> routines_;
    bool closed_ = false;
};

/// What a task can `co_await` to be resumed by the frame loop. Made by the functions below.
struct [[nodiscard]] Wait {
    enum class Kind { NextFrame, EndOfFrame, FixedStep, GameSeconds, RealSeconds };

    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> waiting) const;
    void await_resume() const {}

    Kind kind;
    double seconds = 0;
};

/// Resumes in the next frame, after the behaviours' `Update`.
inline Wait NextFrame() {
    return {Wait::Kind::NextFrame};
}

/// Resumes after this frame is drawn, with or without a screen; asked for at that point, after the next.
inline Wait EndOfFrame() {
    return {Wait::Kind::EndOfFrame};
}

/// Resumes at the end of the next fixed step.
inline Wait NextFixedStep() {
    return {Wait::Kind::FixedStep};
}

/// Resumes in the first later frame by which `seconds` of game time have passed.
inline Wait WaitSeconds(double seconds) {
    return {Wait::Kind::GameSeconds, seconds};
}

/// Like `WaitSeconds`, whatever the time scale.
inline Wait WaitRealSeconds(double seconds) {
    return {Wait::Kind::RealSeconds, seconds};
}

/// Tests `condition` now and then once a frame, until it holds.
Task WaitUntil(std::function<bool()> condition);

}  // namespace qv
