/*
 * Tears a running game down and hands locally saved data on for upload. The teardown brackets its
 * steps between SessionLifecycle's BeginLeaving and FinishLeaving, and holds IsDestroyAlling true
 * while they run: entities go first, then local UI, queued player messages, the Lua scripts and
 * the app controller's tasks. The store functions work apart from that, on the saved file of one
 * map.
 */
#include "app/shell/teardown.h"

#include "app/session/session_lifecycle.h"
#include "app/shell/util.h"
#include "app/ui_kit/panels/load_local_ui_service.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "engine/base/decode_error.h"
#include "engine/base/text.h"
#include "engine/scene/behaviour.h"
#include "engine/tasks/guarded_call.h"
#include "net/room/output_msg_service.h"
#include "net/room/output_msg_system.h"
#include "net/web/store_local.h"
#include "scripting/host/scripts/script_manager.h"

namespace qv::CoreFunction {

void DestoryGameAllEntity(int32_t /*owner*/) {
    const auto step = [](auto action) { GuardedCall("the teardown of a game", action); };
    SessionLifecycle& lifecycle = SessionLifecycle::Get();
    // The worlds that are leaving are noted before anything is destroyed, because FinishLeaving
    // needs the same list at the end.
    const std::vector<int32_t> leftWorlds = lifecycle.BeginLeaving();
    IsDestroyAlling = true;
    // The registries of cameras, assemblies, input and the like follow ObjectHooks::worldsCleared.
    step(QVEntityManager::ClearAllQVEntity);
    step(LoadLocalUIService::DestroyLocalUI);
    step([] { OutputMsgService::Instance().RemovePlayerMsgData(kEveryPlayer); });
    step([] { LuaScriptManager::Instance().Reset(); });
    // The cast gives null when there is no controller and also when it is no Behaviour; neither
    // has tasks to stop.
    if (auto* controller = dynamic_cast<Behaviour*>(QVAppService::sharedInstance().AppController)) {
        controller->Tasks().StopAll();
    }
    IsDestroyAlling = false;
    lifecycle.FinishLeaving(leftWorlds);
}

bool IsExistStoreLocalFile(const std::string& mapGuid) {
    return StoreLocal::IsExistMapGuidFile(mapGuid);
}

void ReadStoreLocalUpLoad(const std::string& mapGuid) {
    const auto saved = StoreLocal::GetStoreLocalInfo(mapGuid);
    // This check comes before the GUID is parsed, so a GUID that is no number throws only when
    // both signature and data exist. The rank parameter is not checked and is passed on as it is.
    if (!saved || !saved->storeLocalSign || !saved->storeLocalData) return;
    const std::optional<int64_t> mapId = ParseNumber<int64_t>(mapGuid);
    if (!mapId) throw DecodeError("the map's GUID is no number");
    Util::CallMethod({"Network", "ReqSaveGameData"},
                     {AppConst().UserId, AppConst().Token, *mapId, saved->storeLocalSign, saved->storeLocalData,
                      saved->storeLocalRankParam});
}

}  // namespace qv::CoreFunction
