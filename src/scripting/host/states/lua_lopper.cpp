#include "scripting/host/states/lua_lopper.h"

#include <fmt/format.h>

#include "scripting/host/lua/ref.h"

namespace qv {
namespace {

/// The function that fires a beat.
lua::Ref FindBeat(lua::State& state, std::string_view table, std::string_view function) {
    if (!lua::Ref::Global(state, table)) state.Fail(fmt::format("Lua table {} not exists", table));
    return lua::Ref::Global(state, function);
}

}  // namespace

struct LuaLopper::Beats {
    lua::Ref update;
    lua::Ref lateUpdate;
    lua::Ref fixedUpdate;
};

void LuaLopper::Init(lua::State& state) {
    beats_ = std::make_shared<Beats>(Beats{FindBeat(state, "UpdateBeat", "Update"),
                                           FindBeat(state, "LateUpdateBeat", "LateUpdate"),
                                           FindBeat(state, "FixedUpdateBeat", "FixedUpdate")});
}

// Each beat holds on to the functions, since a script may end the game from inside it.

void LuaLopper::LoopUpdate(float deltaTime, float unscaledDeltaTime) const {
    if (const auto beats = beats_) beats->update.Call(deltaTime, unscaledDeltaTime);
}

void LuaLopper::LoopFixedUpdate(float fixedDeltaTime) const {
    if (const auto beats = beats_) beats->fixedUpdate.Call(fixedDeltaTime);
}

void LuaLopper::LoopLateUpdate() const {
    if (const auto beats = beats_) beats->lateUpdate.Call();
}

}  // namespace qv
