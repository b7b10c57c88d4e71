#include "scripting/host/states/watchdog.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <lua.hpp>

#include "core/object_model/map_budget.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/tasks/clock.h"
#include "scripting/host/lua/state.h"
#include "scripting/host/states/script_place.h"

namespace qv {
namespace {

constexpr std::chrono::seconds kCheckInterval{1};

std::atomic<bool> isNewTimeout = false;
std::atomic<bool> isEndRequested = false;
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets it");

/// Map code runs in coroutines only. The framework's own code on the main thread is spared, so that it can report the
/// error and close the step.
bool IsFramework(lua_State* L, lua_Debug* where) {
    if (L != lua::State::From(L).MainThread() || !lua_getinfo(L, "S", where)) return false;
    return where->source[0] == '@' || where->source[0] == '=';
}

void TimeoutBreak(lua_State* L, lua_Debug* where) {
    if (IsFramework(L, where)) return;
    // Every repetition names the place at which the script was caught.
    static std::string location;
    if (isNewTimeout.exchange(false)) {
        luaL_where(L, 0);
        location = lua_tostring(L, -1);
    }
    lua_pushfstring(L, "%s__script_timeout__", location.c_str());
    lua_error(L);
}

std::atomic<size_t> quittingQueueCount = 0;
std::atomic<bool> isQuitting = false;

[[noreturn]] void Quit(std::string_view place) {
    LogService::LogError("Script Time out and will quit. And quene count is {0}{1}", quittingQueueCount.load(),
                         place.empty() ? std::string() : fmt::format(", in {}", place));
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

/// On a room server the stuck script is caught once, to say where it was, and the process ends there.
void TimeoutQuit(lua_State* L, lua_Debug* where) {
    if (IsFramework(L, where)) return;
    const std::optional<ScriptPlace> place = AuthorsPlace(L, where);
    Quit(place ? place->ToString() : std::string());
}

}  // namespace

int64_t LuaScriptRunningWatcher::GetTime() {
    return std::llround(Clock::RealTime() * 1000);
}

LuaScriptRunningWatcher& LuaScriptRunningWatcher::Instance() {
    static auto& watcher = *new LuaScriptRunningWatcher;  // Never freed: its thread may outlive main.
    return watcher;
}

void LuaScriptRunningWatcher::PushStep(lua::State& state) {
    MapBudget::EnterScript();
    const std::lock_guard hold(lock_);
    timeStart_ = GetTime();
    exitsOnTimeout_ = CoreFunction::IsServerAppType();
    steps_.push_back(&state);
}

void LuaScriptRunningWatcher::PopStep(lua::State& state) {
    MapBudget::LeaveScript();
    const std::lock_guard hold(lock_);
    // The step that timed out has been dropped already.
    if (state.ClearInterrupt() || steps_.empty()) return;
    steps_.pop_back();
    timeStart_ = GetTime();
}

void LuaScriptRunningWatcher::Forget(const lua::State& state) {
    const std::lock_guard hold(lock_);
    for (auto left = std::erase(steps_, &state); left > 0; --left) MapBudget::LeaveScript();
}

void LuaScriptRunningWatcher::RequestEnd() {
    isEndRequested = true;
}

void LuaScriptRunningWatcher::Start() {
    if (IsListening()) return;
    stopping_ = false;
    thread_ = std::thread([this] { Listen(); });
}

void LuaScriptRunningWatcher::Stop() {
    isEndRequested = false;
    isQuitting = false;
    MapBudget::LeaveAllScripts();
    if (!IsListening()) return;
    {
        const std::lock_guard hold(lock_);
        steps_.clear();
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void LuaScriptRunningWatcher::Listen() {
    LogService::Log("Start script time out listening");
    for (;;) {
        CheckScriptTimeOut();
        std::unique_lock hold(lock_);
        if (wake_.wait_for(hold, kCheckInterval, [this] { return stopping_; })) return;
    }
}

void LuaScriptRunningWatcher::CheckScriptTimeOut() {
    const std::lock_guard hold(lock_);
    // A script stuck in the program's own code never reaches the hook that names its place.
    if (isQuitting) Quit({});
    const bool ending = isEndRequested;
    if (steps_.empty() || GetTime() - timeStart_ <= (ending ? kEndingLimitMilliseconds : kLimitMilliseconds)) return;

    LogService::Log(ending ? "The program is to end: stopping the script that runs"
                           : "Invoke time out try to set lua error!");
    lua::State& stuck = *steps_.back();
    steps_.pop_back();
    timeStart_ = GetTime();
    if (exitsOnTimeout_ && !ending) {
        quittingQueueCount = steps_.size();
        isQuitting = true;
        stuck.Interrupt(&TimeoutQuit);
        return;
    }
    isNewTimeout = true;
    stuck.Interrupt(&TimeoutBreak);
}

}  // namespace qv
