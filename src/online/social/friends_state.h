#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/math/vector2.h"
#include "online/social/friend_records.h"

namespace qv {

/// The friends, the panels' flags and the ignored players, as the application's scripts read and write them on
/// `ScriptApiHelper`. Main thread only: the IM manager applies what the broker brings in its update.
struct FriendsState {
    /// The process's one state. Assign `{}` to start again.
    static FriendsState& Get();

    /// What the IM service's answers do to the state, for ScriptApiHelper's functions of the same names.
    void UpdateFriendList(const std::vector<FriendListItem>& items);
    void FriendListCallBack();
    void FriendListApplyedCallBack() { IMFriendApplyListIsReadly = true; }
    void FriendInfoCallBack(const std::vector<FriendListItem>& list);
    bool IsIgnored(const std::string& userCode) const;

    std::vector<FriendListItem> IMFriendList;
    std::vector<std::string> IMListFriendId;
    bool IMFriendListIsReadly = false;
    std::vector<FriendApplyListItem> IMFriendApplyList;
    FriendApplyListItem LastApplyInfo;
    bool IMFriendApplyListIsReadly = false;
    std::vector<FriendStatusInfo> IMFriendStatusList;
    bool GetFriendStatusList = false;
    std::map<std::string, MqttChatFriendEventArgs> AllUserInfos;
    std::vector<FriendUserCode> TempChatCheckList;
    std::vector<std::string> TempFriendList;
    bool CheckFriendIsReadly = false;
    std::string CheckFriendPlayerId;
    bool DelFriendIsReadly = false;
    std::string DelFriendPlayerId, TipsNeedPlayerId;
    bool IsUserCode = false;
    std::string IgnoreUserCode;
    bool PanelIsShow = false;
    bool CloseFriendApplyCallBack = false;
    bool CtrlPanelIsShow = false;
    std::string PlayerCtrlCheckId;
    bool PlayerCtrlCheckFriend = false;
    std::string PlayerCtrlUserCode, PlayerCtrlResCode, PlayerCtrlShowName;
    bool PlayerCtrlShowAddFriend = false;
    bool PlayerCtrlCanInvFriend = false;
    int32_t SavedAnchordPos = 4;
    Vector2 SaveOffsetPos{0, 0};
    bool GetPlayerInfoByIMId = false, GetPlayerInfoByTips = false, GetPlayerInfoByIMIdIsReadly = false;
    std::vector<FriendListItem> GetPlayerInfoList;
    int64_t FPTimeStamp = 0, NewFPTimeStamp = 0;
    FriendInviteInfo InvitedInfo;
    std::string MapName, MapId, AddMsgStr, AddMsgPlayerName;
    std::vector<std::string> IgnorePlayerList;
    bool FriendOnline = true;
    bool AddFriendIsReadly = false;
    /// A new friend request has come; the pump shows its tip and window.
    bool NewApplyIsReadly = false;
    std::string AddFriendPlayerId, AddFriendHeadIcon;
    int32_t ShowIMTipsCause = 0;
    bool IsShowIgnorePlayerUI = true;
    bool isShowConfirmIgnorePlayerUI = false;
    bool NeedReconnect = false;
    /// Milliseconds between attempts while `NeedReconnect` holds.
    double RECONNECT_SLEEPTIME = 5000.0;
    bool NeedRoomIdByUserCode = false, NeedRoomIdByUserCodeCallBack = false;
    std::string GetRoomIdByUserCode;

    // Kept for the application's scripts alone, which share them between their panels; the program reads none.
    bool IMFriendApplyNew = false, IMFriendApplyNewRecord = false, IMFriendApplyNewIsReadly = false;
    bool IMGetNewMsg = false, IMGetOldMsg = false;
    std::map<std::string, std::vector<std::string>> MsgInfoCenter;
    bool isIgnoreSuccess = false;
    bool UpdateFriendListReceive = false;
    std::string SendMsgErrorCode, IMFriendApplyErrorCode, IMAgreeFriendApplyErrorCode;
    std::map<std::string, std::string> FNMsgRecord;
    int32_t LeftUPUITrickTimes = 0;
};

}  // namespace qv
