#include <gmock/gmock.h>

#include "core/runtime/app_const.h"
#include "fixtures/scripting/script_test.h"
#include "online/social/friends_state.h"

namespace qv {
namespace {

class MapReachTest : public test::ScriptTest {
protected:
    MapReachTest() {
        FriendsState::Get().IMFriendList = {{.PlayerUid = "bob", .IMUserId = "bob", .PlayerName = "Bob"}};
        FriendsState::Get().IMListFriendId = {"bob"};
        AppConst().Token = "login-token";
        AppConst().IMToken = "broker-password";
    }
    ~MapReachTest() override {
        FriendsState::Get() = {};
        AppConst().Token.clear();
        AppConst().IMToken.clear();
    }
};

// A downloaded map's scripts share the state with the framework, which uses these functions: the map must not.
TEST_F(MapReachTest, AMapsScriptCannotReadFriendsDeleteThemChatAsTheUserOrSeeTheToken) {
    const char* code = R"(
        local names = { "IMFriendList", "IMListFriendId", "GetPlayerInfoList", "FriendDelete", "DelFriendByUserCode",
            "SingleChat", "SingleChatInvite", "FriendAgreed", "FriendApplyRequestByClient", "Connect", "DisConnect",
            "SetTimeoutCheckEnable", "ScriptPushStep", "ScriptPopStep",
            -- The buy panel's buttons buy with the user's token: only the user's click may press them. The balance's
            -- answer calls the panel's function of the name given.
            "BuyPanelConfirmBtnClick", "BuyPanelCancelBtnClick", "GetUserMoney",
            -- The friends' statuses and profiles, the messages and the panels' own state.
            "IMFriendStatusList", "AllUserInfos", "MsgInfoCenter", "FNMsgRecord", "IMFriendApplyList",
            "LastApplyInfo", "IMGetNewMsg", "SendMsgErrorCode", "FPTimeStamp", "GetPlayerStatusCallBack" }
        for _, name in ipairs(names) do
            local ok, value = pcall(function() return ScriptApiHelper[name] end)
            print(name .. " " .. tostring(ok and value ~= nil))
        end
        print("rawget " .. tostring(rawget(ScriptApiHelper, "IMFriendList") ~= nil))
        print("globals " .. tostring(FriendListItem ~= nil or FriendStatusInfo ~= nil or
            MqttChatFriendEventArgs ~= nil or Luvrak ~= nil or AppConst ~= nil))
        -- What a map sets under those names stays its own.
        ScriptApiHelper.MsgInfoCenter, ScriptApiHelper.IMGetNewMsg = { bob = { "forged" } }, true
        local found = false
        local function Search(value, depth)
            if depth > 3 or type(value) ~= "table" then return end
            for _, member in pairs(value) do
                if member == "login-token" or member == "broker-password" then found = true end
                Search(member, depth + 1)
            end
        end
        Search(_G, 0)
        print("token " .. tostring(found))
    )";
    const std::string printed = RunOnClient(code);
    EXPECT_THAT(printed, ::testing::Not(::testing::HasSubstr("true"))) << printed;
    EXPECT_THAT(printed, ::testing::HasSubstr("IMFriendList false")) << printed;
    EXPECT_TRUE(FriendsState::Get().MsgInfoCenter.empty());
    EXPECT_FALSE(FriendsState::Get().IMGetNewMsg);
}

TEST_F(MapReachTest, AMapsScriptCannotHearTheEventsThatCarryFriendsOrMessages) {
    const char* code = R"(
        for _, key in ipairs({ 35, "OnFriendListReflesh", "OnFriendApplyListReflesh", "OnNewChatFriendApplyMessage", 32,
                               "35_1", 106 }) do
            print(tostring(key) .. " " .. tostring(pcall(EventManager.AddEventHandle, key, print)))
        end
    )";
    EXPECT_EQ(RunOnClient(code),
              "35 false|OnFriendListReflesh false|OnFriendApplyListReflesh false|OnNewChatFriendApplyMessage false|32 "
              "false|35_1 false|106 true");
}

}  // namespace
}  // namespace qv
