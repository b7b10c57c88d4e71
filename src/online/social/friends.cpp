/*
 * Links scripts and panels to the IM service, with one shared FriendsState between them. Script
 * functions either send a request at once or raise a flag in that state.
 * IMCallBackService::Update, run once per frame, takes the flags down and does the work: web
 * lookups, script events and panel hooks. Friend lists, applications and profiles that arrive are
 * stored first and announced by a later step of Update. OnLocalPlayerStarted clears the old
 * friends, connects, and then asks for the friend list and the ignored players.
 */
#include "online/social/friends.h"

#include <algorithm>
#include <stdexcept>

#include "characters/players/player.h"
#include "characters/players/players.h"
#include "core/helpers/language_utils.h"
#include "core/helpers/text/conversions.h"
#include "core/helpers/text/search.h"
#include "core/object_model/owner.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/tasks/clock.h"
#include "net/web/network_manager.h"
#include "online/social/friend_json.h"
#include "online/social/friends_state.h"
#include "online/social/im_manager.h"
#include "online/social/script_records.h"
#include "online/social/social_events.h"
#include "online/social/voice_chat.h"
#include "scripting/host/events/lua_cmd_service.h"

namespace qv {

FriendsState& FriendsState::Get() {
    static FriendsState state;
    return state;
}

FriendPanelHooks& FriendPanelHooks::Get() {
    static FriendPanelHooks hooks;
    return hooks;
}

// Rebuilds both lists in step, so that IMListFriendId holds the IM ids of IMFriendList in the same
// order. Scripts hear of it once FriendListCallBack marks the list ready.
void FriendsState::UpdateFriendList(const std::vector<FriendListItem>& items) {
    IMFriendList.clear();
    IMListFriendId.clear();
    for (const FriendListItem& item : items) {
        // PlayerState, RoomId, RoomName and AddDate stay empty here; FriendList(false) can later
        // add the date from the user infos.
        IMFriendList.push_back({item.PlayerUid, item.IMUserId, item.HeadIcon, item.PlayerName, item.Gender});
        IMListFriendId.push_back(item.IMUserId);
    }
}

void FriendsState::FriendListCallBack() {
    FPTimeStamp = NewFPTimeStamp + 1;
    IMFriendListIsReadly = true;
}

void FriendsState::FriendInfoCallBack(const std::vector<FriendListItem>& list) {
    // A list that GetPlayerInfo has not asked for is dropped. Update does the rest once the list
    // is marked ready.
    if (!GetPlayerInfoByIMId) return;
    GetPlayerInfoList = list;
    GetPlayerInfoByIMIdIsReadly = true;
}

bool FriendsState::IsIgnored(const std::string& userCode) const {
    return std::find(IgnorePlayerList.begin(), IgnorePlayerList.end(), userCode) != IgnorePlayerList.end();
}

}  // namespace qv

