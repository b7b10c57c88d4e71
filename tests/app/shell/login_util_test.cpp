#include "app/shell/host/login_util.h"

#include <gmock/gmock.h>

#include "app/shell/host/host_messages.h"
#include "app/shell/shell_test.h"
#include "app/shell/startup/game_manager.h"
#include "app/shell/startup/server_info.h"
#include "app/tools/debug_console/debug_console.h"
#include "app/ui_kit/text/name_rules.h"
#include "core/helpers/digest.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/log_service.h"
#include "engine/animation/animator.h"
#include "engine/animation/graph.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "net/protocol/codec.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/login.h"
#include "net/protocol/records/message_id.h"
#include "net/protocol/records/notification.h"
#include "net/protocol/records/result_codes.h"
#include "net/web/network_manager.h"
#include "net/web/record_point_to_server.h"
#include "net/web/web_hooks.h"
#include "support/console_capture.h"
#include "support/frames.h"

namespace qv {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

class HostLoginScene : public ::testing::Test {
protected:
    HostLoginScene() : logging_(LogService::EnableLog.exchange(true)) { RecordPointToServer::Instance() = {}; }
    ~HostLoginScene() override {
        LoginUtil::Destroyed();
        RecordPointToServer::Instance() = {};
        LogService::EnableLog = logging_;
    }

    static std::string Parameters(const std::string& device) {
        return device + "&en&SIGN-VALUE&ad&1.0&linux&6&box&TOKEN-VALUE&uu&sdk&imei&mac&uc&oid&42&SESSION-ID";
    }

    test::ConsoleCapture log;

private:
    bool logging_;
};

TEST_F(HostLoginScene, ItsMessagesArriveOnlyWhileTheLoginSceneIsUp) {
    const RecordPointToServer& recorder = RecordPointToServer::Instance();
    HostMessages::Deliver("LoginUtil", "ReceivePointerParms", Parameters("early"));
    EXPECT_EQ(recorder.deviceId, "");

    LoginUtil::Created();
    HostMessages::Deliver("LoginUtil", "toEngineForRoute", "ReceivePointerParmsFinal?" + Parameters("route"));
    EXPECT_EQ(recorder.deviceId, "route");
    EXPECT_THAT(log.Text(), HasSubstr("$$$point str is:ea_234"));
    // The route's name alone has no values, and too few are refused whole.
    HostMessages::Deliver("LoginUtil", "toEngineForRoute", "ReceivePointerParmsFinal");
    EXPECT_THAT(log.Text(), HasSubstr("receive parmas is error"));
    HostMessages::Deliver("LoginUtil", "ReceivePointerParms", "short&en");
    EXPECT_EQ(recorder.deviceId, "route");
    HostMessages::Deliver("LoginUtil", "ReceivePointerParms", Parameters("direct"));
    EXPECT_EQ(recorder.deviceId, "direct");
    EXPECT_THAT(log.Text(), HasSubstr("$$$point str is:ea_075"));

    // Gone with the scene: a late message changes nothing.
    LoginUtil::Destroyed();
    HostMessages::Deliver("LoginUtil", "toEngineForRoute", "ReceivePointerParmsFinal?" + Parameters("late"));
    EXPECT_EQ(recorder.deviceId, "direct");
    EXPECT_THAT(log.Text(), HasSubstr("finds no login scene"));
    for (const char* secret : {"SIGN-VALUE", "TOKEN-VALUE", "SESSION-ID"}) {
        EXPECT_THAT(log.Text(), Not(HasSubstr(secret)));
    }
}

TEST_F(HostLoginScene, AReviewServersAddressMakesAPhoneReadTheReviewCopyOfTheServerInformation) {
    const std::string kept = AppConst().serverListUrl;
    LoginUtil::Created();
    const struct {
        const char* address;
        bool review;
    } kAddresses[] = {
        {"https://review.quovale.net/serverlist", true},
        {"https://review.quovale.net/serverlist/v2", false},
        {"https://cdn.review-update.quovale.net/list", true},
        {"http://storecheck.quovale.net", true},
        {"http://127.0.0.1:8000", false},
    };
    for (const auto& [address, review] : kAddresses) {
        HostMessages::Deliver("LoginUtil", "ReceiveServerListUrl", std::string(address));
        EXPECT_EQ(AppConst().serverListUrl, address);
        EXPECT_EQ(AppConst().isRemandFlag, review) << address;
        const std::string shipped = review ? "/RemandServerInfo.json" : "/ReleaseServerInfo.json";
        EXPECT_THAT(ServerInfoAddress("Android"), EndsWith(shipped)) << address;
        EXPECT_THAT(ServerInfoAddress("iOS"), AllOf(StartsWith("file:///"), EndsWith(shipped))) << address;
        // A desktop asks the address itself, which already names the review servers.
        EXPECT_EQ(ServerInfoAddress("Linux"), std::string(address) + "/server_info/serversInfo_1_0_1.json");
    }
    EXPECT_THAT(log.Text(), HasSubstr("$$$point str is:ea_076"));
    AppConst().serverListUrl = kept;
    AppConst().isRemandFlag = false;
}

TEST(ServerInformation, AnEditorEnvironmentCountsWhateverItsTextAndOnlyWhenItIsThere) {
    const AppConstants kept = AppConst();
    const struct {
        const char* common;
        bool editor;
    } kCases[] = {
        {R"({"editorEnv": "studio"})", true},
        {R"({"editorEnv": ""})", true},
        {R"({"editorEnv": null})", false},
        {R"({"adId": "x"})", false},
    };
    for (const auto& [common, editor] : kCases) {
        const std::optional<ServersInfoData> info =
            ServersInfoData::Parse(std::string(R"({"common": )") + common + "}");
        ASSERT_TRUE(info) << common;
        info->Apply();
        EXPECT_EQ(NameRuleUtils::EditorEnv(), editor) << common;
    }
    NameRuleUtils::m_EditorEnv().reset();
    AppConst() = kept;
}

/// The program at its login scene, which the player has not left.
class LoginScene : public test::ShellTest {
protected:
    LoginScene() { options.lobby = true; }

