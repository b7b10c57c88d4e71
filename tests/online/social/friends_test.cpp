#include <gmock/gmock.h>

#include "core/runtime/app_const.h"
#include "fixtures/scripting/script_test.h"
#include "online/social/friends.h"
#include "online/social/friends_state.h"
#include "scripting/host/states/run_service.h"

namespace qv {
namespace {

using ::testing::ElementsAre;

class FriendsTest : public ::testing::Test {
protected:
    ~FriendsTest() override { state = {}; }
    FriendsState& state = FriendsState::Get();
};

TEST_F(FriendsTest, IgnoringTwiceMovesThePlayerToTheEndAndKeepsThemIgnored) {
    ScriptApiHelper::AddIgnorePlayerList("ann");
    ScriptApiHelper::AddIgnorePlayerList("bob");
    ScriptApiHelper::AddIgnorePlayerList("ann");
    EXPECT_THAT(state.IgnorePlayerList, ElementsAre("bob", "ann"));
    EXPECT_TRUE(state.IsIgnored("ann"));
    ScriptApiHelper::DeleteIgnorePlayerList("ann");
    EXPECT_FALSE(ScriptApiHelper::FindIgnorePlayerList("ann"));
}

TEST_F(FriendsTest, AnUnknownPlayerGetsTheTipAndACachedOneIsLookedUpByEitherId) {
    state.TempChatCheckList = {{.OpenId = "open-1", .UserCode = "code-1", .Nick = "Ann"}};
    EXPECT_EQ(ScriptApiHelper::FindFriendInfo("open-1")->UserCode, "code-1");
    EXPECT_EQ(ScriptApiHelper::FindFriendInfo("code-1")->OpenId, "open-1");

    state.IMFriendList = {{.IMUserId = "code-1"}, {.IMUserId = "code-2"}};
    state.IMListFriendId = {"code-1", "code-2"};
    ScriptApiHelper::DelFriendByClient("open-1", false);
    EXPECT_THAT(state.IMListFriendId, ElementsAre("code-2"));
    EXPECT_FALSE(state.DelFriendIsReadly);

    ScriptApiHelper::DelFriendByClient("stranger", false);
    EXPECT_TRUE(state.DelFriendIsReadly);
    EXPECT_EQ(state.DelFriendPlayerId, "stranger");
    EXPECT_THAT(state.IMListFriendId, ElementsAre("code-2"));
}

TEST_F(FriendsTest, AnInvitationTakesTheFirstAndLastPartsAndNeedsThree) {
    ScriptApiHelper::SingleChatInvite("bob", "a&map&b");
    EXPECT_EQ(state.InvitedInfo.InviteTarget, "a");
    EXPECT_EQ(state.InvitedInfo.targetFriend, "b");
    EXPECT_THROW(ScriptApiHelper::SingleChatInvite("bob", "a&b"), std::invalid_argument);
    EXPECT_EQ(ScriptApiHelper::GetUserInfo("nobody"), "nobody");
}

TEST_F(FriendsTest, AnInvitationNamesThePrivateRoomsOwnerAndKeepsTheLastMapName) {
    AppConst().privateRoomOwner = "owner-9";
    ScriptApiHelper::InviteInfo("12", "Cat", "Arena", "md5", 1, "thumb.png", "3", "4", "head.png");
    EXPECT_EQ(state.InvitedInfo.owner, "owner-9");
    EXPECT_EQ(state.InvitedInfo.mapScreenSchema, 1);
    EXPECT_EQ(state.MapName, "Arena");
    ScriptApiHelper::InviteInfo(FriendInviteInfo{.mapId = "13", .roomId = "77"});
    EXPECT_EQ(state.InvitedInfo.roomId, "77");
    EXPECT_EQ(state.MapName, "Arena") << "an invitation without a map name keeps the one before";
    AppConst().privateRoomOwner.clear();
}

TEST_F(FriendsTest, TheListsTakeWhatTheUserInfosHoldOfTheirUsersAndAreReady) {
    state.AllUserInfos["ann"] = {.usernick = "Ann", .avatarUrl = "ann.png", .gender = "f", .addDate = "2024-05-01"};
    state.IMFriendList = {{.IMUserId = "ann"}, {.IMUserId = "bob", .PlayerName = "Bob"}};
    state.IMFriendApplyList = {{.IMUserId = "ann"}};
    ScriptApiHelper::FriendList(false);
    ScriptApiHelper::FriendListApplyed("0", false);

    const FriendListItem& ann = state.IMFriendList[0];
    EXPECT_EQ(ann.PlayerName + " " + ann.HeadIcon + " " + ann.Gender + " " + ann.AddDate, "Ann ann.png f 2024-05-01");
    EXPECT_EQ(state.IMFriendList[1].PlayerName, "Bob") << "a user without infos keeps what the list had";
    const FriendApplyListItem& applicant = state.IMFriendApplyList[0];
    EXPECT_EQ(applicant.PlayerName + " " + applicant.HeadIcon + " " + applicant.Gender, "Ann ann.png f");
    EXPECT_TRUE(state.IMFriendListIsReadly && state.IMFriendApplyListIsReadly);
}

TEST_F(FriendsTest, AnAnswerThatArrivesBeforeTheQuestionIsNotTaken) {
    ScriptApiHelper::FriendInfoCallBack({{.IMUserId = "ann"}});
    EXPECT_FALSE(state.GetPlayerInfoByIMIdIsReadly);
    ScriptApiHelper::GetPlayerInfo("ann");
    ScriptApiHelper::FriendInfoCallBack({{.IMUserId = "ann", .PlayerName = "Ann"}});
    IMCallBackService::Update();
    EXPECT_FALSE(state.GetPlayerInfoByIMId);
    ASSERT_EQ(state.TempChatCheckList.size(), 1u);
    EXPECT_EQ(state.TempChatCheckList[0].Nick, "Ann");
}

class FriendsScriptTest : public test::ScriptTest {
protected:
    ~FriendsScriptTest() override { FriendsState::Get() = {}; }
};

TEST_F(FriendsScriptTest, AScriptBuildsAWholeInvitation) {
    // The framework's Lua sees the record; the maps' sandbox does not list it.
    QVLuaRunService::LocalLuaRunData().Lua->Run(R"(
        local info = FriendInviteInfo.New()
        info.mapId, info.roomId, info.mapCreateUserNickName, info.mapName = "12", "77", "Cat", "Arena"
        info.mapScreenSchema, info.thumb270x153, info.playNum, info.collectNum = 1, "thumb.png", "3", "4"
        info.mapCreateUserHeadUrl = "head.png"
        assert(FriendInviteInfo.New().mapScreenSchema == 0)
        ScriptApiHelper.InviteInfo(info))",
                                                "@test");
    const FriendInviteInfo& kept = FriendsState::Get().InvitedInfo;
    EXPECT_EQ(kept.roomId, "77");
    EXPECT_EQ(kept.mapCreateUserNickName, "Cat");
    EXPECT_EQ(kept.mapScreenSchema, 1);
    EXPECT_EQ(kept.thumb270x153, "thumb.png");
    EXPECT_EQ(kept.playNum, "3");
    EXPECT_EQ(kept.collectNum, "4");
    EXPECT_EQ(kept.mapCreateUserHeadUrl, "head.png");
}

TEST_F(FriendsScriptTest, TheApplicationsScriptsKeepTheirOwnFriendsStateAndHandTheProgramItsRecords) {
    QVLuaRunService::LocalLuaRunData().Lua->Run(R"(
        ScriptApiHelper.IMGetNewMsg, ScriptApiHelper.LeftUPUITrickTimes = true, 3
        ScriptApiHelper.SendMsgErrorCode = "1024"
        ScriptApiHelper.MsgInfoCenter = {ann = {"hi", "there"}}
        ScriptApiHelper.FNMsgRecord = {ann = "hi"}
        assert(ScriptApiHelper.IMGetNewMsg and ScriptApiHelper.LeftUPUITrickTimes == 3)
        assert(ScriptApiHelper.MsgInfoCenter.ann[1] == "there", "lists come back zero-based")
        assert(ScriptApiHelper.FNMsgRecord.ann == "hi" and not ScriptApiHelper.isIgnoreSuccess)
        local status = FriendStatusInfo.New()
        status.openId, status.nick, status.mapScreenSchema = "ann", "Ann", "1"
        ScriptApiHelper.GetPlayerStatusCallBack({status})
        assert(ScriptApiHelper.IMFriendStatusList[0].nick == "Ann")
        local profile = MqttChatFriendEventArgs.New()
        profile.usernick = "Bob"
        ScriptApiHelper.AllUserInfos = {bob = profile}
        ScriptApiHelper.NewFPTimeStamp = 41
        ScriptApiHelper.FriendListCallBack()
        assert(tostring(ScriptApiHelper.FPTimeStamp) == "42", "an int64 stays whole"))",
                                                "@test");
    const FriendsState& state = FriendsState::Get();
    EXPECT_TRUE(state.IMGetNewMsg);
    EXPECT_EQ(state.SendMsgErrorCode, "1024");
    EXPECT_THAT(state.MsgInfoCenter.at("ann"), ElementsAre("hi", "there"));
    ASSERT_EQ(state.IMFriendStatusList.size(), 1u);
    EXPECT_EQ(state.IMFriendStatusList[0].openId, "ann");
    EXPECT_EQ(state.IMFriendStatusList[0].nick, "Ann");
    EXPECT_EQ(state.IMFriendStatusList[0].mapScreenSchema, "1");
    EXPECT_EQ(state.AllUserInfos.at("bob").usernick, "Bob");
}

