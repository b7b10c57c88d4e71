#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "engine/tasks/future.h"

namespace qv {

namespace detail {

/// Runs `work` on a worker thread, then `finish` on the main thread, where both are also destroyed.
void QueueBackgroundJob(std::function<void()> work, std::function<void()> finish);

}  // namespace detail

/// Runs `work` on a worker thread and completes the future at the start of a later frame.
///
/// The work runs to its end even if nobody waits any more, so it must own what it touches: no nodes, no handles.
template <class Work>
auto RunInBackground(Work work) {
    using Returned = std::invoke_result_t<Work&>;
    using Result = std::conditional_t<std::is_void_v<Returned>, std::monostate, Returned>;
    struct Job {
        Work work;
        std::optional<Result> result;
        std::exception_ptr exception;
    };

    const auto job = std::make_shared<Job>(Job{std::move(work), std::nullopt, nullptr});
    const Future<Result> future;
    detail::QueueBackgroundJob(
        [job] {
            try {
                if constexpr (std::is_void_v<Returned>) {
                    job->work();
                    job->result.emplace();
                } else {
                    job->result.emplace(job->work());
                }
            } catch (...) {
                job->exception = std::current_exception();
            }
        },
        [job, future] { job->result ? future.Resolve(std::move(*job->result)) : future.Fail(job->exception); });
    return future;
}

/// Blocks until the workers are idle. Their results are delivered by the next frame.
void WaitForBackgroundWork();

}  // namespace qv
