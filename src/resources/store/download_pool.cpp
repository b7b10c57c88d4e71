/*
 * Fetches queued server files one after another in a single coroutine, `Run`, which `AddTaskInfo`
 * starts when none is running. Each file is downloaded, checked for length, written to its cache
 * path and registered with the locator before the callbacks hear of it. The task stays at the
 * front of the queue during its download, so that a second request for the file can still join it.
 */
#include "resources/store/download_pool.h"

#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "engine/tasks/background.h"
#include "resources/store/asset_locator.h"
#include "resources/store/game_resource_manager.h"
#include "resources/store/per_run.h"

namespace qv {
namespace {

constexpr std::chrono::seconds kResponseTimeOut{6};
constexpr std::chrono::seconds kReadTimeOut{10};

/// Waits for the end of a transfer, and brings it about if the server falls silent.
Task AwaitOrTimeOut(HttpTransfer transfer) {
    using std::chrono::steady_clock;
    // The server has six seconds to send its first bytes, and each further arrival allows ten more
    // from that moment: bytes at second 5 move the deadline to second 15.
    auto deadline = steady_clock::now() + kResponseTimeOut;
    for (uint64_t received = 0; !transfer.IsDone(); co_await NextFrame()) {
        if (const uint64_t now = transfer.DownloadedBytes(); now != std::exchange(received, now)) {
            deadline = steady_clock::now() + kReadTimeOut;
        } else if (steady_clock::now() > deadline) {
            // The loop goes on until the aborted transfer is done, because the caller then reads
            // its `Value()`.
            transfer.Abort();
        }
    }
}

// A body of 900 bytes declared as 1000 is refused, and so is one without a declared length.
bool HasDeclaredLength(const HttpResponse& response) {
    const auto declared = ParseNumber<size_t>(response.Header("Content-Length").value_or(""));
    return !response.body.empty() && declared == response.body.size();
}

}  // namespace

ABResDownLoadResourcePool& ABResDownLoadResourcePool::Instance() {
    return PerRun<ABResDownLoadResourcePool>();
}

void ABResDownLoadResourcePool::AddTaskInfo(ResDownLoadTaskInfo task) {
    if (isStopped_) return;
    if (const auto same = std::ranges::find(queue_, task.id, &ResDownLoadTaskInfo::id); same != queue_.end()) {
        // Only the callbacks are taken over; the asset name and URL of the earlier task stay.
        std::ranges::move(task.onFinishList, std::back_inserter(same->onFinishList));
        return;
    }
    queue_.push_back(std::move(task));
    if (!runner_.IsRunning()) runner_ = tasks_.Start(Run());
}

void ABResDownLoadResourcePool::DisposeData() {
    isStopped_ = true;
    // The routine must stop before the queue is cleared, since it takes `queue_.front()` after its
    // download.
    tasks_.StopAll();
    queue_.clear();
    if (transfer_) transfer_->Abort();
}

void ABResDownLoadResourcePool::DropQueued() {
    // The running task is the first, which its routine still holds.
    queue_.erase(runner_.IsRunning() && !queue_.empty() ? std::next(queue_.begin()) : queue_.begin(), queue_.end());
}

Task ABResDownLoadResourcePool::Run() {
    // Opening the cache deletes the files that its index does not name, so that must come before any is written.
    GameResourceManager::Instance();
    while (!queue_.empty()) {
        const auto error = co_await Download(queue_.front().url, GetAnimPath(queue_.front().id));
        // Taken out before the callbacks run, so that a callback asking for the same file queues a
        // new task and does not extend the list being walked. The loop then picks that task up.
        ResDownLoadTaskInfo task = std::move(queue_.front());
        queue_.pop_front();

        task.ifSuccess = !error;
        if (error) {
            LogService::LogWarning("{0} {1}", task.id, *error);
        } else {
            // `transfer_` keeps the response until the next download replaces it, so the body can
            // be moved out here.
            task.bytes = std::move(transfer_->Value().body);
            GameResourceManager::Instance().Locator().CacheServerFile(task.id, task.assetName);
        }
        for (const ResDownLoadTaskInfo::Callback& callback : task.onFinishList) {
            if (callback) GuardedCall("a download's callback", [&] { callback(task); });
        }
    }
}

TaskOf<std::optional<std::string>> ABResDownLoadResourcePool::Download(std::string url, std::string savePath) {
    HttpRequest request = HttpRequest::Get(std::move(url));
    request.headers.emplace_back("Connection", "close");
    transfer_ = SendHttp(std::move(request));
    co_await AwaitOrTimeOut(*transfer_);

    const HttpResponse& response = transfer_->Value();
    if (!response.IsOk()) co_return response.error;
    if (!HasDeclaredLength(response)) co_return "下载文件长度不对报错!!" + savePath;
    // The background write gets its own copy of the body, as `Run` still needs the one in
    // `transfer_`.
    if (!co_await RunInBackground([savePath, body = response.body] { return WriteFileAtomically(savePath, body); })) {
        co_return "cannot write " + savePath;
    }
    co_return std::nullopt;
}

}  // namespace qv
