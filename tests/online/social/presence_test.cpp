#include <gmock/gmock.h>

#include <fmt/format.h>
#include "backend/backend.h"

#include "core/helpers/digest.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/map_service.h"
#include "net/web/network_manager.h"
#include "net/web/web_hooks.h"
#include "online/social/friends.h"
#include "online/social/friends_state.h"
#include "support/console_capture.h"
#include "support/engine_test.h"
#include "support/frames.h"

namespace qv {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

/// Ann, signed in, whose pump asks the stand-in's presence service.
class PresenceTest : public test::EngineTest {
protected:
    PresenceTest() {
        backend.server.KeepRequests();
        LogService::EnableLog = true;
        QVAppService::sharedInstance().AppType = ApplicationType::Client;
        AppConst().GatewayUrl = backend.Url();
        AppConst().UserId = "ann";
        AppConst().Token = "ann-token";
        backend.accounts.Add({.account = "ann", .token = "ann-token"});
        AppConst().initKey = backend.initKey = "init";
    }
    ~PresenceTest() override {
        LogService::EnableLog = false;
        state = {};
        AppConst() = {};
        QVAppService::sharedInstance() = {};
    }

    bool PumpUntil(const std::function<bool()>& done) {
        return test::StepUntil([&] {
            IMCallBackService::Update();
            return done();
        });
    }

