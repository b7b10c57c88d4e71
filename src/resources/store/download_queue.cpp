/*
 * Moves download tasks through three lists, one step in each frame. Tasks wait by priority, take a
 * free running slot, and then either finish or go through `failed_` back to waiting. `Step` fills
 * the slots first, then advances the running tasks, and reports results last. Callbacks and signal
 * listeners may change the lists meanwhile, so tasks are shared pointers and a cancelled one is
 * recognised by its state.
 */
#include "resources/store/download_queue.h"

#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/io/http_client.h"
#include "engine/scene/frame_loop.h"
#include "resources/store/asset_hooks.h"
#include "resources/store/asset_locator.h"

namespace qv {
namespace {

// A task sends its request in its second step and is first polled in its third. Complete and Error
// end it, Failure leads to another attempt, and Remove marks a cancelled task, which both passes
// skip.
enum class TaskStatus { WaitBegan, ProcessHead, ProcessGet, Failure, Complete, Remove, Error };

/// No answer at all, not found, and server error.
constexpr int kFinalStatuses[] = {0, 404, 500};
/// Once a frame has reported this many files, a failed task ends its reports.
constexpr int kBusyFrameReports = 5;

}  // namespace

struct DownloadQueue::TaskInfo {
    void DropRequest() {
        if (request) request->Abort();
        request.reset();
    }

    void Report(const Bytes* body) const {
        GuardedCall("a download's callback", [&] { onDownload(body); });
    }

    FileInfoDetail file;
    PriorityEnum priority;
    Callback onDownload;
    TaskStatus state = TaskStatus::WaitBegan;
    int retryNum = 0;
    float secondsRunning = 0;
    std::optional<HttpTransfer> request;
};

DownloadQueue::DownloadQueue(AssetLocator& locator) : locator_(locator) {}

DownloadQueue::~DownloadQueue() {
    ClearAllTask();
}

void DownloadQueue::AddDownTask(const FileInfoDetail& file, PriorityEnum priority, Callback onDownload) {
    if (QVAppService::sharedInstance().IsHttpServerAppType()) return;
    InsertTask(std::make_shared<TaskInfo>(TaskInfo{file, priority, std::move(onDownload)}));
}

void DownloadQueue::InsertTask(TaskPtr task) {
    // The lowest priority value is served first. A value outside the range lands in the last
    // queue.
    const size_t rank = std::min(static_cast<size_t>(task->priority), waiting_.size() - 1);
    waiting_[rank].push_back(std::move(task));
    // The queue steps in the frames that it has a task in, from the first late update that is still to come.
    if (!eachFrame_.IsConnected()) eachFrame_ = FrameLoop::On(Phase::LateUpdate).Connect([this] { Step(); });
}

bool DownloadQueue::IsIdle() const {
    return running_.empty() && failed_.empty() &&
           std::ranges::all_of(waiting_, [](const std::deque<TaskPtr>& tasks) { return tasks.empty(); });
}

void DownloadQueue::ClearAllTask() {
    // A pass may still hold these tasks in its copy, so each one is marked before its request
    // goes.
    for (const TaskPtr& task : std::exchange(running_, {})) {
        task->state = TaskStatus::Remove;
        task->DropRequest();
    }
    failed_.clear();
    waiting_ = {};
    eachFrame_.Disconnect();
}

// Callbacks may add and cancel tasks, so both passes walk a copy of the list.
void DownloadQueue::Step() {
    CheckRetryTask();
    for (const TaskPtr& task : std::vector(running_)) Advance(*task);
    ClearComplteTask();
    // Checked last, because callbacks in this step may have added tasks.
    if (IsIdle()) eachFrame_.Disconnect();
}

// With 13 tasks running, one waiting in the first queue and four in the second, the two free slots
// take one from each.
void DownloadQueue::CheckRetryTask() {
    for (std::deque<TaskPtr>& tasks : waiting_) {
        for (; !tasks.empty() && running_.size() < DownloadTaskMax; tasks.pop_front())
            running_.push_back(tasks.front());
    }
    // One failed task returns per frame, behind the others of its priority. As the slots are
    // already filled, it starts in a later step at the earliest.
    if (!failed_.empty()) {
        InsertTask(failed_.front());
        failed_.pop_front();
    }
}

void DownloadQueue::Advance(TaskInfo& task) {
    if (task.state == TaskStatus::WaitBegan) {
        task.state = TaskStatus::ProcessHead;
    } else if (task.state == TaskStatus::ProcessHead) {
        task.request = SendHttp(HttpRequest::Get(task.file.DetailFilePath));
        // Each attempt gets the full time limit anew.
        task.secondsRunning = 0;
        task.state = TaskStatus::ProcessGet;
    } else if (task.state == TaskStatus::ProcessGet) {
        task.secondsRunning += Clock::DeltaTime();
        Poll(task);
    }
}

void DownloadQueue::Poll(TaskInfo& task) {
    const FileInfoDetail& file = task.file;
    if (!task.request->IsDone()) {
        if (task.secondsRunning <= kTimeOut) return;
        task.state = TaskStatus::Failure;
        LogService::LogError("request Timeout {0} response code {1}", file.DetailFilePath, 0);
        return AssetHooks::Get().assetSettled.EmitGuarded(file.DetailId);
    }

    const HttpResponse& response = task.request->Value();
    if (response.IsOk() && !response.body.empty()) {
        locator_.CacheServerFile(file.DetailId, file.DetailAssetId, response.body, file.DetailAssetType);
        // Set before the signal: a listener that calls `ClearAllTask` then leaves the task at
        // Remove. Set afterwards, Complete would have `ClearComplteTask` read the body of a
        // dropped request.
        task.state = TaskStatus::Complete;
        AssetHooks::Get().assetSettled.EmitGuarded(file.DetailId);
    } else if (response.IsOk() || std::ranges::count(kFinalStatuses, response.status) > 0) {
        task.state = TaskStatus::Error;
        LogService::LogError("request {0} response code {1}", file.DetailFilePath, response.status);
    } else {
        task.state = TaskStatus::Failure;
        LogService::LogError("request Failure {0} response code {1}", file.DetailFilePath, response.status);
    }
}

void DownloadQueue::ClearComplteTask() {
    int reported = 0;
    for (const TaskPtr& task : std::vector(running_)) {
        if (task->state == TaskStatus::Complete || task->state == TaskStatus::Error) {
            // Taken off the list before the report, so that a callback calling `ClearAllTask` does
            // not drop the request whose body it is being given.
            std::erase(running_, task);
            task->Report(task->state == TaskStatus::Complete ? &task->request->Value().body : nullptr);
            ++reported;
        } else if (task->state == TaskStatus::Failure) {
            PrepareRetry(task);
            // After five reports, a failed task ends the pass. Those behind it keep their state
            // and are dealt with in the next frame.
            if (reported >= kBusyFrameReports) return;
        }
    }
}

void DownloadQueue::PrepareRetry(const TaskPtr& task) {
    task->state = TaskStatus::WaitBegan;
    // A timed-out transfer is still going on, so it is aborted before the next attempt.
    task->DropRequest();
    std::erase(running_, task);
    // Listed before the report, so that a callback that clears the queue removes this task too.
    failed_.push_back(task);
    // Attempts 1 to 9 fail silently; the 10th, the 20th and so on report null, and the task stays
    // listed for another try.
    if (++task->retryNum % kFailuresPerReport == 0) {
        task->Report(nullptr);
        LogService::LogError("Download {0} fail num at {1}", task->file.DetailFilePath, task->retryNum);
    }
}

}  // namespace qv
