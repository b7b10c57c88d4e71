#include "scripting/host/states/lua_lopper.h"

#include <fmt/format.h>

#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/ref.h"

namespace qv {
namespace {

/// The function that fires a beat.
lua::Ref FindBeat(lua::State& state, std::string_view table, std::string_view function) {
    if (!lua::Ref::Global(state, table)) state.Fail(fmt::format("Lua table {} not exists", table));
    return lua::Ref::Global(state, function);
}

}  // namespace

/// Whether anything in the state waits for the fixed and the late beat, as the framework last said.
struct LuaLopper::Wanted {
    bool fixed = true;
    bool late = true;
};

struct LuaLopper::Beats {
    lua::Ref update;
    lua::Ref lateUpdate;
    lua::Ref fixedUpdate;
    std::shared_ptr<const Wanted> wanted;
};

void LuaLopper::Init(lua::State& state) {
    // Entering the state costs more than an empty beat's own work, so the framework says when nothing waits.
    auto wanted = std::make_shared<Wanted>();
    lua::Binder(state).Table("__host", lua::Audience::All).Function("WantBeats", [wanted](bool fixed, bool late) {
        *wanted = {fixed, late};
    });
    beats_ = std::make_shared<Beats>(Beats{FindBeat(state, "UpdateBeat", "Update"),
                                           FindBeat(state, "LateUpdateBeat", "LateUpdate"),
                                           FindBeat(state, "FixedUpdateBeat", "FixedUpdate"), wanted});
}

// Each beat holds on to the functions, since a script may end the game from inside it.

void LuaLopper::LoopUpdate(float deltaTime, float unscaledDeltaTime) const {
    if (const auto beats = beats_) beats->update.Call(deltaTime, unscaledDeltaTime);
}

void LuaLopper::LoopFixedUpdate(float fixedDeltaTime) const {
    if (const auto beats = beats_; beats && beats->wanted->fixed) beats->fixedUpdate.Call(fixedDeltaTime);
}

void LuaLopper::LoopLateUpdate() const {
    if (const auto beats = beats_; beats && beats->wanted->late) beats->lateUpdate.Call();
}

}  // namespace qv