namespace qv::ScriptApiHelper {
namespace {

FriendsState& State() {
    return FriendsState::Get();
}

template <class... Values>
void RaiseOnClient(const auto& key, const Values&... payload) {
    LuaCmdService::CallLuaEvent(CLIENT_OWNER, LuaCmdService::OnlyEventType, key, payload...);
}

// Goes by the ids alone. They are cleared when the local player starts, so nobody counts as a
// friend until the new list arrives.
bool IsFriend(const std::string& imId) {
    const auto& ids = State().IMListFriendId;
    return std::find(ids.begin(), ids.end(), imId) != ids.end();
}

/// What the user infos hold of the item's user, whose name, head icon and gender the item takes; null if nothing.
const MqttChatFriendEventArgs* TakeUserInfo(auto& item) {
    const auto& infos = State().AllUserInfos;
    const auto found = infos.find(item.IMUserId);
    if (found == infos.end()) return nullptr;
    item.PlayerName = found->second.usernick;
    item.HeadIcon = found->second.avatarUrl;
    item.Gender = found->second.gender;
    return &found->second;
}

/// Readies the player card: its place on the screen, and whether it offers to invite the player to be a friend.
void ReadyPlayerCard(const std::string& resCode, const std::string& name, int32_t anchor, Vector2 offset,
                     bool canInviteFriend) {
    // Fills the state without opening the card. PlayerCtrlCheckUserCode opens it, perhaps frames
    // later after a web lookup, and reads the place from here.
    FriendsState& state = State();
    state.PlayerCtrlResCode = resCode;
    state.PlayerCtrlShowName = name;
    state.PlayerCtrlCanInvFriend = canInviteFriend;
    state.SavedAnchordPos = anchor;
    state.SaveOffsetPos = offset;
    state.CtrlPanelIsShow = true;
}

QVPlayer& PlayerByAccount(const std::string& account) {
    QVPlayers* players = QVPlayers::Of(CLIENT_OWNER);
    QVPlayer* player = players ? players->GetPlayerByAccount(account) : nullptr;
    if (!player) throw std::invalid_argument("no player of the client world has the account " + account);
    return *player;
}

/// Splits the IM server's address, "host:port", as the login gave it.
std::optional<std::pair<std::string, int>> SplitAddress(const std::string& address) {
    const std::vector<std::string> parts = plexo_ExtensionsString::Split(address, ":");
    // Exactly one colon is accepted: "host:1883" splits in two, while "host" gives one part and an
    // IPv6 address more than two, and both yield nothing.
    if (parts.size() != 2) return std::nullopt;
    return std::pair{parts[0], plexo_ExtensionsString::ToInt(parts[1], 0, true)};
}

}  // namespace

// Checks the login values before touching the client; the first one missing ends the attempt with
// a log line. An exception from the manager's Connect is logged and not passed on, so Update can
// simply try again later while NeedReconnect is set and there is no client.
void Connect() {
    const AppConstants& app = AppConst();
    const auto address = app.IMServerUrl.empty() ? std::nullopt : SplitAddress(app.IMServerUrl);
    if (!address) return LogService::LogError("[IM] Connect Error IMServerUrl : {0}", app.IMServerUrl);
    if (app.IMUserId.empty()) return LogService::LogError("[IM] Connect Error IMUserId : {0}", app.IMUserId);
    if (app.IMClientId.empty()) return LogService::LogError("[IM] Connect Error IMClientId : {0}", app.IMClientId);
    // The token is the broker's password, and stays out of the log.
    if (app.IMToken.empty()) return LogService::LogError("[IM] Connect Error IMToken : {0}", "");
    try {
        const uint8_t status =
            IMManager::Instance().Connect(address->first, address->second, app.IMUserId, app.IMClientId, app.IMToken);
        LogService::Log("[IM] Connect status : {0}", int(status));
    } catch (const std::exception& failure) {
        LogService::LogError("[IM] Connect Error : {0}", failure.what());
    }
}

void DisConnect() {
    IMManager::Instance().Disconnect();
}

// With request, asks the IM service for a new list. Without it, refreshes names, icons, genders
// and dates of the present list from the user infos and marks it ready, so that the next Update
// raises the event and asks for statuses.
void FriendList(bool request) {
    FriendsState& state = State();
    if (request) {
        // Takes back an announcement still pending, or Update would raise the event for the old
        // list.
        state.IMFriendListIsReadly = false;
        IMManager::Instance().FriendListRequest();
        return;
    }
    for (FriendListItem& item : state.IMFriendList) {
        if (const MqttChatFriendEventArgs* info = TakeUserInfo(item)) item.AddDate = info->addDate;
    }
    state.IMFriendListIsReadly = true;
}

void FriendListCallBack() {
    State().FriendListCallBack();
}

void UpdateFriendList(const std::vector<FriendListItem>& items) {
    State().UpdateFriendList(items);
}

// Only raises a flag: asking several times before the next Update leads to one call of
// AskStatuses.
void GetPlayerStatus() {
    State().GetFriendStatusList = true;
}

void GetPlayerStatusCallBack(const std::vector<FriendStatusInfo>& list) {
    State().IMFriendStatusList = list;
    RaiseOnClient(kFriendStatusesReceived, ToScript(list));
}

void FriendApplyPanelShowOrNot(bool show) {
    if (show) {
        State().PanelIsShow = true;
        IMManager::Instance().FriendListApplyRequest("0");
    }
    if (!show) FriendPanelHooks::Get().closeFriendApply.EmitGuarded();
}

void FriendListApplyed(const std::string& timeStamp, bool request) {
    FriendsState& state = State();
    if (request) {
        state.IMFriendApplyListIsReadly = false;
        IMManager::Instance().FriendListApplyRequest(timeStamp);
        return;
    }
    for (FriendApplyListItem& item : state.IMFriendApplyList) TakeUserInfo(item);
    state.IMFriendApplyListIsReadly = true;
}

void FriendListApplyedCallBack() {
    State().FriendListApplyedCallBack();
}

void SetFriendApplyCallBack(bool value) {
    State().CloseFriendApplyCallBack = value;
}

void FriendAgreed(const std::string& target, int32_t status) {
    IMManager::Instance().FriendApplyAgreedRequest(target, status);
}

void AddFriendByUserCode(const FriendUserCode& player) {
    IMManager::Instance().SingleFriendApplyRequest({player.UserCode});
}

void FriendApplyRequestByClient(const std::string& userCode) {
    IMManager::Instance().FriendApplyRequest(userCode, "");
}

void FriendDelete(const std::string& imId) {
    IMManager::Instance().FriendDeleteRequest(imId);
}

// Deletes nothing: it notes the player for the tip that the next Update opens through
// openDelFriendTip.
void DelFriend(const std::string& playerId, bool isUserCode) {
    FriendsState& state = State();
    state.DelFriendIsReadly = true;
    state.DelFriendPlayerId = state.TipsNeedPlayerId = playerId;
    state.IsUserCode = isUserCode;
}

// Shares its flag with DelFriend, so the same tip hook is emitted. The ignore list is not changed
// here; IgnoreUserCode keeps the player's id.
void IgnorePlayer(const std::string& playerId) {
    FriendsState& state = State();
    state.TipsNeedPlayerId = state.IgnoreUserCode = playerId;
    state.DelFriendIsReadly = true;
}

// A user code is deleted at once, and so is a player whose user code is cached. For any other id
// nothing is deleted yet: the id is kept and the next Update emits openDelFriendTip.
void DelFriendByClient(const std::string& playerId, bool isUserCode) {
    if (isUserCode) return DelFriendByUserCode(playerId);
    if (const auto cached = FindFriendInfo(playerId)) return DelFriendByUserCode(cached->UserCode);
    State().DelFriendIsReadly = true;
    State().DelFriendPlayerId = playerId;
}

// Takes the friend out of both lists and tells scripts at once, without waiting for the service's
// answer. The user code is compared with IMUserId because the two hold the same value; Update
// likewise fills UserCode from IMUserId.
void DelFriendByUserCode(const std::string& userCode) {
    FriendsState& state = State();
    std::erase_if(state.IMFriendList, [&](const FriendListItem& item) { return item.IMUserId == userCode; });
    IMManager::Instance().FriendDeleteRequest(userCode);
    std::erase(state.IMListFriendId, userCode);
    RaiseOnClient(kFriendListChanged, ToScript(state.IMFriendList));
}

// For a cached player the event is raised within this call. Otherwise Update looks the id up on
// the web and OnUserCodes raises it later; a lookup that finds nobody raises none.
void CheckFriend(const std::string& playerId) {
    if (const auto cached = FindFriendInfo(playerId)) return CheckFriendByUserCode(cached->UserCode);
    State().CheckFriendIsReadly = true;
    State().CheckFriendPlayerId = playerId;
}

void CheckFriendByUserCode(const std::string& userCode) {
    RaiseOnClient(kFriendChecked, IsFriend(userCode));
}

// Searches the whole cache by OpenId before trying UserCode. With A (OpenId "1", UserCode "2") and
// B (OpenId "2", UserCode "3"), "2" finds B although A comes first. The result is a copy, since
// later answers erase and append entries.
std::optional<FriendUserCode> FindFriendInfo(const std::string& playerId) {
    const auto& cache = State().TempChatCheckList;
    for (auto matches : {&FriendUserCode::OpenId, &FriendUserCode::UserCode}) {
        const auto found = std::find_if(cache.begin(), cache.end(),
                                        [&](const FriendUserCode& player) { return player.*matches == playerId; });
        if (found != cache.end()) return *found;
    }
    return std::nullopt;
}

void GetPlayerInfo(const std::string& imId) {
    // The flag goes up before the request, since FriendInfoCallBack drops a list that arrives
    // while it is down.
    State().GetPlayerInfoByIMId = true;
    IMManager::Instance().FriendInfoRequest(imId, "0");
}

void GetPlayerInfobyTips(const std::string& imId) {
    GetPlayerInfo(imId);
    State().GetPlayerInfoByTips = true;
}

void FriendInfoCallBack(const std::vector<FriendListItem>& list) {
    State().FriendInfoCallBack(list);
}

void NewFriendInfo(const FriendUserCode& player) {
    RaiseOnClient(kFriendInfoReceived, ToScript(player));
}

void ShowPlayerCtrl(const std::string& playerId, const std::string& resCode, const std::string& name, int32_t anchor,
                    Vector2 offset) {
    ReadyPlayerCard(resCode, name, anchor, offset, false);
    FriendsState& state = State();
    state.PlayerCtrlCheckId = playerId;
    // A cached player's card opens within this call. Otherwise Update looks the id up, and
    // OnUserCodes opens the card.
    if (const auto cached = FindFriendInfo(playerId)) return PlayerCtrlCheckUserCode(cached->UserCode);
    state.PlayerCtrlCheckFriend = true;
}

void ChatFriendShowPlayerCtrl(const std::string& userCode, const std::string& resCode, const std::string& name,
                              int32_t anchor, Vector2 offset) {
    ReadyPlayerCard(resCode, name, anchor, offset, true);
    PlayerCtrlCheckUserCode(userCode);
}

void PlayerCtrlCheckUserCode(const std::string& userCode) {
    State().PlayerCtrlUserCode = userCode;
    State().PlayerCtrlShowAddFriend = !IsFriend(userCode);
    FriendPanelHooks::Get().openPlayerCard.EmitGuarded(State().SavedAnchordPos, State().SaveOffsetPos);
}

std::string GetUserInfo(const std::string& userCode) {
    const auto& profiles = State().AllUserInfos;
    const auto found = profiles.find(userCode);
    return found == profiles.end() ? userCode : found->second.usernick;
}

std::string GetPlayerIMUserId() {
    return AppConst().IMUserId;
}

int32_t GetPlayerGender() {
    return AppConst().playerSex;
}

std::string GetPlayerIdByAccount(const std::string& account) {
    return PlayerByAccount(account).Player.UserCode().value_or("");
}

void SingleChat(const std::string& imId, const std::string& text) {
    IMManager::Instance().ChatSingleRequest(imId, text, 1);
}

void SingleChatInvite(const std::string& imId, const std::string& text) {
    const std::vector<std::string> parts = plexo_ExtensionsString::Split(text, "&");
    if (parts.size() < 3) throw std::invalid_argument("an invitation is three texts joined by \"&\"");
    FriendsState& state = State();
    // From "a&b&c" the first text becomes InviteTarget and the third targetFriend; the second is
    // not used. The rest of the invitation must have been set before by InviteInfo and SetRoomId,
    // as the whole record is sent.
    state.InvitedInfo.InviteTarget = parts[0];
    state.InvitedInfo.targetFriend = parts[2];
    IMManager::Instance().ChatSingleRequest(imId, nlohmann::json(state.InvitedInfo).dump(), 12);
}

void SetRoomId(uint64_t roomId) {
    State().InvitedInfo.roomId = std::to_string(roomId);
}

void InviteInfo(const std::string& mapId, const std::string& creatorNick, const std::string& mapName,
                const std::string& mapMd5, int32_t screenSchema, const std::string& thumbnail,
                const std::string& playNum, const std::string& collectNum, const std::string& creatorHead) {
    // roomId, targetFriend and InviteTarget keep what they had; SetRoomId and SingleChatInvite set
    // them.
    FriendInviteInfo& invitation = State().InvitedInfo;
    invitation.mapId = mapId;
    invitation.mapCreateUserNickName = creatorNick;
    invitation.mapName = mapName;
    invitation.mapMd5 = mapMd5;
    invitation.mapScreenSchema = screenSchema;
    invitation.thumb270x153 = thumbnail;
    invitation.playNum = playNum;
    invitation.collectNum = collectNum;
    invitation.mapCreateUserHeadUrl = creatorHead;
    invitation.owner = AppConst().privateRoomOwner;
    LogService::Log("InviteInfo1:mapid - {0} {1} {2} {3} {4} {5} {6} {7} {8}", mapId, creatorNick, mapName, mapMd5,
                    screenSchema, thumbnail, playNum, collectNum, creatorHead);
    if (!mapName.empty()) State().MapName = mapName;
}

void InviteInfo(const FriendInviteInfo& invitation) {
    // Replaces every field, the room id included, so SetRoomId has to come after this to have an
    // effect.
    State().InvitedInfo = invitation;
    LogService::Log("InviteInfo2:mapid - {0} {1} {2} {3} {4} {5} {6} {7} {8} {9} {10} {11} {12}", invitation.mapId,
                    invitation.roomId, invitation.owner, invitation.mapCreateUserNickName, invitation.mapName,
                    invitation.mapMd5, invitation.mapScreenSchema, invitation.thumb270x153, invitation.playNum,
                    invitation.collectNum, invitation.mapCreateUserHeadUrl, invitation.targetFriend,
                    invitation.InviteTarget);
    if (!invitation.mapName.empty()) State().MapName = invitation.mapName;
}

// Gives the live list, not a copy: adding, deleting or clearing changes it under a caller who is
// iterating over it.
const std::vector<std::string>& GetIgnorePlayerList() {
    return State().IgnorePlayerList;
}

void AddIgnorePlayerList(const std::string& userCode) {
    // Moved to the end. Unlisting first would unmute the voice of a player who stays ignored.
    std::erase(State().IgnorePlayerList, userCode);
    State().IgnorePlayerList.push_back(userCode);
}

void DeleteIgnorePlayerList(const std::string& userCode) {
    // A player who was not listed keeps whatever mute is set.
    if (std::erase(State().IgnorePlayerList, userCode) == 0) return;
    LocalMuteUserByPlayerCode(userCode, false);
}

void ClearIgnorePlayerList() {
    State().IgnorePlayerList.clear();
}

std::optional<std::string> FindIgnorePlayerList(const std::string& text) {
    const auto& list = State().IgnorePlayerList;
    const auto found = std::find(list.begin(), list.end(), text);
    return found == list.end() ? std::nullopt : std::optional(*found);
}

void IgnoreMuteUserByPlayerCode(const std::string& account) {
    LocalMuteUserByPlayerCode(GetPlayerIdByAccount(account), true);
}

bool PlayerIsIgnore(const std::string& account) {
    // With an empty list no player is looked up, so even an unknown account gives false; otherwise
    // such an account throws.
    if (State().IgnorePlayerList.empty()) return false;
    return FindIgnorePlayerList(GetPlayerIdByAccount(account)).has_value();
}

void OnLocalPlayerStarted() {
    FriendsState& state = State();
    if (!state.FriendOnline || QVAppService::sharedInstance().IsStudioAppType()) return;
    // The old friends go first, so that they do not count as friends while the new list is
    // awaited. Connect comes before the list is requested, since both go through the same
    // IMManager.
    state.FPTimeStamp = 0;
    state.IMFriendList.clear();
    state.IMListFriendId.clear();
    Connect();
    FriendList(true);
    NetworkManager::GetIgnorePlayers(AppConst().UserId, [](const std::vector<std::string>& ignored) {
        // Cleared only when the answer is here, so the former list holds until then. A code that
        // comes twice is listed once: "a", "b", "a" leaves "b", "a".
        ClearIgnorePlayerList();
        for (const std::string& userCode : ignored) AddIgnorePlayerList(userCode);
    });
}

}  // namespace qv::ScriptApiHelper

