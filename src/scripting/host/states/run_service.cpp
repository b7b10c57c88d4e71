#include "scripting/host/states/run_service.h"

#include "engine/scene/destruction.h"

namespace qv {

QVLuaRunService& QVLuaRunService::LuaRunData() {
    static auto& slot = *new QVLuaRunService;  // Never freed: finalisers must not run while the process exits.
    return slot;
}

QVLuaRunService& QVLuaRunService::LocalLuaRunData() {
    static auto& slot = *new QVLuaRunService;
    return slot;
}

void QVLuaRunService::Reset() {
    LuaLoopr.Destroy();
    CloseWhenIdle(std::move(Lua));
}

void CloseWhenIdle(std::unique_ptr<lua::State> state) {
    if (state && state->IsRunning()) FreeAtEndOfFrame(std::move(state));
}

}  // namespace qv
