#include "scripting/host/states/run_service.h"

#include "engine/scene/destruction.h"
#include "scripting/host/states/watchdog.h"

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
    if (!state) return;
    const auto close = [](lua::State* idle) {
        LuaScriptRunningWatcher::Instance().Forget(*idle);
        delete idle;
    };
    const std::shared_ptr<lua::State> closing(state.release(), close);
    if (closing->IsRunning()) FreeAtEndOfFrame(closing);
}

}  // namespace qv
