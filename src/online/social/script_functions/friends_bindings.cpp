/*
 * Puts the friends, chat and ignore list of ScriptApiHelper within reach of the application's Lua
 * framework. `BindFriends` registers the record types first, then the fields of the one
 * `FriendsState`, then five groups of functions on the helper table. Scripts call into the helper
 * functions, and share the state's fields with the C++ side. There is hardly any logic here, so
 * what has to be kept is the names, argument orders and defaults that scripts rely on.
 */
#include "online/social/friends.h"
#include "online/social/friends_state.h"
#include "online/social/script_functions/script_functions.h"
#include "scripting/api/script_api.h"

namespace qv {
namespace {

namespace Helper = ScriptApiHelper;

// Each string is the name that a script writes; nothing checks that it agrees with the member
// beside it. Lua distinguishes case, and the records differ in it: `RoomId` on a `FriendListItem`
// is `roomId` on a `FriendStatusInfo`, and `AddDate` is `addDate` on `MqttChatFriendEventArgs`. A
// new member stays out of scripts' reach until it has a line here.
void BindRecords(lua::Binder& binder) {
    // This record and the next are bound without a `New`, so these bindings offer scripts no way
    // to make one by name.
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
    // A script fills one of these to call `AddFriendByUserCode`, which takes the whole record and
    // not the bare code.
    binder.Class<FriendUserCode>("FriendUserCode", lua::Audience::Maps)
        .Method("New", [] { return FriendUserCode{}; })
        .Field("OpenId", &FriendUserCode::OpenId)
        .Field("UserCode", &FriendUserCode::UserCode)
        .Field("Nick", &FriendUserCode::Nick)
        .Field("Gender", &FriendUserCode::Gender)
        .Field("HeadIcon", &FriendUserCode::HeadIcon);
    // The argument of the one-record form of `InviteInfo`. It also holds `roomId`, `owner`,
    // `targetFriend` and `InviteTarget`, for which the nine-argument form has no place.
    binder.Class<FriendInviteInfo>("FriendInviteInfo", lua::Audience::Maps)
        .Function("New", [] { return FriendInviteInfo{}; })
        .Field("mapId", &FriendInviteInfo::mapId)
        .Field("roomId", &FriendInviteInfo::roomId)
        .Field("owner", &FriendInviteInfo::owner)
        .Field("mapCreateUserNickName", &FriendInviteInfo::mapCreateUserNickName)
        .Field("mapName", &FriendInviteInfo::mapName)
        .Field("mapMd5", &FriendInviteInfo::mapMd5)
        .Field("mapScreenSchema", &FriendInviteInfo::mapScreenSchema)
        .Field("thumb270x153", &FriendInviteInfo::thumb270x153)
        .Field("playNum", &FriendInviteInfo::playNum)
        .Field("collectNum", &FriendInviteInfo::collectNum)
        .Field("mapCreateUserHeadUrl", &FriendInviteInfo::mapCreateUserHeadUrl)
        .Field("targetFriend", &FriendInviteInfo::targetFriend)
        .Field("InviteTarget", &FriendInviteInfo::InviteTarget);
    // `New` returns a fresh record on each call, which starts from the type's defaults.
    binder.Class<FriendStatusInfo>("FriendStatusInfo", lua::Audience::Maps)
        .Function("New", [] { return FriendStatusInfo{}; })
        .Field("flag", &FriendStatusInfo::flag)
        .Field("nick", &FriendStatusInfo::nick)
        .Field("mapName", &FriendStatusInfo::mapName)
        .Field("dt", &FriendStatusInfo::dt)
        .Field("introduction", &FriendStatusInfo::introduction)
        .Field("mapId", &FriendStatusInfo::mapId)
        .Field("userCode", &FriendStatusInfo::userCode)
        .Field("openId", &FriendStatusInfo::openId)
        .Field("roomId", &FriendStatusInfo::roomId)
        .Field("thumbFileName", &FriendStatusInfo::thumbFileName)
        .Field("mapMd5", &FriendStatusInfo::mapMd5)
        .Field("mapScreenSchema", &FriendStatusInfo::mapScreenSchema)
        .Field("playNum", &FriendStatusInfo::playNum);
    binder.Class<MqttChatFriendEventArgs>("MqttChatFriendEventArgs", lua::Audience::Maps)
        .Function("New", [] { return MqttChatFriendEventArgs{}; })
        .Field("userId", &MqttChatFriendEventArgs::userId)
        .Field("username", &MqttChatFriendEventArgs::username)
        .Field("usernick", &MqttChatFriendEventArgs::usernick)
        .Field("relation", &MqttChatFriendEventArgs::relation)
        .Field("mobile", &MqttChatFriendEventArgs::mobile)
        .Field("email", &MqttChatFriendEventArgs::email)
        .Field("avatarUrl", &MqttChatFriendEventArgs::avatarUrl)
        .Field("pendantUrl", &MqttChatFriendEventArgs::pendantUrl)
        .Field("sigContent", &MqttChatFriendEventArgs::sigContent)
        .Field("gender", &MqttChatFriendEventArgs::gender)
        .Field("colorname", &MqttChatFriendEventArgs::colorname)
        .Field("addDate", &MqttChatFriendEventArgs::addDate);
}

// What is handed over is each field's address, not its value at this moment, so this needs to run
// only once for scripts to reach later values. A C++ member may be renamed as long as its string
// stays: spellings such as `IMFriendListIsReadly` and `SavedAnchordPos` are part of the script
// interface.
void BindState(lua::TableBinder helper) {
    // The addresses taken below must stay valid while scripts run, so this object may not be
    // replaced or moved; reset its fields in place. `IMManager::Instance()` keeps this same state,
    // whereas a connection built on another `FriendsState` changes nothing that scripts see here.
    FriendsState& s = FriendsState::Get();
    // Variables and functions share the helper table, so their names must differ. Some differ only
    // in a letter's case: `GetPlayerInfoByTips` is the variable here, `GetPlayerInfobyTips` the
    // function in `BindPlayerCard`.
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
        .Variable("GetRoomIdByUserCode", &s.GetRoomIdByUserCode)
        .Variable("IMFriendStatusList", &s.IMFriendStatusList)
        .Variable("AllUserInfos", &s.AllUserInfos)
        .Variable("CloseFriendApplyCallBack", &s.CloseFriendApplyCallBack)
        .Variable("FPTimeStamp", &s.FPTimeStamp)
        .Variable("NewFPTimeStamp", &s.NewFPTimeStamp)
        .Variable("IMFriendApplyNew", &s.IMFriendApplyNew)
        .Variable("IMFriendApplyNewRecord", &s.IMFriendApplyNewRecord)
        .Variable("IMFriendApplyNewIsReadly", &s.IMFriendApplyNewIsReadly)
        .Variable("IMGetNewMsg", &s.IMGetNewMsg)
        .Variable("IMGetOldMsg", &s.IMGetOldMsg)
        .Variable("MsgInfoCenter", &s.MsgInfoCenter)
        .Variable("isIgnoreSuccess", &s.isIgnoreSuccess)
        .Variable("UpdateFriendListReceive", &s.UpdateFriendListReceive)
        .Variable("SendMsgErrorCode", &s.SendMsgErrorCode)
        .Variable("IMFriendApplyErrorCode", &s.IMFriendApplyErrorCode)
        .Variable("IMAgreeFriendApplyErrorCode", &s.IMAgreeFriendApplyErrorCode)
        .Variable("FNMsgRecord", &s.FNMsgRecord)
        .Variable("LeftUPUITrickTimes", &s.LeftUPUITrickTimes);
}

// Connection, friend list and applications. `DisConnect` and `OnDestroy` reach the same function,
// so it has to bear being called twice in a row.
void BindFriendList(lua::TableBinder helper) {
    // Defaults stand in for arguments left out at the end: `FriendList()` runs as
    // `FriendList(true)`, `FriendListApplyed()` as `FriendListApplyed("0", true)`, and
    // `FriendListApplyed("5")` keeps its text and takes the true. `AddFriendByUserCode` is
    // registered for one argument and for two; the longer form drops the head icon and forwards
    // the player.
    helper.Function("Connect", &Helper::Connect, "framework only")
        .Function("DisConnect", &Helper::DisConnect, "framework only")
        .Function("OnDestroy", &Helper::DisConnect, "framework only")
        .Function("FriendList", &Helper::FriendList, lua::Defaults(true), "framework only; [request]")
        .Function("FriendListCallBack", &Helper::FriendListCallBack, "framework only")
        .Function("UpdateFriendList", &Helper::UpdateFriendList, "framework only; items")
        .Function("GetPlayerStatus", &Helper::GetPlayerStatus, "framework only")
        .Function("GetPlayerStatusCallBack", &Helper::GetPlayerStatusCallBack, "framework only; list")
        .Function("FriendApplyPanelShowOrNot", &Helper::FriendApplyPanelShowOrNot, "framework only; show")
        .Function("FriendListApplyed", &Helper::FriendListApplyed, lua::Defaults(std::string("0"), true),
                  "framework only; [timeStamp [, request]]")
        .Function("FriendListApplyedCallBack", &Helper::FriendListApplyedCallBack, "framework only")
        .Function("SetFriendApplyCallBack", &Helper::SetFriendApplyCallBack, "framework only; value")
        .Function("FriendAgreed", &Helper::FriendAgreed, "framework only; targetImId, status")
        .Function("AddFriendByUserCode", &Helper::AddFriendByUserCode, "framework only; player")
        .Function(
            "AddFriendByUserCode",
            [](const FriendUserCode& player, const std::string&) { Helper::AddFriendByUserCode(player); },
            "framework only; player, headIcon")
        .Function("FriendApplyRequestByClient", &Helper::FriendApplyRequestByClient, "framework only; userCode")
        .Function(
            "AddFriend", [](const std::string&, const std::string&) {}, "framework only; does nothing")
        .Function(
            "SetApplyWindowVisible",
            [](const std::string& userCode, bool visible) {
                // The state is read at each call, so the comparison is with the latest
                // application, not the one held at binding time. A text that differs from its
                // `IMUserId` ends the call silently, and the hook is not raised.
                if (userCode != FriendsState::Get().LastApplyInfo.IMUserId) return;
                FriendPanelHooks::Get().setApplyWindowVisible.EmitGuarded(visible);
            },
            "framework only; userCode, visible");
}

// The functions differ in the id they take: `FriendDelete` an IM id, `CheckFriend` a player id,
// and the `ByUserCode` pair a user code. Callers have to match the kind.
void BindRemovals(lua::TableBinder helper) {
    // `DelFriend(id)` means `DelFriend(id, false)`, while `DelFriendByClient` has no default and
    // needs both arguments. `IgnorePlayer` accepts a second flag but drops it: `IgnorePlayer(id)`
    // and `IgnorePlayer(id, true)` do the same.
    helper.Function("FriendDelete", &Helper::FriendDelete, "framework only; imId")
        .Function("DelFriend", &Helper::DelFriend, lua::Defaults(false), "framework only; playerId [, isUserCode]")
        .Function(
            "IgnorePlayer", [](const std::string& id, bool) { Helper::IgnorePlayer(id); }, lua::Defaults(false),
            "framework only; playerId")
        .Function("DelFriendByClient", &Helper::DelFriendByClient, "framework only; playerId, isUserCode")
        .Function("DelFriendByUserCode", &Helper::DelFriendByUserCode, "framework only; userCode")
        .Function("CheckFriend", &Helper::CheckFriend, "framework only; playerId")
        .Function("CheckFriendByUserCode", &Helper::CheckFriendByUserCode, "framework only; userCode");
}

// Lookups of a player, and the panel shown for one. `ShowPlayerCtrl` and
// `ChatFriendShowPlayerCtrl` take the same arguments except for the first, a player id in one and
// a user code in the other.
void BindPlayerCard(lua::TableBinder helper) {
    helper.Function("GetPlayerInfo", &Helper::GetPlayerInfo, "framework only; imId")
        .Function("GetPlayerInfobyTips", &Helper::GetPlayerInfobyTips, "framework only; imId")
        .Function("FriendInfoCallBack", &Helper::FriendInfoCallBack, "framework only; list")
        .Function("NewFriendInfo", &Helper::NewFriendInfo, "framework only; player")
        .Function("ShowPlayerCtrl", &Helper::ShowPlayerCtrl, "framework only; playerId, resCode, name, anchor, offset")
        .Function("ChatFriendShowPlayerCtrl", &Helper::ChatFriendShowPlayerCtrl,
                  "framework only; userCode, resCode, name, anchor, offset")
        .Function("PlayerCtrlCheckUserCode", &Helper::PlayerCtrlCheckUserCode, "framework only; userCode")
        .Function("GetUserInfo", &Helper::GetUserInfo, "framework only; userCode")
        .Function("GetPlayerIMUserId", &Helper::GetPlayerIMUserId, "framework only")
        .Function("GetPlayerGender", &Helper::GetPlayerGender, "framework only")
        .Function("GetPlayerIdByAccount", &Helper::GetPlayerIdByAccount, "framework only; account");
}

// Private messages, invitations and the map name kept for the chat. `RequestJoinInRoomID` only
// posts a request before it returns: the join follows once the map's details have come, and in a
// program that is not the client nothing happens.
void BindChat(lua::TableBinder helper) {
    // The two map-name lambdas capture this reference and not a copy, so they too depend on the
    // state object staying where it is.
    FriendsState& s = FriendsState::Get();
    // The casts choose between the overloads of `InviteInfo`, whose bare name would be ambiguous;
    // a change to a parameter list must be made in its cast too. `GetMapNameForChatData` stores
    // the name it is given, and `GetMapName` returns a copy: after
    // `GetMapNameForChatData("Maze")`, both `GetMapName()` and the variable `MapName` give "Maze".
    helper.Function("RequestJoinInRoomID", &Helper::RequestJoinInRoomID, "framework only; mapGuid, roomId")
        .Function("SingleChat", &Helper::SingleChat, "framework only; imId, text")
        .Function("SingleChatInvite", &Helper::SingleChatInvite, "framework only; imId, text")
        .Function(
            "ChatFriendHistory", [](const std::string&, const std::string&, int32_t) {}, "framework only; does nothing")
        .Function("SetRoomId", &Helper::SetRoomId, "framework only; roomId")
        .Function("InviteInfo",
                  static_cast<void (*)(const std::string&, const std::string&, const std::string&, const std::string&,
                                       int32_t, const std::string&, const std::string&, const std::string&,
                                       const std::string&)>(&Helper::InviteInfo),
                  "framework only; mapId, creatorNick, mapName, mapMd5, screenSchema, thumbnail, playNum, collectNum, "
                  "creatorHead")
        .Function("InviteInfo", static_cast<void (*)(const FriendInviteInfo&)>(&Helper::InviteInfo),
                  "framework only; invitation")
        .Function(
            "GetMapNameForChatData", [&s](std::string name) { s.MapName = std::move(name); }, "framework only; name")
        .Function(
            "GetMapName", [&s] { return s.MapName; }, "framework only");
}

// The ignore list is addressed in two ways: adding and deleting take a user code, while
// `PlayerIsIgnore` and `IgnoreMuteUserByPlayerCode` take an account. `IgnorePlayer`, bound with
// the removals, takes a player id.
void BindIgnored(lua::TableBinder helper) {
    helper.Function("GetIgnorePlayerList", &Helper::GetIgnorePlayerList, "framework only")
        .Function("AddIgnorePlayerList", &Helper::AddIgnorePlayerList, "framework only; userCode")
        .Function("DeleteIgnorePlayerList", &Helper::DeleteIgnorePlayerList, "framework only; userCode")
        .Function("ClearIgnorePlayerList", &Helper::ClearIgnorePlayerList, "framework only")
        .Function("FindIgnorePlayerList", &Helper::FindIgnorePlayerList, "framework only; text")
        .Function("IgnoreMuteUserByPlayerCode", &Helper::IgnoreMuteUserByPlayerCode, "framework only; account")
        .Function("PlayerIsIgnore", &Helper::PlayerIsIgnore, "framework only; account");
}

}  // namespace

void BindFriends(ScriptApi& api) {
    // The record types come before the state and functions that exchange them. They go on the
    // binder as classes of their own; what follows goes on the helper table.
    BindRecords(api.GetBinder());
    BindState(api.Helper());
    BindFriendList(api.Helper());
    BindRemovals(api.Helper());
    BindPlayerCard(api.Helper());
    BindChat(api.Helper());
    BindIgnored(api.Helper());
}

}  // namespace qv
