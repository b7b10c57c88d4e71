#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace qv {

namespace lua {
class State;
}  // namespace lua

/// Keeps a script from holding the process. The framework marks where each entry into map code begins and ends, and a
/// thread looks once a second. When a step stays open for too long, a room server exits; anywhere else the script
/// gets the error "__script_timeout__", again and again, until control has left map code. Once the process has been
/// asked to end, a step that has gone a second without a mark gets that error at the next look, so that a stuck script
/// cannot keep it running; a script that is merely running when the request comes is let finish its step.
class LuaScriptRunningWatcher {
public:
    /// Counted from the latest mark of either kind.
    static constexpr int64_t kLimitMilliseconds = 20000;
    /// The same, once the process is to end.
    static constexpr int64_t kEndingLimitMilliseconds = 1000;

    static LuaScriptRunningWatcher& Instance();

    void PushStep(lua::State& state);
    void PopStep(lua::State& state);
    /// Drops the steps of a state that is about to close.
    void Forget(const lua::State& state);

    /// Says that the process is to end. Safe in a signal handler.
    static void RequestEnd();

    void TryStartScritpListen(bool listen) { listen ? Start() : Stop(); }
    void Start();
    /// Also forgets the open steps and a request to end.
    void Stop();
    bool IsListening() const { return thread_.joinable(); }

    /// One look, from any thread.
    void CheckScriptTimeOut();

    /// The clock of the marks, in whole milliseconds of the engine's real time.
    static int64_t GetTime();

private:
    void Listen();

    std::mutex lock_;
    std::condition_variable wake_;
    std::thread thread_;
    bool stopping_ = false;
    bool exitsOnTimeout_ = false;
    int64_t timeStart_ = 0;
    /// The state of each open step, the innermost last.
    std::vector<lua::State*> steps_;
};

}  // namespace qv
