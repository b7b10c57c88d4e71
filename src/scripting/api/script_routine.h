#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tasks/task.h"

namespace qv {

class ScriptApi;

/// A routine that the program gives a script: a list of steps with a wait for the end of the frame between each two.
/// The script steps it itself with `MoveNext`, or hands it to the engine's task runner with `StartRoutine`, which
/// runs the first step at once. Copies share their position. Main thread only.
class ScriptRoutine {
public:
    using Step = std::function<void()>;

    explicit ScriptRoutine(std::vector<Step> steps);
    /// A routine whose one step starts a task; it is done once that task has ended.
    static ScriptRoutine Awaiting(std::function<RunningTask()> start);

    /// Runs the next step; true while one is left, or the task that a step started runs, after a wait.
    bool MoveNext();
    /// Whether every step has run and the task that one started has ended.
    bool IsDone() const;

private:
    struct Progress {
        std::vector<Step> steps;
        size_t next = 0;
        RunningTask started;
    };
    std::shared_ptr<Progress> progress_;
};

/// Hands the routine to the engine's task runner, which steps it once a frame, at the frame's end, until it is done.
/// A reset of the game's frame loop stops it.
void StartRoutine(ScriptRoutine routine);

/// The class "ScriptRoutine" and `ScriptApiHelper.StartRoutine`.
void BindScriptRoutines(ScriptApi& api);

}  // namespace qv
