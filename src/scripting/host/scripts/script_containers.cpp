/*
 * Starts a player's scripts on the client when their folder comes under the Players root, then
 * reports that they have started.
 */
#include "scripting/host/scripts/script_containers.h"

#include "core/runtime/app_service.h"
#include "net/web/record_point_to_server.h"
#include "scripting/host/lua/state.h"
#include "scripting/host/script_hooks.h"
#include "scripting/host/scripts/script_manager.h"

namespace qv {

bool QVPlayerScripts::CheckAwake(FrameWorkType oldType, FrameWorkType newType) {
    // A move within the Players root does not wake the folder again.
    return newType == FrameWorkType::Players && oldType != FrameWorkType::Players;
}

void QVPlayerScripts::Awake() {
    QVEntity::Awake();
    if (CoreFunction::IsGameServer() || !GetParent() || IsServerEntity()) return;
    try {
        LuaScriptManager::Instance().DoStarterPlayer(*this);
    } catch (const lua::ScriptException&) {
        // It has been logged, and must not keep the player on the loading screen.
    }
    // Reached after a script error too, so listeners still learn that the start is over.
    RecordPointToServer::Instance().RecordTimedPoint("ea_187");
    ScriptHostHooks::Get().playerScriptsStarted.Emit();
}

}  // namespace qv
