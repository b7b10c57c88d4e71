/*
 * Carries a player's saved data from where it arrives to the scripts that use it, with
 * ClientNetworkService's singleton as the store in between. SetLocalPlayerEnterGameData has to run
 * before SetStudioJoinBattleRoomStoreData, which sends whatever the store then holds.
 * StudioCreatePlayer does not touch that store.
 */
#include "app/shell/stored_game_data.h"

#include <array>

#include "core/object_model/guid_helper.h"
#include "core/object_model/owner.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/app_service.h"
#include "net/room/player_mgr.h"
#include "net/web/data_store.h"
#include "online/sync/client/client_network_service.h"
#include "scripting/host/states/lua_calls.h"
#include "scripting/host/states/run_service.h"

namespace qv::CoreFunction {

void SetLocalPlayerEnterGameData(std::string account, std::string data, uint64_t rankParam, std::string sign) {
    ClientNetworkService& room = ClientNetworkService::Singleton();
    // Kept beside `matchInfo`, not in it, and not part of the event sent to the scripts.
    room.sign = std::move(sign);
    room.matchInfo.account = std::move(account);
    room.matchInfo.data = std::move(data);
    room.matchInfo.RankParam = rankParam;
}

void SetStudioJoinBattleRoomStoreData() {
    // In the editor nothing is sent to Lua from here; the dispatched event is all that happens.
    if (IsStudioAppType()) return AppEventDispatcher::instance().Dispatch(AppEventID::SetStudioJoinBattleRoomStoreData);
    const ClientNetworkService::MatchInfo& player = ClientNetworkService::Singleton().matchInfo;
    // The values follow the event's name in a fixed order: account, data, RankParam.
    LuaService::SendLuaEventFunction(
        QVLuaRunService::LuaRunData().Lua.get(),
        std::array{ScriptValue("Lua_Event_JoinBattleRoomStoreData"), ScriptValue(player.account),
                   ScriptValue(player.data), ScriptValue(player.RankParam)});
}

// Both resets come before AddPlayer, or the new player would be cleared too. UserId, NickName and
// Icon are read from `AppConst()` now, so they have to be set beforehand.
int32_t StudioCreatePlayer() {
    PlayerMgr::Reset();
    DataStore::Singleton().Reset();
    const int32_t guid = GuidHelper::CreateGuid();
    PlayerMgr::AddPlayer({.Account = AppConst().UserId,
                          .PlayerUid = 1,
                          .EntityGuid = guid,
                          .NickName = AppConst().NickName,
                          .Icon = AppConst().Icon});
    return guid;
}

}  // namespace qv::CoreFunction
