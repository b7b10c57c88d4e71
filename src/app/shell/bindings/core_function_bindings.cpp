#include "app/session/scene_service.h"
#include "app/shell/bindings/bindings.h"
#include "app/shell/loading_tips.h"
#include "app/shell/stored_game_data.h"
#include "app/shell/teardown.h"
#include "app/tools/scene_view/grid_gizmo.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/app_service.h"
#include "core/runtime/layer_define.h"
#include "core/runtime/tables/config_mgr.h"
#include "net/room/network_utility.h"
#include "net/web/data_store.h"
#include "net/web/http_url.h"
#include "net/web/store_local.h"
#include "online/sync/client/client_network_service.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/states/lua_const.h"
#include "world/rendering/path_line.h"
#include "world/rendering/sky_functions.h"

namespace qv {
namespace {

using namespace CoreFunction;

void BindForEverybody(lua::Binder& binder) {
    binder.Table("CoreFunction", lua::Audience::All)
        .Function("IsClientAppType", &IsClientAppType)
        .Function("IsServerAppType", &IsServerAppType)
        .Function("IsStudioAppType", &IsStudioAppType)
        .Function("IsRunPlay", &IsRunPlay)
        .Function("IsStudioRunPlay", &IsStudioRunPlay)
        .Function("IsStudioAndNonRun", &IsStudioAndNonRun)
        .Function("IsStudioPlayingModeRunPlay", &IsStudioPlayingModeRunPlay)
        .Function("IsLocalClientAppType", &IsLocalClientAppType)
        .Function("IsNetWorkClientAppType", &IsNetWorkClientAppType)
        .Function("IsStudioOrLocalClientApp", &IsStudioOrLocalClientApp)
        .Function("IsGameServer", &IsGameServer)
        .Function("IsStudioServer", &IsStudioServer)
        .Function("IsGameSingle", &IsGameSingle)
        .Function("IsStudioClient", &IsStudioClient)
        .StaticProperty("IsDestroyAlling", [] { return IsDestroyAlling; })
        .StaticProperty("CONST_RAYCAST_LAYER", [] { return CONST_RAYCAST_LAYER; })
        .Function("GetPing", [] { return ClientNetworkService::Singleton().PingDelayTime(); })
        .Function("SetSkyBoxColor", &SetSkyBoxColor)
        .Function("SetSkyBoxExposure", &SetSkyBoxExposure)
        .Function("SetIntensityMultiplier", &SetIntensityMultiplier)
        .Function("SetLine", &SetLine)
        .Function("HideLine", &HideLine)
        .Function("SetHealthImageVisable", [](bool visible) {
            AppEventDispatcher::instance().Dispatch(AppEventID::SetHealthImageVisable, visible);
        });
}

// These change the mode of the process, or reach its files and its user.
void BindForApplication(lua::Binder& binder) {
    binder.Table("CoreFunction", lua::Audience::Application)
        .Function("SetAppLocalMode", &SetAppLocalMode)
        .Function("SetAppDebugMode", &SetAppDebugMode)
        .Function("LoadMap", &LoadMap)
        .Function("LoadRemoteScene", &LoadRemoteScene)
        .Function("ShowGird", &ShowGird)
        .Function("DestoryGameAllEntity", &DestoryGameAllEntity)
        .Function("IsExistStoreLocalFile", &IsExistStoreLocalFile)
        .Function("DelStoreLocalPlayer", &StoreLocal::DeleteStoreLocalInfo)
        .Function("ReadStoreLocalUpLoad", &ReadStoreLocalUpLoad)
        .Function("SetLocalPlayerEnterGameData", &SetLocalPlayerEnterGameData)
        .Function("SetStudioJoinBattleRoomStoreData", &SetStudioJoinBattleRoomStoreData)
        .Function("SetLocalPlayerEnterGame",
                  [](const std::string& account, const std::string& data, uint64_t rank) {
                      DataStore::Singleton().OnPlayerEnterGame(account, data, rank);
                  })
        .Function("AddPlayerStoreData",
                  [](const std::string& player, const std::string& key, const std::string& value,
                     const std::string& eventName) {
                      return static_cast<int32_t>(DataStore::Singleton().AddStoreData(player, key, value, eventName));
                  })
        .Function("UpdatePlayerStoreData",
                  [](const std::string& player, const std::string& key, const std::string& value) {
                      return static_cast<int32_t>(DataStore::Singleton().UpdateStoreData(player, key, value));
                  })
        .Function("RemovePlayerStoreData",
                  [](const std::string& player, const std::string& key) {
                      return static_cast<int32_t>(DataStore::Singleton().RemoveStoreData(player, key));
                  })
        .Function("UpdatePlayerRankParam",
                  [](const std::string& player, uint64_t rank) {
                      return static_cast<int32_t>(DataStore::Singleton().UpdateRankParam(player, rank));
                  })
        .Function("GetPlayerRankParam",
                  [](const std::string& player) { return DataStore::Singleton().GetPlayerRankParam(player); })
        .Function("SetSavePlayerDataToDB", &PlayerStore::SendSavePlayerDataToDB)
        .Function("GetAccountByStudio", [] { return AppConst().UserId; })
        .Function("GetNickNameByStudio", [] { return AppConst().NickName; })
        .Function("GetIconByStudio", [] { return AppConst().Icon; })
        .Function("GetOpenLuaSocket", [] { return LuaConst::openLuaSocket; })
        .Function("GetAssetServerInfoUrl", &GetAssetServerInfoUrl)
        .Function("SetIsVerticalScreen", [](bool vertical) { AppConst().IsVerticalScreen = vertical; })
        .Function("SetNetWorkStatus", &NetworkUtility::SetNetWorkStatus)
        .Function("GetLoadingTextureCount", &GetLoadingTextureCount)
        .Function("GetLoadingTips", &GetLoadingTips)
        .Function("GetTabLines", &ConfigMgr::GetTabLines);
}

}  // namespace

void BindCoreFunction(lua::Binder& binder) {
    BindForEverybody(binder);
    BindForApplication(binder);
}

}  // namespace qv
