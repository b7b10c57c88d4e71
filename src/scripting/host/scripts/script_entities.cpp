/*
 * Ties a script entity to the editor's saves and to the run order. Once loaded in the editor, it
 * listens for the requests to enter its source in the script assets and announces itself so that
 * its file gets written. Moves wake it or put it to sleep according to
 * LuaScriptManager::IsRunTime, and waking runs it through DoLuaFile.
 */
#include "scripting/host/scripts/script_entities.h"

#include "core/runtime/app_service.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "scripting/host/lua/state.h"
#include "scripting/host/scripts/script_assets.h"
#include "scripting/host/scripts/script_manager.h"

namespace qv {

void QVBaseLuaScript::OnEntityDeserializered() {
    QVEntity::OnEntityDeserializered();
    if (!CoreFunction::IsStudioAppType()) return;
    AddEventRegist(EventTypeSaveScriptToAsset, [this] { SaveScriptToAsset(); });
    AddEventRegist(EventTypeSaveScriptToAssetForTE, [this] { SaveScriptToAssetForTE(); });
    QVEventService::SendOut(SERVER_OWNER, EventTypeSaveLuaScript, *this);
    // A script that came without an id gets one now, from the source it was loaded with.
    if (LuaScript.AssetId().empty()) SaveScriptToAsset();
}

void QVBaseLuaScript::OnNameChange() {
    // A name set while loading is not announced, since OnEntityDeserializered announces the script
    // afterwards.
    if (IsDeserialized) QVEventService::SendOut(SERVER_OWNER, EventTypeLuaScriptChangeName, *this);
}

void QVBaseLuaScript::Awake() {
    QVEntity::Awake();
    try {
        LuaScriptManager::Instance().DoLuaFile(*this);
    } catch (const lua::ScriptException&) {
        // It has been logged, and the move that woke the script must still finish and reach the clients.
    }
}

void QVBaseLuaScript::Asleep() {
    // DoLuaFile skips a script whose flag is set, so clearing it lets the next waking run the
    // source again.
    LuaScript.IsRun = false;
    if (!IsDestroyed()) {
        LuaCmdService::CallLuaEvent(owner, LuaCmdService::OnlyEventType, QVEventType::lua_EVENT_CLEAR_LUASCRIPTLUAEVENT,
                                    GetGuid());
    }
    IsActive = false;
}

bool QVBaseLuaScript::CheckAwake(FrameWorkType, FrameWorkType) {
    // IsRunTime is false for module scripts, so a move does not wake them.
    return LuaScriptManager::Instance().IsRunTime(*this);
}

bool QVBaseLuaScript::CheckAsleep(FrameWorkType, FrameWorkType) {
    return !LuaScriptManager::Instance().IsRunTime(*this);
}

void QVBaseLuaScript::SaveScriptToAsset() {
    // Needed even when the id stays the same: a save empties the table first, and the file then
    // holds what the scripts enter again.
    LuaScript.AssetId.Set(ScriptAssets::SaveLuaScriptToAsset(LuaScript.LuaCode().Text()));
}

void QVBaseLuaScript::SaveScriptToAssetForTE() {
    // If the team's file differs from the source, the new id makes SetAssetId replace the source
    // with the file's text.
    LuaScript.AssetId.Set(ScriptAssets::SaveLuaScriptToAssetForTE(*this));
}

}  // namespace qv
