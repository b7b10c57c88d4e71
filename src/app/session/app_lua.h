#pragma once

#include <algorithm>
#include <span>
#include <string_view>

namespace qv {

namespace lua {
class State;
}  // namespace lua

/// A function of the application's Lua modules that the program calls by name.
struct AppLuaEntry {
    std::string_view module;
    std::string_view function;
};

/// Every function of the application's Lua modules (content/lua: Game, Network, Lobby, the panels' controllers) that
/// the program calls by a name of its own. They are checked against the modules once those have loaded, so that a
/// function renamed on one side stops the start, naming it, rather than failing quietly at its first call. The shell
/// calls them with Util::CallMethod and the session, the interface kit and the dressing room with CallApplicationLua,
/// both of which take an AppLuaFunction; the characters' folders, below, name theirs through the avatar's hook, and
/// those are listed too.
inline constexpr AppLuaEntry kAppLuaEntries[] = {
    {"Game", "OnInitOK"},
    {"Game", "StartInitStudio"},
    {"Game", "Login"},
    {"Game", "AutoLogin"},
    {"Game", "LoginStudio"},
    {"Game", "TestLogin"},
    {"Game", "SortUserLoginData"},
    {"Game", "OpenLobby"},
    {"Game", "SetDownLoadResProcess"},
    {"Game", "SetLoadMapResProcess"},
    {"Game", "SetTips"},
    {"Game", "SignIn"},
    {"Game", "EnterMap"},
    {"Game", "CloseSearch"},
    {"Lobby", "Open"},
    {"Lobby", "Update"},
    {"Lobby", "OpenSearch"},
    {"Lobby", "LogOut"},
    {"Network", "OnSocket"},
    {"Network", "CallBackFunc"},
    {"Network", "ReqSaveGameData"},
    {"Network", "SendGameTimeToServer"},
    {"Network", "ServerKickPlayer"},
    {"Network", "OnRoomLost"},
    {"Network", "Unload"},
    {"HeroData", "SavePlatUserData"},
    {"panelManager", "closePanel"},
    {"BrokenlinePanelCtrl", "Close"},
    {"LoginPanelCtrl", "PlatLoginSucceed"},
    {"LoginPanelCtrl", "forAndroidFun"},
    {"PopupwindowPanelCtrl", "ShowMessage"},
    {"ReduceHealthPanelCtrl", "Show"},
    {"ReduceHealthPanelCtrl", "Hide"},
    {"ReduceHealthPanelCtrl", "Close"},
    {"LoadingPanelCtrl", "Show"},
    {"LoadingPanelCtrl", "Close"},
    {"LoadingPanelCtrl", "BtnClosePanel"},
    {"LoadingPanelCtrl", "SetMapName"},
    {"LoadingPanelCtrl", "SetCloseBtnVisible"},
    {"LoadingPanelCtrl", "RefBigImage"},
    {"LoadingPanelCtrl", "ActiveProgress"},
    {"FrameworkCtrl", "Close"},
    {"FrameworkCtrl", "changeScreen"},
    {"FrameworkCtrl", "ChangeScreenDirection"},
    {"FrameworkCtrl", "gainGameRoomInfo"},
    {"FrameworkCtrl", "StartGame"},
    {"FrameworkCtrl", "QueryResourceInitOk"},
    {"FrameworkCtrl", "logOutforPlat"},
    {"FrameworkCtrl", "ResponseRoomInfo"},
    {"FrameworkShopCtrl", "PlatLoginSucceed"},
    {"FrameworkShopCtrl", "SyncUserMoney"},
    {"FrameworkShopCtrl", "EnterChangeCloth"},
    {"FrameworkShopCtrl", "ReturnChangeClothPage"},
    {"FrameworkShopCtrl", "receiveSelfHeadImage"},
    {"FrameworkShopCtrl", "OpenShopCar"},
    {"FrameworkShopCtrl", "CloseShopCar"},
    {"FrameworkShopUtil", "changeHumanDefaultState"},
    {"FrameworkWearClothesCtrl", "activeDownContentClick"},
    {"WriteShopMessagesCtrl", "AppBack"},
    {"WriteShopMessagesCtrl", "OpenDisplayPage"},
    {"MarketExchangePanelCtrl", "ShowMessage"},
};

/// Whether the table lists that function.
constexpr bool IsAppLuaEntry(std::string_view module, std::string_view function) {
    return std::ranges::any_of(
        kAppLuaEntries, [&](const AppLuaEntry& entry) { return entry.module == module && entry.function == function; });
}

/// One entry of the table, named where it is called: `AppLuaFunction{"Game", "Login"}` does not compile unless the
/// table lists it.
class AppLuaFunction {
public:
    consteval AppLuaFunction(std::string_view module, std::string_view function) : entry_{module, function} {
        // Not a constant expression, and so an error of the compiler, for a function that the table lacks.
        if (!IsAppLuaEntry(module, function)) throw "kAppLuaEntries lists no such function";
    }

    const AppLuaEntry& Entry() const { return entry_; }

private:
    AppLuaEntry entry_;
};

/// Throws std::runtime_error, naming each one, when the state's modules lack a function of the table.
void CheckAppLuaEntries(lua::State& state, std::span<const AppLuaEntry> entries = kAppLuaEntries);

}  // namespace qv