    void SetUp() override {
        Start();
        ASSERT_TRUE(test::StepUntil(LoginUtil::IsLoaded, 60)) << log.Text();
    }

    static Node& Make(const char* name) { return Node::Create(name, Scene::Active()); }
};

TEST_F(LoginScene, APhoneNumberIsSpacedAsItIsTypedAndItsButtonTurnsOnWhenItIsWhole) {
    Node& input = Make("Phone");
    auto& field = input.AddComponent<ui::InputField>();
    Node& next = Make("Next");
    auto& button = next.AddComponent<ui::Button>();
    button.SetInteractable(false);
    const struct {
        const char* typed;
        const char* shown;
        size_t caret;
    } kTyped[] = {
        {"13", "13", 0},
        {"138", "138 ", 4},
        {"1381", "138 1", 5},
        {"138 123", "138 123", 0},
        {"138 1234", "138 1234 ", 9},
        {"138 12345", "138 1234 5", 10},
        {"138 1234 ", "138 1234 ", 0},
        {"138 1234 567", "138 1234 567", 0},
    };
    for (const auto& [typed, shown, caret] : kTyped) {
        field.SetText(typed);
        field.SetSelection(0, 0);
        LoginUtil::DealPhoneNumber(&input, &next);
        EXPECT_EQ(field.GetText(), shown) << typed;
        EXPECT_EQ(field.CaretPosition(), caret) << typed;
    }
    EXPECT_FALSE(button.Interactable());
    field.SetText("138 1234 5678");
    LoginUtil::DealPhoneNumber(&input, nullptr);
    EXPECT_FALSE(button.Interactable());
    LoginUtil::DealPhoneNumber(&input, &next);
    EXPECT_TRUE(button.Interactable());

    // The login panel's Lua hears the number without spaces, or masked, through its callback; without one, nothing.
    RunLua(R"(LoginUtil.GetRealPhoneNumber("138 1234 5678", function(n) real = n end)
              LoginUtil.GetPhoneNumber("13812345678", function(n) masked = n end)
              LoginUtil.GetPhoneNumber("138", function(n) short = n end)
              LoginUtil.GetPhoneNumber("13812345678", nil)
              assert(real == "13812345678", real)
              assert(masked == "138****5678", masked)
              assert(short == "****", short)
              real, masked, short = nil, nil, nil)");
}

TEST_F(LoginScene, APasswordIsShownAndHiddenAndATipGivesWayToTheNextAndThenGoes) {
    Node& password = Make("Password");
    auto& field = password.AddComponent<ui::InputField>();
    LoginUtil::displayPassworld(&password);
    EXPECT_EQ(field.GetContentType(), ui::ContentType::Password);
    LoginUtil::displayPassworld(&password);
    EXPECT_EQ(field.GetContentType(), ui::ContentType::Standard);

    Node& first = Make("FirstTip");
    Node& second = Make("SecondTip");
    first.SetActive(false);
    second.SetActive(false);
    LoginUtil::ChangeUITransform(&first);
    EXPECT_TRUE(first.IsActiveSelf());
    test::StepFrames(2);
    const float left = LoginUtil::TipSecondsLeft();
    EXPECT_LT(left, LoginUtil::kTipSeconds);
    // The second replaces the first at once, with its own time.
    LoginUtil::ChangeUITransform(&second);
    EXPECT_FALSE(first.IsActiveSelf());
    EXPECT_TRUE(second.IsActiveSelf());
    EXPECT_EQ(LoginUtil::TipSecondsLeft(), LoginUtil::kTipSeconds);
    ASSERT_TRUE(test::StepUntil([&] { return !second.IsActiveSelf(); }, 30));
    EXPECT_LT(LoginUtil::TipSecondsLeft(), 0);
}

TEST_F(LoginScene, TheHostOpensTheDebugConsole) {
    DebugConsole* console = DebugConsole::Instance();
    ASSERT_TRUE(console);
    ASSERT_FALSE(console->GetNode().IsActiveSelf());
    ASSERT_TRUE(HostMessages::Deliver("AppNeedInterface", "OpenLogForEngine", std::nullopt));
    EXPECT_TRUE(console->GetNode().IsActiveSelf());
}

TEST_F(LoginScene, ThePicturesForTheDressingRoomAreTakenOnlyFromAHostThatEmbedsTheProgram) {
    ASSERT_TRUE(HostMessages::Deliver("AppNeedInterface", "toEngineForClothTextureData", "r7;2;f9"));
    EXPECT_THAT(log.Text(), HasSubstr("$$$$$$$$$receive clothTexture data is: r7;2;f9"));
    EXPECT_THAT(log.Text(), Not(HasSubstr("finds no dressing room")));
    // Embedded, it goes on to the dressing room, which is not shown at the login.
    AppConst().isPlatSubmit = true;
    ASSERT_TRUE(HostMessages::Deliver("AppNeedInterface", "toEngineForClothTextureData", "r7;2;f9"));
    AppConst().isPlatSubmit = false;
    EXPECT_THAT(log.Text(), HasSubstr("finds no dressing room"));
}

TEST_F(LoginScene, TheHostsLoginAnswerSignsTheUserInAndOneThatCannotBeReadGoesNowhere) {
    const auto answer = [](uint32_t result, std::string uid = "ann") {
        const proto::L2C_RespLogin login{.Result = result, .UID = uid, .Token = "t0k"};
        return ToBase64(proto::Encode(proto::L2C_RespLogin::kType, &login));
    };
    // The login scene is up before the application's Lua has loaded.
    ASSERT_TRUE(test::StepUntil([] {
        const auto* manager = AppFacade::Instance().GetManager<GameManager>("GameManager");
        return manager && manager->Initialize;
    })) << log.Text();
    ASSERT_TRUE(HostMessages::Deliver("LoginUtil", "ForAndroidFun", "not base64!"));
    EXPECT_THAT(log.Text(), HasSubstr("the login answer cannot be read"));
    ASSERT_TRUE(HostMessages::Deliver("LoginUtil", "ForAndroidFun", answer(5)));
    EXPECT_THAT(log.Text(), HasSubstr("the login was refused: 5"));
    ASSERT_TRUE(HostMessages::Deliver("LoginUtil", "ForAndroidFun", answer(0)));
    EXPECT_THAT(log.Text(), HasSubstr("signed in on the login page as ann"));
    // The login server's own success code signs in too.
    const auto ok = static_cast<uint32_t>(proto::Code(proto::RESP::EC_LOGIN_OK));
    ASSERT_TRUE(HostMessages::Deliver("LoginUtil", "ForAndroidFun", answer(ok, "bo")));
    EXPECT_THAT(log.Text(), Not(HasSubstr(fmt::format("the login was refused: {}", ok))));
    EXPECT_THAT(log.Text(), HasSubstr("signed in on the login page as bo"));
}

TEST_F(LoginScene, ThePushServersNoticesReachTheProgramThroughTheLobbysSocket) {
    ASSERT_TRUE(test::StepUntil([] {
        const auto* manager = AppFacade::Instance().GetManager<GameManager>("GameManager");
        return manager && manager->Initialize;
    })) << log.Text();
    auto* network = AppFacade::Instance().GetManager<NetworkManager>("NetworkManager");
    ASSERT_NE(network, nullptr);
    const auto push = [&](proto::MSGID id, const auto& notice) {
        network->messageReceived.Emit(static_cast<int32_t>(id), ProtoTool::GetPacket(notice));
    };
    int binds = 0;
    const Subscription bound =
        AppEventDispatcher::instance().Add(AppEventID::NotifyBind, [&](const auto&) { ++binds; });
    std::vector<std::pair<std::string, int32_t>> banners;
    const Subscription banner = WebHooks::Get().publicity.Connect(
        [&](const std::string& text, int32_t times) { banners.emplace_back(text, times); });
    using proto::EnumCurrencyType;
    push(proto::MSGID::P2C_Notify_Currency,
         proto::PC2P_UserMoneyMessage{.account = "ann", .nType = EnumCurrencyType::ET_Currency_Gold, .nValue = 500});
    push(proto::MSGID::P2C_Notify_Currency,
         proto::PC2P_UserMoneyMessage{.account = "ann", .nType = EnumCurrencyType::ET_Currency_Diamond, .nValue = 7});
    // No balance of another kind, and a new balance replaces the old one.
    push(proto::MSGID::P2C_Notify_Currency, proto::PC2P_UserMoneyMessage{.account = "ann", .nValue = 9});
    push(proto::MSGID::P2C_Notify_Currency,
         proto::PC2P_UserMoneyMessage{.account = "ann", .nType = EnumCurrencyType::ET_Currency_Gold, .nValue = 40});
    // Notices that only the editor or a game shows go through their handlers without a fault here.
    proto::PC2P_NotifyUserInfo user{.account = "ann", .nType = proto::NotifyTypeEnum::NTE_User};
    user.userNotifyInfo = proto::UserNotifyInfo{.id = 3, .nickName = "bo", .className = "hat", .operateTime = 1 << 30};
    push(proto::MSGID::P2C_Notify_User, user);
    push(proto::MSGID::P2C_Notify_User, proto::PC2P_NotifyUserInfo{.account = "ann"});
    push(proto::MSGID::P2C_Notify_Message, proto::PC2P_UserMessage{.message = "hello"});
    // A game's banner shows the notice's text as often as it says.
    push(proto::MSGID::P2C_Notify_Publicity,
         proto::PC2P_PublicityInfo{.Sender = "desk", .Content = "news", .Title = "headline", .RepeatTime = 2});
    push(proto::MSGID::P2C_Notify_Bind, proto::PC2P_BindThird{.account = "ann", .isBind = 1});
    ASSERT_TRUE(test::StepUntil([&] { return binds == 1; })) << log.Text();
    EXPECT_EQ(AppConst().Gold(), 40);
    EXPECT_EQ(AppConst().Diamond(), 7);
    EXPECT_THAT(banners, ElementsAre(std::pair<std::string, int32_t>("news", 2)));
    EXPECT_THAT(log.Text(), Not(HasSubstr("cannot be read")));
}

TEST_F(LoginScene, TheTipsClipPlaysAgainFromItsStart) {
    Node& tip = Make("Tip");
    auto& animator = tip.AddComponent<anim::Animator>();
    anim::Graph graph;
    animator.SetGraph(&graph);
    auto clip = std::make_shared<anim::Clip>();
    clip->name = "loginpanel_tips";
    auto other = std::make_shared<anim::Clip>();
    other->name = "idle";
    graph.Mixer(0).Add(clip).time = 2;
    graph.Mixer(0).Add(other).time = 3;
    LoginUtil::PlayAnimation(&tip);
    ASSERT_EQ(graph.Mixer(0).Playbacks().size(), 2u);
    EXPECT_EQ(graph.Mixer(0).Playbacks().back().clip, clip);
    EXPECT_EQ(graph.Mixer(0).Playbacks().back().time, 0);
    EXPECT_EQ(graph.Mixer(0).Playbacks().front().time, 3) << "the other clip goes on";
    // Without an animator there is nothing to play.
    LoginUtil::PlayAnimation(&Make("Plain"));
    LoginUtil::PlayAnimation(nullptr);
    animator.SetGraph(nullptr);
}

}  // namespace
}  // namespace qv
