#pragma once

#include <memory>

namespace qv {

namespace lua {
class State;
}  // namespace lua

/// Delivers the three beats of a frame into one state. A Lua error comes back as a lua::ScriptException. Each beat is
/// left out while the state's framework says, through `__host.WantBeats(update, fixed, late)`, that nothing waits for
/// it. The tasks' time goes on meanwhile: it is kept here, and the framework reads it through `__host.Now()`.
class LuaLopper {
public:
    /// Once for each state, after its framework has loaded. Throws lua::ScriptException when the state lacks one of
    /// its beat tables.
    void Init(lua::State& state);
    /// From then on the beats do nothing.
    void Destroy() { beats_.reset(); }

    void LoopUpdate(float deltaTime, float unscaledDeltaTime) const;
    void LoopFixedUpdate(float fixedDeltaTime) const;
    void LoopLateUpdate() const;

    /// Whether any state of the process may wait for the fixed or the late beat: while none does, a caller of many
    /// loopers need not look at each.
    static bool AnyWaitsForFixed();
    static bool AnyWaitsForLate();

private:
    struct Shared;
    struct Beats;
    std::shared_ptr<const Beats> beats_;
};

}  // namespace qv
