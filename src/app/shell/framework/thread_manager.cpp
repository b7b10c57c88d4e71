/*
 * Runs queued events one at a time on a worker thread and reports each result on the main thread.
 * AddEvent fills the queue and starts the worker on first use; Work takes events in order, copies
 * or downloads a file for the two known keys, and posts the outcome. The posted action runs the
 * callback and then sends the event's key as a facade message. Stopping the worker also ends its
 * wait for a download.
 */
#include "app/shell/framework/thread_manager.h"

#include <filesystem>
#include <system_error>

#include "app/shell/app_facade.h"
#include "core/runtime/log_service.h"
#include "engine/io/http_client.h"
#include "engine/tasks/main_thread.h"

namespace qv {

namespace fs = std::filesystem;

/// What the worker shares with the main thread's actions that it posts.
struct ThreadManager::Shared {
    // Empty once the manager is destroyed, which is how an action that runs late finds out.
    Handle<ThreadManager> owner;
};

namespace {

const char* const kUpdateExtract = "UpdateExtract";
const char* const kUpdateDownload = "UpdateDownload";

/// The answer of one download, which the main thread fetches for the waiting worker.
struct PendingDownload {
    std::mutex lock;
    // The plain condition variable cannot wait with a stop token; this one can.
    std::condition_variable_any done;
    bool finished = false;
    bool ok = false;
    std::string error;
};

bool PrepareFolder(const fs::path& file, std::string& error) {
    std::error_code failed;
    // A bare file name has no folder to make, and a folder that exists already is no error.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), failed);
    if (failed) error = failed.message();
    return !failed;
}

bool Extract(const std::vector<std::string>& params, std::string& error) {
    // The source comes first and the destination second; an existing destination is overwritten.
    if (params.size() < 2) {
        error = "a copy needs its source and its destination";
        return false;
    }
    const fs::path destination = params[1];
    if (!PrepareFolder(destination, error)) return false;
    std::error_code failed;
    fs::copy_file(params[0], destination, fs::copy_options::overwrite_existing, failed);
    if (failed) error = failed.message();
    return !failed;
}

bool Download(const std::vector<std::string>& params, std::stop_token stop, std::string& error) {
    if (params.size() < 2) {
        error = "a download needs its address and its destination";
        return false;
    }
    const fs::path destination = params[1];
    if (!PrepareFolder(destination, error)) return false;
    // Shared with the response handler, which may still write its answer after a stopped worker
    // has left this function.
    auto pending = std::make_shared<PendingDownload>();
    // Transfers start and end on the main thread; the worker waits for this one's end.
    PostToMainThread([pending, url = params[0], destination] {
        HttpRequest request = HttpRequest::Get(url);
        request.bodyFile = destination;
        SendHttp(std::move(request)).Then([pending](HttpResponse& response) {
            const std::scoped_lock hold(pending->lock);
            pending->ok = response.complete && !response.IsHttpError();
            // Filled in on success as well, but read only on failure. A 404 without a transport
            // error gives "status 404".
            pending->error = !response.error.empty() ? response.error : "status " + std::to_string(response.status);
            pending->finished = true;
            pending->done.notify_all();
        });
    });
    std::unique_lock hold(pending->lock);
    // False only when a stop was requested before the answer came. Without the token, a main
    // thread that joins the worker would wait for a response that it has to deliver itself.
    if (!pending->done.wait(hold, stop, [&] { return pending->finished; })) {
        error = "the manager was closed";
        return false;
    }
    if (!pending->ok) error = pending->error;
    return pending->ok;
}

}  // namespace

ThreadManager::ThreadManager() : shared_(std::make_shared<Shared>()) {
    shared_->owner = Handle<ThreadManager>(this);
}

// The worker uses the queue, its lock and the manager itself, so it has to end before the members
// go.
ThreadManager::~ThreadManager() {
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
    }
}

void ThreadManager::AddEvent(ThreadEvent event, Callback callback) {
    {
        const std::scoped_lock hold(lock_);
        queue_.push_back({std::move(event), std::move(callback)});
    }
    // The worker starts with the first event. worker_ is touched outside the lock, so calls to
    // AddEvent must not overlap.
    if (!worker_.joinable()) worker_ = std::jthread([this](std::stop_token stop) { Work(stop); });
    wake_.notify_one();
}

void ThreadManager::Work(std::stop_token stop) {
    while (true) {
        Queued step;
        {
            std::unique_lock hold(lock_);
            // Gives up only when a stop finds the queue empty. With events still queued one more
            // step is taken, and the check after it ends the loop.
            if (!wake_.wait(hold, stop, [&] { return !queue_.empty(); })) return;
            step = std::move(queue_.front());
            queue_.pop_front();
        }
        // The lock is released by now, so events can be added during a long copy or download.
        const ThreadEvent& event = step.event;
        const std::vector<std::string>& params = event.evParams;
        std::string error;
        bool ok = true;
        // The message carries the first parameter by default. A finished copy or download carries
        // the destination's file name instead: "a/b/c.txt" becomes "c.txt". Other keys need no
        // work here and go straight to the main thread.
        NotiData data{event.Key, params.empty() ? std::string() : params[0]};
        if (event.Key == kUpdateExtract) {
            ok = Extract(params, error);
            if (ok) data.evParam = fs::path(params[1]).filename().string();
        } else if (event.Key == kUpdateDownload) {
            ok = Download(params, stop, error);
            if (ok) data.evParam = fs::path(params[1]).filename().string();
        }
        if (stop.stop_requested()) return;
        // Captures the shared record and not this, because the action may run after the manager is
        // gone.
        PostToMainThread([shared = shared_, data = std::move(data), callback = std::move(step.callback), ok,
                          error = std::move(error)] {
            ThreadManager* manager = shared->owner.Get();
            if (!manager) return;
            if (!ok) {
                LogService::LogError("ThreadManager: the step {} failed: {}", data.evName, error);
                // A failed step is only logged, with neither callback nor message; the worker goes
                // on to the next event.
                return;
            }
            if (callback) callback(data);
            manager->facade().SendMessageCommand(data.evName, data.evParam);
        });
    }
}

}  // namespace qv
