/*
 * Steps a ScriptRoutine either from Lua, through `MoveNext`, or from a coroutine on a shared task
 * runner. Both ways advance the same Progress, so a routine that a script has partly stepped goes
 * on from there when it is handed to StartRoutine.
 */
#include "scripting/api/script_routine.h"

#include <stdexcept>

#include "engine/scene/frame_loop.h"
#include "engine/tasks/task.h"
#include "scripting/api/script_api.h"

namespace qv {
namespace {

// Made on first use, together with the subscription that empties it on a frame loop reset; both
// then last as long as the program.
TaskScope& Runner() {
    static TaskScope runner;
    static const Subscription onReset = FrameLoop::Resetting().Connect([] { runner.StopAll(); });
    return runner;
}

// Taken by value, so the coroutine frame owns its copy across waits; a reference would dangle once
// StartRoutine returned.
Task Run(ScriptRoutine routine) {
    while (routine.MoveNext()) co_await EndOfFrame();
}

}  // namespace

ScriptRoutine::ScriptRoutine(std::vector<Step> steps) : progress_(std::make_shared<Progress>()) {
    progress_->steps = std::move(steps);
}

ScriptRoutine ScriptRoutine::Awaiting(std::function<RunningTask()> start) {
    ScriptRoutine routine({});
    // The progress owns the step, so the step never outlives what it writes to.
    Progress* progress = routine.progress_.get();
    // A raw pointer, because a shared one held by a step inside the progress would keep the
    // progress alive for good.
    progress->steps.emplace_back([progress, start = std::move(start)] { progress->started = start(); });
    return routine;
}

bool ScriptRoutine::MoveNext() {
    if (IsDone()) return false;
    if (progress_->next < progress_->steps.size()) {
        // The step is taken first: one that throws has still run, and is not run again.
        const Step step = progress_->steps[progress_->next++];
        // An empty function still uses up its turn; calling it would throw std::bad_function_call.
        if (step) step();
    }
    return !IsDone();
}

// With an awaiting routine, `next` is 1 of 1 after the first MoveNext, yet this stays false until
// the started task ends.
bool ScriptRoutine::IsDone() const {
    return progress_->next >= progress_->steps.size() && !progress_->started.IsRunning();
}

void StartRoutine(ScriptRoutine routine) {
    Runner().Start(Run(std::move(routine)));
}

void BindScriptRoutines(ScriptApi& api) {
    api.GetBinder()
        .Class<ScriptRoutine>("ScriptRoutine", lua::Audience::Maps)
        .Method("MoveNext", &ScriptRoutine::MoveNext)
        .Method("Reset", [](ScriptRoutine&) { throw std::logic_error("Specified method is not supported."); })
        .Property("IsDone", [](const ScriptRoutine& routine) { return routine.IsDone(); });
    api.Helper().Function("StartRoutine", &StartRoutine,
                          "routine: hands a routine that a function gave to the task runner, which steps it at the "
                          "end of each frame until it is done");
}

}  // namespace qv
