#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/http_client.h"
#include "engine/tasks/task.h"

namespace qv {

/// One server file for the download pool to fetch.
struct ResDownLoadTaskInfo {
    using Callback = std::function<void(const ResDownLoadTaskInfo&)>;

    std::string id;         ///< The server name.
    std::string assetName;  ///< The asset id that it was asked for as.
    std::string url;
    std::vector<Callback> onFinishList;

    bool ifSuccess = false;
    Bytes bytes;
};

/// Fills the disk cache with the editor's official resources: one file at a time, one attempt each, and apart from the
/// loader's own queue. Transfers and writes run on other threads; call it, and be called back, on the main thread.
class ABResDownLoadResourcePool {
public:
    static ABResDownLoadResourcePool& Instance();

    ~ABResDownLoadResourcePool() { DisposeData(); }

    /// A task for a file that is waiting or running only adds its callbacks to that one.
    void AddTaskInfo(ResDownLoadTaskInfo task);
    /// Stops the pool for good, and tells nobody.
    void DisposeData();
    /// Drops the tasks that wait, and tells nobody; the one running ends as it would, and later tasks still run.
    void DropQueued();

private:
    Task Run();
    /// Fetches the first task's file into the cache. Gives the reason if it fails.
    TaskOf<std::optional<std::string>> Download(std::string url, std::string savePath);

    /// The first is running.
    std::deque<ResDownLoadTaskInfo> queue_;
    std::optional<HttpTransfer> transfer_;
    RunningTask runner_;
    TaskScope tasks_;
    bool isStopped_ = false;
};

}  // namespace qv
