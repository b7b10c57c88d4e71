#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/bytes.h"
#include "engine/scene/signal.h"
#include "resources/store/file_info_detail.h"
#include "resources/store/priority.h"

namespace qv {

class AssetLocator;

/// Downloads server files into the disk cache, a limited number at a time and by priority. It steps once in each frame
/// that it has a task in, and the frame loop calls nothing for it while it has none.
class DownloadQueue {
public:
    static constexpr size_t DownloadTaskMax = 15;
    /// Seconds of game time after which an attempt has failed.
    static constexpr float kTimeOut = 120;
    static constexpr int kFailuresPerReport = 10;

    /// Gets the body once it is cached, or null. After "not found", a server error, no answer at all or an empty body
    /// that is the end. Any other failure is tried again without end, and reported after every tenth attempt.
    using Callback = std::function<void(const Bytes* body)>;

    explicit DownloadQueue(AssetLocator& locator);
    ~DownloadQueue();

    /// Requests for one file are not merged. Does nothing in the HTTP-server mode.
    void AddDownTask(const FileInfoDetail& file, PriorityEnum priority, Callback onDownload);
    /// Cancels everything, and tells nobody.
    void ClearAllTask();
    /// No task waits, runs or waits to be tried again.
    bool IsIdle() const;

private:
    struct TaskInfo;
    using TaskPtr = std::shared_ptr<TaskInfo>;

    void Step();
    void InsertTask(TaskPtr task);
    void CheckRetryTask();
    void Advance(TaskInfo& task);
    void Poll(TaskInfo& task);
    void ClearComplteTask();
    void PrepareRetry(const TaskPtr& task);

    AssetLocator& locator_;
    std::array<std::deque<TaskPtr>, static_cast<size_t>(PriorityEnum::Count)> waiting_;
    std::vector<TaskPtr> running_;
    std::deque<TaskPtr> failed_;
    Subscription eachFrame_;
};

}  // namespace qv
