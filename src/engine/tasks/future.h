#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "engine/tasks/guarded_call.h"
#include "engine/tasks/routine.h"

namespace qv {

/// A result that arrives later. Poll it, give it a callback or `co_await` it; copies share the result.
/// Main thread only.
template <class T = std::monostate>
class Future {
public:
    bool IsDone() const { return state_->value || state_->exception; }

    /// The result, once done. Throws what the work threw.
    T& Value() const {
        if (state_->exception) {
            std::rethrow_exception(state_->exception);
        }
        return state_->value.value();
    }

    /// Calls `callback` with the result, at once if it is there. If the work threw, that is logged instead.
    void Then(std::function<void(T&)> callback) const {
        WhenDone([callback = std::move(callback)](const Future& done) { callback(done.Value()); });
    }

    /// For the producer: stores the result and resumes whoever waits. Only the first outcome counts.
    void Resolve(T value = {}) const {
        if (!IsDone()) {
            state_->value.emplace(std::move(value));
            Notify();
        }
    }

    /// For the producer: makes `Value` and `co_await` throw.
    void Fail(std::exception_ptr exception) const {
        if (!IsDone()) {
            state_->exception = std::move(exception);
            Notify();
        }
    }

    bool await_ready() const { return IsDone(); }
    void await_suspend(std::coroutine_handle<> waiting) const {
        WhenDone([routine = Routine::Suspend(waiting)](const Future&) { Routine::Wake(routine); });
    }
    /// Copies the result, or moves it out if it cannot be copied.
    T await_resume() const {
        if constexpr (std::copy_constructible<T>) {
            return Value();
        } else {
            return std::move(Value());
        }
    }

private:
    using Continuation = std::function<void(const Future&)>;

    struct State {
        std::optional<T> value;
        std::exception_ptr exception;
        std::vector<Continuation> continuations;
    };

    void WhenDone(Continuation continuation) const {
        state_->continuations.push_back(std::move(continuation));
        if (IsDone()) {
            Notify();
        }
    }

    void Notify() const {
        const Future self = *this;  // A continuation may destroy the future that it was called through.
        for (const Continuation& continuation : std::exchange(state_->continuations, {})) {
            GuardedCall("a completion", [&] { continuation(self); });
        }
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace qv
