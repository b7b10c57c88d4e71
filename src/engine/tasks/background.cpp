/*
 * Runs queued jobs on a few threads and hands the second half of each to the main thread. `Add`
 * queues under the mutex and signals; a worker pops a job, runs its work unlocked, posts its
 * finish and only then counts it as done. A wait for idle thus ends with the finishes posted,
 * though perhaps not yet run.
 */
#include "engine/tasks/background.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/tasks/main_thread.h"

namespace qv {
namespace {

constexpr unsigned kMinWorkers = 2;
constexpr unsigned kMaxWorkers = 4;

struct Job {
    std::function<void()> work;
    std::function<void()> finish;
};

/// Starts its threads as the load asks for them.
class WorkerPool {
public:
    static WorkerPool& Instance() {
        static WorkerPool pool;
        return pool;
    }

    void Add(Job job) {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        ++unfinished_;
        // Queued and running jobs count alike: with two workers and a third unfinished job, a
        // third worker starts if the limit allows.
        if (workers_.size() < std::min(unfinished_, workerLimit_)) {
            workers_.emplace_back([this](std::stop_token stop) { Serve(stop); });
        }
        jobAdded_.notify_one();
    }

    void WaitUntilIdle() {
        std::unique_lock lock(mutex_);
        jobFinished_.wait(lock, [this] { return unfinished_ == 0; });
    }

private:
    void Serve(const std::stop_token& stop) {
        std::unique_lock lock(mutex_);
        while (jobAdded_.wait(lock, stop, [this] { return !jobs_.empty(); }) && !stop.stop_requested()) {
            Job job = std::exchange(jobs_.front(), {});
            jobs_.pop_front();
            lock.unlock();
            job.work();
            // The action takes the whole job along, so the captures of `work` are not destroyed on
            // this thread.
            PostToMainThread([job = std::exchange(job, {})] { job.finish(); });
            lock.lock();
            --unfinished_;
            jobFinished_.notify_all();
        }
    }

    // An unknown core count is reported as 0, which becomes 2; 16 becomes 4.
    const size_t workerLimit_ = std::clamp(std::thread::hardware_concurrency(), kMinWorkers, kMaxWorkers);
    std::mutex mutex_;
    std::condition_variable_any jobAdded_;
    std::condition_variable jobFinished_;
    std::deque<Job> jobs_;
    size_t unfinished_ = 0;
    std::vector<std::jthread> workers_;  // Last, so that they are joined before the rest is destroyed.
};

}  // namespace

void detail::QueueBackgroundJob(std::function<void()> work, std::function<void()> finish) {
    WorkerPool::Instance().Add({std::move(work), std::move(finish)});
}

void WaitForBackgroundWork() {
    WorkerPool::Instance().WaitUntilIdle();
}

}  // namespace qv