namespace qv {

// Shared by the lookups of CheckFriend and ShowPlayerCtrl. Malformed JSON throws before the state
// is touched, and an empty answer changes nothing.
void IMCallBackService::OnUserCodes(const std::string& data) {
    const auto found = nlohmann::json::parse(data).get<std::vector<FriendUserCode>>();
    FriendsState& state = FriendsState::Get();
    if (!found.empty() && !state.CheckFriendPlayerId.empty()) {
        // Cleared before the event is raised: if a handler calls CheckFriend again, the id it
        // stores must not be wiped afterwards.
        state.CheckFriendPlayerId.clear();
        ScriptApiHelper::CheckFriendByUserCode(found.front().UserCode);
    }
    if (!found.empty() && !state.PlayerCtrlCheckId.empty())
        ScriptApiHelper::PlayerCtrlCheckUserCode(found.front().UserCode);
    for (const FriendUserCode& player : found) {
        std::erase_if(state.TempChatCheckList,
                      [&](const FriendUserCode& known) { return known.UserCode == player.UserCode; });
        state.TempChatCheckList.push_back(player);
    }
}

namespace {

/// "{0} wants to be your friend".
constexpr int32_t kNewApplyText = 110450;

}  // namespace

void IMCallBackService::ShowFriendApplyTipsUI(const std::string& text) {
    FriendsState::Get().AddMsgStr = text;
    FriendPanelHooks::Get().openNewApplyTip.EmitGuarded();
}

void IMCallBackService::AskStatuses() {
    NetworkManager::GetGameStatus(FriendsState::Get().IMListFriendId, [](const std::string& data) {
        ScriptApiHelper::GetPlayerStatusCallBack(nlohmann::json::parse(data).get<std::vector<FriendStatusInfo>>());
    });
    NetworkManager::CheckOnlineStatus(AppConst().UserId, [](const std::string& data) {
        if (!nlohmann::json::parse(data).value("online", false)) {
            LogService::LogWarning("[IM] the presence service does not count this user online");
        }
    });
}

void IMCallBackService::AskTipsPlayerStatus(const std::string& imUserId) {
    NetworkManager::GetGameStatus({imUserId}, [](const std::string& data) {
        // The tip's player joins the friends' statuses, in place of what was known of them, so that the list stays
        // the friends' own otherwise.
        std::vector<FriendStatusInfo> statuses = FriendsState::Get().IMFriendStatusList;
        for (const FriendStatusInfo& status : nlohmann::json::parse(data).get<std::vector<FriendStatusInfo>>()) {
            // With statuses of "a" and "b" known, an answer about "b" leaves "a" and then the new
            // "b". Without the erase a player would be listed twice.
            std::erase_if(statuses, [&](const FriendStatusInfo& known) { return known.openId == status.openId; });
            statuses.push_back(status);
        }
        ScriptApiHelper::GetPlayerStatusCallBack(statuses);
    });
}

void IMCallBackService::Update() {
    IMManager& chat = IMManager::Instance();
    // Comes first, so that whatever it changes in the state is taken up by the steps below in the
    // same frame.
    chat.Update();
    FriendsState& state = FriendsState::Get();
    using namespace ScriptApiHelper;
    // A client that exists tries again by itself; one that could not even start is made anew.
    static double lastAttempt = -1e300;
    if (state.NeedReconnect && !chat.HasClient()) {
        // The time is turned into milliseconds, the unit of the wait. If the wait were 5000, an
        // attempt at 12000 would allow the next from 17000 on. The huge negative start value lets
        // the first attempt through at once.
        const double now = Clock::UnscaledTime() * 1000;
        if (now - lastAttempt >= state.RECONNECT_SLEEPTIME) {
            lastAttempt = now;
            Connect();
        }
    }
    // Here and below, exchange takes the flag down before the work is done. A handler that asks
    // again while its event is being raised thus sets the flag anew for the next frame, where
    // clearing it afterwards would lose the request.
    if (std::exchange(state.IMFriendListIsReadly, false)) {
        // Read again further down, so the statuses of a new list are asked for in this same call.
        state.GetFriendStatusList = true;
        RaiseOnClient(kFriendListChanged, ToScript(state.IMFriendList));
    }
    if (std::exchange(state.NewApplyIsReadly, false)) {
        ShowFriendApplyTipsUI(LanguageUtils::GetLanguage(kNewApplyText, state.LastApplyInfo.PlayerName));
        FriendPanelHooks::Get().openNewApplyWindow.EmitGuarded();
        RaiseOnClient("OnNewChatFriendApplyMessage", ToScript(state.LastApplyInfo));
    }
    if (std::exchange(state.IMFriendApplyListIsReadly, false)) {
        RaiseOnClient("OnFriendApplyListReflesh", ToScript(state.IMFriendApplyList));
    }
    if (std::exchange(state.GetFriendStatusList, false)) AskStatuses();
    if (std::exchange(state.DelFriendIsReadly, false)) {
        FriendPanelHooks::Get().openDelFriendTip.EmitGuarded();
    }
    if (std::exchange(state.CheckFriendIsReadly, false)) {
        state.TempFriendList = {state.CheckFriendPlayerId};
        NetworkManager::GetOtherUserCode(state.TempFriendList, OnUserCodes);
    }
    if (std::exchange(state.PlayerCtrlCheckFriend, false)) {
        state.TempFriendList = {state.PlayerCtrlCheckId};
        NetworkManager::GetOtherUserCode(state.TempFriendList, OnUserCodes);
    }
    // Needs a question, an answer and at least one player, since front() below must not be called
    // on an empty list. An empty answer leaves both flags up, and the next list that
    // FriendInfoCallBack stores is taken instead.
    if (state.GetPlayerInfoByIMId && state.GetPlayerInfoByIMIdIsReadly && !state.GetPlayerInfoList.empty()) {
        state.GetPlayerInfoByIMId = state.GetPlayerInfoByIMIdIsReadly = false;
        for (const FriendListItem& item : state.GetPlayerInfoList) {
            std::erase_if(state.TempChatCheckList,
                          [&](const FriendUserCode& known) { return known.UserCode == item.IMUserId; });
            // The values follow the order of FriendUserCode's fields: OpenId, UserCode, Nick,
            // Gender, HeadIcon. FriendListItem has the icon before the name and gender, and as all
            // are texts, a swapped pair would still compile.
            state.TempChatCheckList.push_back(
                {item.PlayerUid, item.IMUserId, item.PlayerName, item.Gender, item.HeadIcon});
        }
        if (std::exchange(state.GetPlayerInfoByTips, false)) {
            state.AddMsgPlayerName = state.GetPlayerInfoList.front().PlayerName;
            state.AddFriendPlayerId = state.GetPlayerInfoList.front().IMUserId;
            AskTipsPlayerStatus(state.AddFriendPlayerId);
        }
        RaiseOnClient(kPlayerInfoFound, ToScript(state.GetPlayerInfoList.front()));
    }
}

}  // namespace qv
