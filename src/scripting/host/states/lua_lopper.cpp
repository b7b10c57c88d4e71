#include "scripting/host/states/lua_lopper.h"

#include <fmt/format.h>

#include <utility>

#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/ref.h"
#include "scripting/host/profiler/script_profile.h"

namespace qv {
namespace {

/// The function that fires a beat.
lua::Ref FindBeat(lua::State& state, std::string_view table, std::string_view function) {
    if (!lua::Ref::Global(state, table)) state.Fail(fmt::format("Lua table {} not exists", table));
    return lua::Ref::Global(state, function);
}

/// The states whose framework last said that something waits for the fixed beat, and for the late one, counted over
/// every looper that still holds its beats.
int waitingForFixed = 0;
int waitingForLate = 0;

}  // namespace

/// What the beats and the state's framework share.
struct LuaLopper::Shared {
    /// Whether anything in the state waits for each beat, as the framework last said.
    bool update = true;
    bool fixed = true;
    bool late = true;
    /// The profiler's switch as the last update beat found it, which is when the framework reads it.
    bool profiling = false;
    /// The game time of the state's tasks: the sum of the frames' times, in the order and the precision in which the
    /// framework would add them.
    double now = 0;
    /// Counted in the process's waits while its beats exist; the state may outlive them and still say what it wants.
    bool counted = false;

    void Count(int sign) const {
        waitingForFixed += fixed ? sign : 0;
        waitingForLate += late ? sign : 0;
    }
};

struct LuaLopper::Beats {
    Beats(lua::Ref updateBeat, lua::Ref lateBeat, lua::Ref fixedBeat, std::shared_ptr<Shared> state)
        : update(std::move(updateBeat)),
          lateUpdate(std::move(lateBeat)),
          fixedUpdate(std::move(fixedBeat)),
          shared(std::move(state)) {
        shared->counted = true;
        shared->Count(1);
    }
    Beats(const Beats&) = delete;
    Beats& operator=(const Beats&) = delete;
    ~Beats() {
        if (std::exchange(shared->counted, false)) shared->Count(-1);
    }

    lua::Ref update;
    lua::Ref lateUpdate;
    lua::Ref fixedUpdate;
    std::shared_ptr<Shared> shared;
};

void LuaLopper::Init(lua::State& state) {
    // Entering the state costs more than an empty beat's own work, so the framework says when nothing waits.
    auto shared = std::make_shared<Shared>();
    lua::Binder(state)
        .Table("__host", lua::Audience::All)
        .Function("WantBeats",
                  [shared](bool update, bool fixed, bool late) {
                      if (shared->counted) shared->Count(-1);
                      shared->update = update;
                      shared->fixed = fixed;
                      shared->late = late;
                      if (shared->counted) shared->Count(1);
                  })
        .Function("Now", [shared] { return shared->now; });
    lua::Ref update = FindBeat(state, "UpdateBeat", "Update");
    lua::Ref late = FindBeat(state, "LateUpdateBeat", "LateUpdate");
    lua::Ref fixed = FindBeat(state, "FixedUpdateBeat", "FixedUpdate");
    beats_ = std::make_shared<Beats>(std::move(update), std::move(late), std::move(fixed), shared);
}

bool LuaLopper::AnyWaitsForFixed() {
    return waitingForFixed > 0;
}

bool LuaLopper::AnyWaitsForLate() {
    return waitingForLate > 0;
}

// A beat that runs holds on to the functions, since a script may end the game from inside it; one that is left out
// only looks.

void LuaLopper::LoopUpdate(float deltaTime, float unscaledDeltaTime) const {
    const Beats* beats = beats_.get();
    if (!beats) return;
    Shared& shared = *beats->shared;
    shared.now += deltaTime;
    // The beat also hands the tasks the profiler's switch, so a change of it is a reason to run.
    const bool profiling = LuaProfilerHelper::Instance().profilerOpen;
    if (!shared.update && profiling == shared.profiling) return;
    shared.profiling = profiling;
    const auto held = beats_;
    held->update.Call(deltaTime, unscaledDeltaTime);
}

void LuaLopper::LoopFixedUpdate(float fixedDeltaTime) const {
    if (const Beats* beats = beats_.get(); !beats || !beats->shared->fixed) return;
    const auto held = beats_;
    held->fixedUpdate.Call(fixedDeltaTime);
}

void LuaLopper::LoopLateUpdate() const {
    if (const Beats* beats = beats_.get(); !beats || !beats->shared->late) return;
    const auto held = beats_;
    held->lateUpdate.Call();
}

}  // namespace qv
