#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/scene/signal.h"
#include "online/social/friend_records.h"

namespace qv {

/// The friends' panels, which the application's interface kit above opens and closes.
struct FriendPanelHooks {
    static FriendPanelHooks& Get();

    /// The player card, at `FriendsState::SavedAnchordPos` moved by `SaveOffsetPos`.
    Signal<int32_t /*anchor*/, Vector2 /*offset*/> openPlayerCard;
    /// The tip that a friend was removed, or with `ShowIMTipsCause` 1 that the play time of a minor is over.
    Signal<> openDelFriendTip;
    Signal<> closeFriendApply;
    /// The tip of a new friend request, whose text is `FriendsState::AddMsgStr`.
    Signal<> openNewApplyTip;
    /// The window of a new friend request, a second later.
    Signal<> openNewApplyWindow;
    /// Shows or hides the window of the last friend request.
    Signal<bool> setApplyWindowVisible;
};

}  // namespace qv

/// The friends, applications, player card, private chat and ignored players of the application's scripts. They act
/// on `FriendsState`; what needs a web look-up, a panel or most script events waits for `IMCallBackService`.
/// Main thread only. A function that the scripts cannot call says so.
namespace qv::ScriptApiHelper {

/// Connects the IM client with the login's values, if they are complete.
void Connect();
void DisConnect();

void FriendList(bool request = true);
void FriendListCallBack();
void UpdateFriendList(const std::vector<FriendListItem>& items);
void GetPlayerStatus();
void GetPlayerStatusCallBack(const std::vector<FriendStatusInfo>& list);

void FriendApplyPanelShowOrNot(bool show);
void FriendListApplyed(const std::string& timeStamp = "0", bool request = true);
void FriendListApplyedCallBack();
void SetFriendApplyCallBack(bool value);
void FriendAgreed(const std::string& target, int32_t status);
void AddFriendByUserCode(const FriendUserCode& player);
void FriendApplyRequestByClient(const std::string& userCode);

void FriendDelete(const std::string& imId);
void DelFriend(const std::string& playerId, bool isUserCode = false);
void IgnorePlayer(const std::string& playerId);
void DelFriendByClient(const std::string& playerId, bool isUserCode);
void DelFriendByUserCode(const std::string& userCode);
void CheckFriend(const std::string& playerId);
void CheckFriendByUserCode(const std::string& userCode);
/// Not for scripts.
std::optional<FriendUserCode> FindFriendInfo(const std::string& playerId);

void GetPlayerInfo(const std::string& imId);
void GetPlayerInfobyTips(const std::string& imId);
void FriendInfoCallBack(const std::vector<FriendListItem>& list);
void NewFriendInfo(const FriendUserCode& player);
void ShowPlayerCtrl(const std::string& playerId, const std::string& resCode, const std::string& name, int32_t anchor,
                    Vector2 offset);
void ChatFriendShowPlayerCtrl(const std::string& userCode, const std::string& resCode, const std::string& name,
                              int32_t anchor, Vector2 offset);
void PlayerCtrlCheckUserCode(const std::string& userCode);
std::string GetUserInfo(const std::string& userCode);
std::string GetPlayerIMUserId();
int32_t GetPlayerGender();
/// Throws when no player of the client world has that account.
std::string GetPlayerIdByAccount(const std::string& account);

void SingleChat(const std::string& imId, const std::string& text);
/// Throws for a text of fewer than three parts.
void SingleChatInvite(const std::string& imId, const std::string& text);
void SetRoomId(uint64_t roomId);
/// The current game's invitation, with the private room's owner; a non-empty map name also becomes `MapName`.
void InviteInfo(const std::string& mapId, const std::string& creatorNick, const std::string& mapName,
                const std::string& mapMd5, int32_t screenSchema, const std::string& thumbnail,
                const std::string& playNum, const std::string& collectNum, const std::string& creatorHead);
void InviteInfo(const FriendInviteInfo& invitation);
/// Fetches the map's details and hands them, then the room, to the lobby's "Network" module, which joins it. Only in
/// a client.
void RequestJoinInRoomID(const std::string& mapGuid, const std::string& roomId);

const std::vector<std::string>& GetIgnorePlayerList();
void AddIgnorePlayerList(const std::string& userCode);
void DeleteIgnorePlayerList(const std::string& userCode);
void ClearIgnorePlayerList();
std::optional<std::string> FindIgnorePlayerList(const std::string& text);
void IgnoreMuteUserByPlayerCode(const std::string& account);
bool PlayerIsIgnore(const std::string& account);

/// The local player has appeared in a game: forget the friends, connect again.
void OnLocalPlayerStarted();

}  // namespace qv::ScriptApiHelper

namespace qv {

/// Looks at the flags of `FriendsState` once per frame, on the main thread, clearing each before it acts on it.
class IMCallBackService {
public:
    static void Update();
    /// The user-code look-up's answer: completes a friendship check or the player card, and caches the players.
    static void OnUserCodes(const std::string& data);
    /// Shows the tip of a friend request with that text.
    static void ShowFriendApplyTipsUI(const std::string& text);

private:
    /// The friends' game status, for `GetPlayerStatusCallBack`, and the user's own.
    static void AskStatuses();
    /// The game status of the player that a tip names, added to the friends' statuses.
    static void AskTipsPlayerStatus(const std::string& imUserId);
};

}  // namespace qv
