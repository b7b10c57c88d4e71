/*
 * Registers the friends, chat and ignore-list interface with the Lua binder: record classes first,
 * then the helper table's variables and functions. The variables are bound to the members of the
 * one FriendsState object, so a script and the native code work on the same values. Most functions
 * go straight to a ScriptApiHelper function; a few small lambdas adapt a signature, drop an
 * argument or accept a call and do nothing. The quoted names are what scripts look up, so their
 * odd spellings belong to the interface and must survive a rename of the C++ members.
 */
#include "net/chat/friends.h"
#include "net/chat/friends_state.h"
#include "net/chat/script_functions/script_functions.h"
#include "scripting/api/script_api.h"

namespace qv {
namespace {

namespace Helper = ScriptApiHelper;

// Describes the record types that the lists and calls below exchange with scripts. Each field is
// bound through a member pointer, so a script reads and writes the record itself by the quoted
// name. The classes are registered with Audience::Maps, whereas the table entries further down
// state no audience at all.
void BindRecords(lua::Binder& binder) {
    binder.Class<FriendListItem>("FriendListItem", lua::Audience::Maps)
        .Field("PlayerUid", &FriendListItem::PlayerUid)
        .Field("IMUserId", &FriendListItem::IMUserId)
        .Field("HeadIcon", &FriendListItem::HeadIcon)
        .Field("PlayerName", &FriendListItem::PlayerName)
        .Field("Gender", &FriendListItem::Gender)
        .Field("PlayerState", &FriendListItem::PlayerState)
        .Field("RoomId", &FriendListItem::RoomId)
        .Field("RoomName", &FriendListItem::RoomName)
        .Field("AddDate", &FriendListItem::AddDate);
    binder.Class<FriendApplyListItem>("FriendApplyListItem", lua::Audience::Maps)
        .Field("PlayerUid", &FriendApplyListItem::PlayerUid)
        .Field("IMUserId", &FriendApplyListItem::IMUserId)
        .Field("HeadIcon", &FriendApplyListItem::HeadIcon)
        .Field("PlayerName", &FriendApplyListItem::PlayerName)
        .Field("Gender", &FriendApplyListItem::Gender)
        .Field("ApplyDate", &FriendApplyListItem::ApplyDate)
        .Field("ApplyNote", &FriendApplyListItem::ApplyNote);
    // The one record here with a New, which returns a value-initialised FriendUserCode. A script
    // can therefore fill one in itself and hand it to AddFriendByUserCode; the other three classes
    // offer no constructor, so their instances have to come from native code.
    binder.Class<FriendUserCode>("FriendUserCode", lua::Audience::Maps)
        .Method("New", [] { return FriendUserCode{}; })
        .Field("OpenId", &FriendUserCode::OpenId)
        .Field("UserCode", &FriendUserCode::UserCode)
        .Field("Nick", &FriendUserCode::Nick)
        .Field("Gender", &FriendUserCode::Gender)
        .Field("HeadIcon", &FriendUserCode::HeadIcon);
    // The field names mix two styles, such as mapId beside InviteTarget, and Lua is
    // case-sensitive, so a script has to use exactly these spellings.
    binder.Class<FriendInviteInfo>("FriendInviteInfo", lua::Audience::Maps)
        .Field("mapId", &FriendInviteInfo::mapId)
        .Field("roomId", &FriendInviteInfo::roomId)
        .Field("owner", &FriendInviteInfo::owner)
        .Field("mapName", &FriendInviteInfo::mapName)
        .Field("mapMd5", &FriendInviteInfo::mapMd5)
        .Field("targetFriend", &FriendInviteInfo::targetFriend)
        .Field("InviteTarget", &FriendInviteInfo::InviteTarget);
}

// Publishes the shared state as variables of the helper table. What is handed over is the address
// of each member, not its current value, so the FriendsState object must stay at the same place
// for as long as scripts can reach the table. A member that is added to the state stays invisible
// to scripts until it gets an entry here.
void BindState(lua::TableBinder helper) {
    // Held by reference on purpose: a copy would be a local, and every address taken from it below
    // would dangle once this function returned.
    FriendsState& s = FriendsState::Get();
    helper.Variable("IMFriendList", &s.IMFriendList)
        .Variable("IMListFriendId", &s.IMListFriendId)
        .Variable("IMFriendListIsReadly", &s.IMFriendListIsReadly)
        .Variable("IMFriendApplyList", &s.IMFriendApplyList)
        .Variable("LastApplyInfo", &s.LastApplyInfo)
        .Variable("IMFriendApplyListIsReadly", &s.IMFriendApplyListIsReadly)
        .Variable("GetFriendStatusList", &s.GetFriendStatusList)
        .Variable("TempChatCheckList", &s.TempChatCheckList)
        .Variable("TempFriendList", &s.TempFriendList)
        .Variable("CheckFriendIsReadly", &s.CheckFriendIsReadly)
        .Variable("CheckFriendPlayerId", &s.CheckFriendPlayerId)
        .Variable("DelFriendIsReadly", &s.DelFriendIsReadly)
        .Variable("DelFriendPlayerId", &s.DelFriendPlayerId)
        .Variable("TipsNeedPlayerId", &s.TipsNeedPlayerId)
        .Variable("IsUserCode", &s.IsUserCode)
        .Variable("IgnoreUserCode", &s.IgnoreUserCode)
        .Variable("PanelIsShow", &s.PanelIsShow)
        .Variable("CtrlPanelIsShow", &s.CtrlPanelIsShow)
        .Variable("PlayerCtrlCheckId", &s.PlayerCtrlCheckId)
        .Variable("PlayerCtrlCheckFriend", &s.PlayerCtrlCheckFriend)
        .Variable("PlayerCtrlUserCode", &s.PlayerCtrlUserCode)
        .Variable("PlayerCtrlResCode", &s.PlayerCtrlResCode)
        .Variable("PlayerCtrlShowName", &s.PlayerCtrlShowName)
        .Variable("PlayerCtrlShowAddFriend", &s.PlayerCtrlShowAddFriend)
        .Variable("PlayerCtrlCanInvFriend", &s.PlayerCtrlCanInvFriend)
        .Variable("SavedAnchordPos", &s.SavedAnchordPos)
        .Variable("SaveOffsetPos", &s.SaveOffsetPos)
        .Variable("GetPlayerInfoByIMId", &s.GetPlayerInfoByIMId)
        .Variable("GetPlayerInfoByTips", &s.GetPlayerInfoByTips)
        .Variable("GetPlayerInfoByIMIdIsReadly", &s.GetPlayerInfoByIMIdIsReadly)
        .Variable("GetPlayerInfoList", &s.GetPlayerInfoList)
        .Variable("InvitedInfo", &s.InvitedInfo)
        .Variable("MapName", &s.MapName)
        .Variable("MapId", &s.MapId)
        .Variable("AddMsgStr", &s.AddMsgStr)
        .Variable("AddMsgPlayerName", &s.AddMsgPlayerName)
        .Variable("FriendOnline", &s.FriendOnline)
        .Variable("AddFriendIsReadly", &s.AddFriendIsReadly)
        .Variable("AddFriendPlayerId", &s.AddFriendPlayerId)
        .Variable("AddFriendHeadIcon", &s.AddFriendHeadIcon)
        .Variable("ShowIMTipsCause", &s.ShowIMTipsCause)
        .Variable("IsShowIgnorePlayerUI", &s.IsShowIgnorePlayerUI)
        .Variable("isShowConfirmIgnorePlayerUI", &s.isShowConfirmIgnorePlayerUI)
        .Variable("NeedReconnect", &s.NeedReconnect)
        .Variable("RECONNECT_SLEEPTIME", &s.RECONNECT_SLEEPTIME)
        .Variable("NeedRoomIdByUserCode", &s.NeedRoomIdByUserCode)
        .Variable("NeedRoomIdByUserCodeCallBack", &s.NeedRoomIdByUserCodeCallBack)
        .Variable("GetRoomIdByUserCode", &s.GetRoomIdByUserCode);
}

// Binds the connection, the friend list, the applications and the adding of friends. The last
// string of an entry is its argument help, where square brackets mark what may be left out, and
// lua::Defaults supplies the values for those trailing arguments. FriendListApplyed() thus runs
// with "0" and true, and FriendListApplyed("500") with "500" and true.
void BindFriendList(lua::TableBinder helper) {
    // DisConnect and OnDestroy are two names for the same function, so a change to
    // Helper::DisConnect affects both. AddFriendByUserCode is registered with two signatures: the
    // one with a headIcon ignores that argument and forwards the player alone. AddFriend takes two
    // strings and does nothing, so a script that calls it gets no error and no effect.
    helper.Function("Connect", &Helper::Connect)
        .Function("DisConnect", &Helper::DisConnect)
        .Function("OnDestroy", &Helper::DisConnect)
        .Function("FriendList", &Helper::FriendList, lua::Defaults(true), "[request]")
        .Function("FriendListCallBack", &Helper::FriendListCallBack)
        .Function("UpdateFriendList", &Helper::UpdateFriendList, "items")
        .Function("GetPlayerStatus", &Helper::GetPlayerStatus)
        .Function("GetPlayerStatusCallBack", &Helper::GetPlayerStatusCallBack, "list")
        .Function("FriendApplyPanelShowOrNot", &Helper::FriendApplyPanelShowOrNot, "show")
        .Function("FriendListApplyed", &Helper::FriendListApplyed, lua::Defaults(std::string("0"), true),
                  "[timeStamp [, request]]")
        .Function("FriendListApplyedCallBack", &Helper::FriendListApplyedCallBack)
        .Function("SetFriendApplyCallBack", &Helper::SetFriendApplyCallBack, "value")
        .Function("FriendAgreed", &Helper::FriendAgreed, "targetImId, status")
        .Function("AddFriendByUserCode", &Helper::AddFriendByUserCode, "player")
        .Function(
            "AddFriendByUserCode",
            [](const FriendUserCode& player, const std::string&) { Helper::AddFriendByUserCode(player); },
            "player, headIcon")
        .Function("FriendApplyRequestByClient", &Helper::FriendApplyRequestByClient, "userCode")
        .Function("AddFriend", [](const std::string&, const std::string&) {});
}

// Binds removing, ignoring and checking friends. The calls differ in which identifier they expect,
// an imId, a playerId or a userCode, and as the help text is the only place here that tells them
// apart, it has to follow any change of meaning.
void BindRemovals(lua::TableBinder helper) {
    // DelFriend passes its flag on, and false stands in when the script omits it, so
    // DelFriend("7") means DelFriend("7", false). IgnorePlayer accepts a flag as well but drops it
    // in the lambda: with or without a second argument, only the id reaches Helper::IgnorePlayer.
    helper.Function("FriendDelete", &Helper::FriendDelete, "imId")
        .Function("DelFriend", &Helper::DelFriend, lua::Defaults(false), "playerId [, isUserCode]")
        .Function(
            "IgnorePlayer", [](const std::string& id, bool) { Helper::IgnorePlayer(id); }, lua::Defaults(false),
            "playerId")
        .Function("DelFriendByClient", &Helper::DelFriendByClient, "playerId, isUserCode")
        .Function("DelFriendByUserCode", &Helper::DelFriendByUserCode, "userCode")
        .Function("CheckFriend", &Helper::CheckFriend, "playerId")
        .Function("CheckFriendByUserCode", &Helper::CheckFriendByUserCode, "userCode");
}

// Binds the lookups of a player's details and the calls that show the player panel. These share
// one table with the variables of BindState, so names must not clash: the function
// GetPlayerInfobyTips and the variable GetPlayerInfoByTips differ only in the case of one letter,
// and respelling either would make them collide.
void BindPlayerCard(lua::TableBinder helper) {
    // The two calls that show the panel take the same last four arguments and differ in the first,
    // a playerId for ShowPlayerCtrl and a userCode for ChatFriendShowPlayerCtrl.
    helper.Function("GetPlayerInfo", &Helper::GetPlayerInfo, "imId")
        .Function("GetPlayerInfobyTips", &Helper::GetPlayerInfobyTips, "imId")
        .Function("FriendInfoCallBack", &Helper::FriendInfoCallBack, "list")
        .Function("NewFriendInfo", &Helper::NewFriendInfo, "player")
        .Function("ShowPlayerCtrl", &Helper::ShowPlayerCtrl, "playerId, resCode, name, anchor, offset")
        .Function("ChatFriendShowPlayerCtrl", &Helper::ChatFriendShowPlayerCtrl,
                  "userCode, resCode, name, anchor, offset")
        .Function("PlayerCtrlCheckUserCode", &Helper::PlayerCtrlCheckUserCode, "userCode")
        .Function("GetUserInfo", &Helper::GetUserInfo, "userCode")
        .Function("GetPlayerIMUserId", &Helper::GetPlayerIMUserId)
        .Function("GetPlayerGender", &Helper::GetPlayerGender)
        .Function("GetPlayerIdByAccount", &Helper::GetPlayerIdByAccount, "account");
}

// Binds sending messages, the room id and the map name that chat uses. ChatFriendHistory accepts
// its three arguments and does nothing with them.
void BindChat(lua::TableBinder helper) {
    // The lambdas below capture this reference and run long after the function has returned; they
    // stay valid because it names the shared object and not a local.
    FriendsState& s = FriendsState::Get();
    // Despite its name, GetMapNameForChatData is a setter: it moves its argument into MapName and
    // returns nothing. After GetMapNameForChatData("Castle"), both GetMapName() and the variable
    // MapName that BindState published read "Castle".
    helper.Function("SingleChat", &Helper::SingleChat, "imId, text")
        .Function("SingleChatInvite", &Helper::SingleChatInvite, "imId, text")
        .Function("ChatFriendHistory", [](const std::string&, const std::string&, int32_t) {})
        .Function("SetRoomId", &Helper::SetRoomId, "roomId")
        .Function(
            "GetMapNameForChatData", [&s](std::string name) { s.MapName = std::move(name); }, "name")
        .Function("GetMapName", [&s] { return s.MapName; });
}

// Binds the list of ignored players. Entries are added and deleted by userCode, while
// PlayerIsIgnore and IgnoreMuteUserByPlayerCode are asked with an account, so a script must not
// pass one for the other.
void BindIgnored(lua::TableBinder helper) {
    helper.Function("GetIgnorePlayerList", &Helper::GetIgnorePlayerList)
        .Function("AddIgnorePlayerList", &Helper::AddIgnorePlayerList, "userCode")
        .Function("DeleteIgnorePlayerList", &Helper::DeleteIgnorePlayerList, "userCode")
        .Function("ClearIgnorePlayerList", &Helper::ClearIgnorePlayerList)
        .Function("FindIgnorePlayerList", &Helper::FindIgnorePlayerList, "text")
        .Function("IgnoreMuteUserByPlayerCode", &Helper::IgnoreMuteUserByPlayerCode, "account")
        .Function("PlayerIsIgnore", &Helper::PlayerIsIgnore, "account");
}

}  // namespace

// The records go in before the state and the functions, whose variables and arguments use those
// types. Each group then gets its own binder from api.Helper(), and a new group has to be called
// here to reach scripts.
void BindFriends(ScriptApi& api) {
    BindRecords(api.GetBinder());
    BindState(api.Helper());
    BindFriendList(api.Helper());
    BindRemovals(api.Helper());
    BindPlayerCard(api.Helper());
    BindChat(api.Helper());
    BindIgnored(api.Helper());
}

}  // namespace qv