TEST_F(FriendsScriptTest, EachOfTheScriptsFlagsAndTextsHoldsItsOwnValue) {
    QVLuaRunService::LocalLuaRunData().Lua->Run(R"(
        local flags = { "IMFriendApplyNew", "IMFriendApplyNewRecord", "IMFriendApplyNewIsReadly", "IMGetNewMsg",
            "IMGetOldMsg", "isIgnoreSuccess", "UpdateFriendListReceive", "CloseFriendApplyCallBack" }
        for _, name in ipairs(flags) do
            for _, other in ipairs(flags) do ScriptApiHelper[other] = other == name end
            for _, other in ipairs(flags) do
                assert(ScriptApiHelper[other] == (other == name), name .. " also sets " .. other)
            end
        end
        local texts = { "SendMsgErrorCode", "IMFriendApplyErrorCode", "IMAgreeFriendApplyErrorCode" }
        for _, name in ipairs(texts) do ScriptApiHelper[name] = name end
        for _, name in ipairs(texts) do assert(ScriptApiHelper[name] == name, name) end
        ScriptApiHelper.FPTimeStamp, ScriptApiHelper.NewFPTimeStamp = 1, 2
        assert(tostring(ScriptApiHelper.FPTimeStamp) == "1" and tostring(ScriptApiHelper.NewFPTimeStamp) == "2"))",
                                                "@test");
    const FriendsState& state = FriendsState::Get();
    EXPECT_TRUE(state.CloseFriendApplyCallBack);
    EXPECT_FALSE(state.IMFriendApplyNew);
    EXPECT_EQ(state.IMAgreeFriendApplyErrorCode, "IMAgreeFriendApplyErrorCode");
}

}  // namespace
}  // namespace qv
