/*
 * Fills `CoreFunction` with the application's own helpers, in two groups that differ in who may
 * call them. Mode checks, sky, line and ping helpers go to `Audience::All`; map loading,
 * downloads, stored player data and process settings go to `Audience::Application`. Plain
 * functions are bound by address, and lambdas stand where a singleton must be fetched, an overload
 * chosen or a result converted. `DownloadForLua` is the one asynchronous path: it returns at once
 * and hands over its bytes later through a callback.
 */
#include "app/session/scene_service.h"
#include "app/shell/bindings/bindings.h"
#include "app/shell/loading_tips.h"
#include "app/shell/stored_game_data.h"
#include "app/shell/teardown.h"
#include "app/tools/scene_view/grid_gizmo.h"
#include "characters/avatar/commands/move_commands.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/app_service.h"
#include "core/runtime/layer_define.h"
#include "core/runtime/tables/config_mgr.h"
#include "net/room/network_utility.h"
#include "net/web/data_store.h"
#include "net/web/download_data.h"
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

/// Fetches for the application's modules; a callback whose state has closed does nothing.
void DownloadForLua(std::string url, std::function<void(std::string)> callback) {
    // Created on the first download and shared by every later one, whichever Lua state asked for
    // it.
    static auto* downloads = new TaskScope;  // Never destroyed: a download may still wait as the program ends.
    // The download can finish long after this function has returned, so the URL and the callback
    // are moved into the task. Capturing either by reference would leave it dangling.
    downloads->Start(DowdloadData(std::move(url), [callback = std::move(callback)](const Bytes& bytes) {
        // Building the text from a pair of iterators keeps zero bytes: 65, 0, 66 arrives as a text
        // of length 3, where a conversion from a C string would stop after the first byte. The
        // test matters because calling an empty `std::function` throws.
        if (callback) callback(std::string(bytes.begin(), bytes.end()));
    }));
}

// What is added here is offered to map scripts as well as to the application's modules, so
// anything that switches the mode of the process or touches its files belongs in
// `BindForApplication` instead.
void BindForEverybody(lua::Binder& binder) {
    // `IsDestroyAlling`, `OriginInput` and `GridSize` are bound by address, so a script meets the
    // native variable itself and not a value copied at binding time. `CONST_RAYCAST_LAYER` has a
    // getter and no setter. `GetPing` fetches its singleton inside the lambda, at the call, so
    // binding does not touch the network service.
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
        .Variable("IsDestroyAlling", &IsDestroyAlling)
        .StaticProperty("CONST_RAYCAST_LAYER", [] { return CONST_RAYCAST_LAYER; })  // A mask for scripts to read.
        .Variable("OriginInput", &OriginInput)
        .Variable("GridSize", &GridSize)
        .Function("GetPing", [] { return ClientNetworkService::Singleton().PingDelayTime(); })
        .Function("SetSkyBoxColor", &SetSkyBoxColor)
        .Function("SetSkyBoxExposure", &SetSkyBoxExposure)
        .Function("SetIntensityMultiplier", &SetIntensityMultiplier)
        .Function("SetLine", &SetLine)
        .Function("HideLine", &HideLine)
        .Function("SetHealthImageVisable", [](bool visible) {
            // The flag is only announced as an event; showing or hiding the image is left to
            // whoever listens for it.
            AppEventDispatcher::instance().Dispatch(AppEventID::SetHealthImageVisable, visible);
        });
}

// These change the mode of the process, or reach its files and its user.
void BindForApplication(lua::Binder& binder) {
    // Some script names differ from the native ones, so search by the quoted name: `DowdloadData`
    // leads to `DownloadForLua`, and `DelStoreLocalPlayer` to `StoreLocal::DeleteStoreLocalInfo`.
    // `ShowGird` is registered three times, and each lambda pins one native overload. The
    // argument's type therefore carries meaning: the number 0 is a gap, while `false` is a
    // visibility.
    binder.Table("CoreFunction", lua::Audience::Application)
        .Function("SetAppLocalMode", &SetAppLocalMode)
        .Function("SetAppDebugMode", &SetAppDebugMode)
        .Function("LoadMap", &LoadMap)
        .Function("LoadRemoteScene", &LoadRemoteScene)
        .Function("ServerLoadRemoteScene", &ServerLoadRemoteScene)
        .Function("DowdloadData", &DownloadForLua, "url, callback: calls back with the bytes as a text")
        .Function(
            "ShowGird", [](float size, int gap) { ShowGird(size, gap); }, "size, gap: hidden for a gap of 0")
        .Function(
            "ShowGird", [](int gap) { ShowGird(gap); }, "gap")
        .Function(
            "ShowGird", [](bool visible) { ShowGird(visible); }, "visible")
        .Function("DestoryGameAllEntity", &DestoryGameAllEntity)
        .Function("IsExistStoreLocalFile", &IsExistStoreLocalFile)
        .Function("DelStoreLocalPlayer", &StoreLocal::DeleteStoreLocalInfo)
        .Function("ReadStoreLocalUpLoad", &ReadStoreLocalUpLoad)
        .Function("SetLocalPlayerEnterGameData", &SetLocalPlayerEnterGameData)
        .Function("SetStudioJoinBattleRoomStoreData", &SetStudioJoinBattleRoomStoreData)
        .Function("StudioCreatePlayer", &StudioCreatePlayer, "the GUID for the avatar of the editor's one player")
        .Function("SetLocalPlayerEnterGame",
                  [](const std::string& account, const std::string& data, uint64_t rank) {
                      // Nothing goes back to the script here, unlike the add, update, remove and
                      // rank update calls below, which return a number.
                      DataStore::Singleton().OnPlayerEnterGame(account, data, rank);
                  })
        .Function("AddPlayerStoreData",
                  [](const std::string& player, const std::string& key, const std::string& value,
                     const std::string& eventName) {
                      // The cast turns the store's result into a plain 32-bit integer, which a
                      // script can compare with numbers. The update and remove calls do the same,
                      // so their results read alike. Of these calls, only this one carries an
                      // event name.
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