    /// With the IM service, which knows who is whose friend.
    backend::Backend backend{{.chat = true}};
    test::ConsoleCapture console;
    FriendsState& state = FriendsState::Get();
};

TEST_F(PresenceTest, TheLookUpCompletesTheCardAndCachesThePlayer) {
    std::vector<std::string> cards;
    const Subscription opened = FriendPanelHooks::Get().openPlayerCard.Connect(
        [&](int32_t, Vector2) { cards.push_back(state.PlayerCtrlUserCode); });
    state.IMListFriendId = {"bob"};
    ScriptApiHelper::ShowPlayerCtrl("bob", "res", "Bob", 4, {0, 0});
    ASSERT_TRUE(PumpUntil([&] { return !cards.empty(); })) << console.Text();
    EXPECT_THAT(cards, ElementsAre("bob"));
    EXPECT_FALSE(state.PlayerCtrlShowAddFriend) << "bob is a friend already";
    ASSERT_EQ(state.TempChatCheckList.size(), 1u);
    EXPECT_EQ(state.TempChatCheckList[0].UserCode, "bob");
    EXPECT_THAT(state.TempFriendList, ElementsAre("bob"));

    // Once cached, a friendship check needs no look-up, and the service heard only the first.
    ScriptApiHelper::CheckFriend("bob");
    EXPECT_FALSE(state.CheckFriendIsReadly);
    EXPECT_EQ(backend.server.Received("presence/userCode").size(), 1u);
}

TEST_F(PresenceTest, ARefusedLookUpIsLoggedAndChangesNothing) {
    // Signed with another key than the service's.
    backend.initKey = "other";
    ScriptApiHelper::CheckFriend("bob");
    ASSERT_TRUE(PumpUntil([&] { return console.Text().find("CheckRelationError") != std::string::npos; }));
    EXPECT_THAT(console.Text(), HasSubstr("CheckRelationError : code == 2 bad signature"));
    EXPECT_EQ(state.CheckFriendPlayerId, "bob");
    EXPECT_TRUE(state.TempChatCheckList.empty());
}

TEST_F(PresenceTest, TheIgnoredPlayersAreLoadedWhenThePlayerStartsAndAreNobodyElsesToRead) {
    backend.presence.Ignore("ann", "carol");
    backend.presence.Ignore("bob", "ann");
    state.IgnorePlayerList = {"stale"};
    ScriptApiHelper::OnLocalPlayerStarted();
    ASSERT_TRUE(PumpUntil([&] { return state.IgnorePlayerList != std::vector<std::string>{"stale"}; }));
    EXPECT_THAT(state.IgnorePlayerList, ElementsAre("carol"));

    AppConst().UserId = "mallory";
    AppConst().Token = "mallory-token";
    backend.accounts.Add({.account = "mallory", .token = "mallory-token"});
    const auto keep = [&](const std::vector<std::string>& ignored) { state.IgnorePlayerList = ignored; };
    NetworkManager::GetIgnorePlayers("bob", keep);
    ASSERT_TRUE(PumpUntil([&] { return console.Text().find("GetIgnorePlayers failed") != std::string::npos; }));
    EXPECT_THAT(console.Text(), HasSubstr("GetIgnorePlayers failed: 4 not your list"));
    EXPECT_THAT(state.IgnorePlayerList, ElementsAre("carol"));
}

TEST_F(PresenceTest, AnIgnoreListThatDoesNotReadChangesNothing) {
    EXPECT_THAT(NetworkManager::IMGetIgnorePlayers(R"({"code": 1, "message": "", "data": ["carol", "dave"]})").data,
                ElementsAre("carol", "dave"));
    state.IgnorePlayerList = {"carol"};
    for (const char* answer : {R"({"code": 1, "data": [7]})", R"({"code": 1, "data": "carol"})", "not json"}) {
        backend.server.Override("presence/ignored", backend::Reply::Json(answer));
        const size_t logged = console.Text().size();
        ScriptApiHelper::OnLocalPlayerStarted();
        ASSERT_TRUE(PumpUntil([&] {
            return console.Text().find("presence/ignored failed", logged) != std::string::npos;
        })) << answer;
        EXPECT_THAT(state.IgnorePlayerList, ElementsAre("carol")) << answer;
    }
}

TEST_F(PresenceTest, ASavedIgnoreListIsWhatTheNextStartLoadsAndOnlyItsOwnerMaySaveIt) {
    NetworkManager::SaveIgnorePlayers("ann", {"carol", "dave"});
    ASSERT_TRUE(PumpUntil([&] { return !backend.server.Received("presence/setIgnored").empty(); }));
    AppConst().UserId = "mallory";
    AppConst().Token = "mallory-token";
    backend.accounts.Add({.account = "mallory", .token = "mallory-token"});
    NetworkManager::SaveIgnorePlayers("ann", {});
    ASSERT_TRUE(PumpUntil([&] { return console.Text().find("SaveIgnorePlayers failed: 4") != std::string::npos; }));

    AppConst().UserId = "ann";
    AppConst().Token = "ann-token";
    backend.accounts.Add({.account = "ann", .token = "ann-token"});
    ScriptApiHelper::OnLocalPlayerStarted();
    ASSERT_TRUE(PumpUntil([&] { return !state.IgnorePlayerList.empty(); })) << console.Text();
    EXPECT_THAT(state.IgnorePlayerList, ElementsAre("carol", "dave"));
}

TEST_F(PresenceTest, AProfileAskedFromATipAddsThatPlayersGameStatusToTheFriends) {
    backend.im->Befriend("ann", "dave");
    state.IMFriendStatusList = {{.flag = "1", .userCode = "bob", .openId = "bob"},
                                {.flag = "1", .userCode = "dave", .openId = "dave", .roomId = "old"}};
    ScriptApiHelper::GetPlayerInfobyTips("dave");
    ScriptApiHelper::FriendInfoCallBack({{.IMUserId = "dave", .PlayerName = "Dave"}});
    ASSERT_TRUE(PumpUntil([&] { return !backend.server.Received("presence/gameStatus").empty(); }));
    ASSERT_TRUE(PumpUntil([&] { return state.IMFriendStatusList.back().roomId != "old"; })) << console.Text();
    ASSERT_EQ(state.IMFriendStatusList.size(), 2u);
    EXPECT_EQ(state.IMFriendStatusList[0].userCode, "bob");
    EXPECT_EQ(state.IMFriendStatusList[1].userCode, "dave");
    EXPECT_EQ(state.AddMsgPlayerName, "Dave");
}

TEST_F(PresenceTest, AReadyFriendListAsksTheFriendsGameStatusWhichOnlyFriendsAreTold) {
    backend.im->Befriend("ann", "bob");
    backend.im->Befriend("ann", "carol");
    backend.im->Befriend("carol", "dave");
    state.IMListFriendId = {"bob", "carol", "dave"};
    state.IMFriendListIsReadly = true;
    ASSERT_TRUE(PumpUntil([&] { return !state.IMFriendStatusList.empty(); })) << console.Text();
    // Dave is a friend of a friend only, and the service says nothing of him.
    ASSERT_EQ(state.IMFriendStatusList.size(), 2u);
    EXPECT_EQ(state.IMFriendStatusList[1].userCode, "carol");
    EXPECT_EQ(state.IMFriendStatusList[1].flag, "0");
    // The player's own presence is asked beside the friends' statuses, and may be answered after them.
    ASSERT_TRUE(PumpUntil([&] { return !backend.server.Received("presence/online").empty(); }));
    EXPECT_EQ(backend.server.Received("presence/online").size(), 1u);
}

TEST_F(PresenceTest, AFriendsRoomIsJoinedWithTheMapsDetailsOnceTheServiceKnowsTheMap) {
    backend.Publish({.mapId = 3, .name = "Arena"}, AsBytes(std::string_view("archive")));
    AppConst().UserPwd = "secret";
    std::vector<std::string> calls;
    std::vector<WebValues> arguments;
    const Subscription heard = WebHooks::Get().applicationCall.Connect(
        [&](const std::string& module, const std::string& function, const WebValues& values) {
            calls.push_back(module + "." + function);
            arguments.push_back(values);
        });
    ScriptApiHelper::RequestJoinInRoomID("99", "77");
    ScriptApiHelper::RequestJoinInRoomID("3", "77");
    ASSERT_TRUE(test::StepUntil([&] { return calls.size() == 2; }));
    EXPECT_THAT(calls, ElementsAre("Network.RespSetMapData", "Network.RequestJoinInRoomID"));
    // The lobby gets the answer's bytes as they came, then the map, the room and the invitation's origin.
    ASSERT_EQ(arguments[0].size(), 1u);
    const auto details = ProtoTool::GetStruct<proto::S2C_GetMapDetailInfo>(std::get<Bytes>(arguments[0][0]));
    ASSERT_TRUE(details.mapInfos);
    EXPECT_EQ(details.mapInfos->mapGuid, 3);
    ASSERT_EQ(arguments[1].size(), 3u);
    EXPECT_EQ(std::get<std::string>(arguments[1][0]), "3");
    EXPECT_EQ(std::get<std::string>(arguments[1][1]), "77");
    EXPECT_EQ(std::get<int64_t>(arguments[1][2]), 4);
    // The unknown map is asked about too, and answers nothing: its question may still be on its way when the known
    // map's answer has been heard.
    ASSERT_TRUE(test::StepUntil([&] { return backend.server.Received("map/info").size() == 2; }));
    const auto asked = backend.server.Received("map/info");
    // The two questions travel at once, so they may arrive in either order.
    std::vector<int64_t> maps;
    for (const auto& each : asked) {
        const auto request = ProtoTool::GetStruct<proto::C2S_GetOneMyMap>(AsBytes(each.body));
        EXPECT_EQ(request.md5, Md5Hex("ann&secret"));
        maps.push_back(request.mapGuid);
    }
    EXPECT_THAT(maps, UnorderedElementsAre(99, 3));
}

TEST_F(PresenceTest, AMapsDetailsThatCannotBeReadEndTheJoinWithAnError) {
    backend.Publish({.mapId = 3, .name = "Arena"}, AsBytes(std::string_view("archive")));
    std::vector<std::string> calls;
    const Subscription heard =
        WebHooks::Get().applicationCall.Connect([&](const std::string& module, const std::string& function,
                                                    const WebValues&) { calls.push_back(module + "." + function); });
    {
        const auto lock = backend.server.Lock();
        // A length that runs past the end of the body.
        backend.server.Override("map/info", {.body = "\x12\x05"});
    }
    ScriptApiHelper::RequestJoinInRoomID("3", "77");
    ASSERT_TRUE(test::StepUntil([&] { return console.Text().find("cannot be read") != std::string::npos; }));
    EXPECT_THAT(console.Text(), HasSubstr("The details of map 3"));
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace qv
