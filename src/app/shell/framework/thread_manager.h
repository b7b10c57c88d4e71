#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/framework/base.h"

namespace qv {

/// One step of the start-up's file work. `Key` names the facade message that reports it: "UpdateExtract" copies
/// the file `evParams[0]` to `evParams[1]`, "UpdateDownload" fetches the address `evParams[0]` into the file
/// `evParams[1]`, and any other key does no work and reports `evParams[0]`.
struct ThreadEvent {
    std::string Key;
    std::vector<std::string> evParams;
};

/// What a finished step reports: the message name and its text (the file that was written, or the text given).
struct NotiData {
    std::string evName;
    std::string evParam;
};

/// Copies and downloads the start-up's files on a worker thread of its own, one step after another in the order
/// added, so that the frames go on meanwhile. Each finished step calls its callback and then sends the facade
/// message named by its key with its text, both on the main thread in a later frame: the application's Lua and the
/// facade's views live there. A step that fails is logged and reports nothing.
class ThreadManager final : public Manager {
public:
    using Callback = std::function<void(const NotiData&)>;

    ThreadManager();
    ~ThreadManager() override;

    /// Queues the step; the worker starts with the first one.
    void AddEvent(ThreadEvent event, Callback callback);

private:
    struct Queued {
        ThreadEvent event;
        Callback callback;
    };
    struct Shared;

    void Work(std::stop_token stop);

    std::shared_ptr<Shared> shared_;
    std::mutex lock_;
    std::condition_variable_any wake_;
    std::deque<Queued> queue_;
    std::jthread worker_;
};

/// The facade's manager under "ObjectPoolManager". It keeps nothing of its own: the pools of scene objects belong to
/// the objects' factory.
class ObjectPoolManager final : public Manager {};

}  // namespace qv
