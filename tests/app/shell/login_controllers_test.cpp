/*
 * Checks the controllers around the login and the editor's launch scene. The first group puts
 * single components on bare nodes and watches what they change in shared state: the room
 * connection's address, the application's constants, the game state event and the controller in
 * place. These singletons outlast a node, so each round of a loop restores or destroys what it
 * touched. The second group starts a whole client as the editor, waits for the launch controller
 * and then calls its messages, timers and web requests directly.
 */
#include "app/shell/login_controllers.h"

#include "app/shell/game_world_controller.h"
#include "app/shell/shell_test.h"
#include "app/ui_kit/panels/popup_panel.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/app_const.h"
#include "engine/io/http_client.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "net/web/shop_res_import.h"
#include "online/sync/client/client_network_service.h"
#include "ui/widgets/network_tip.h"

namespace qv {
namespace {

class LoginControllerDebug : public test::RuntimeTest {};

TEST_F(LoginControllerDebug, OnlyDebugModeReplacesTheRoomServersAddressAndOnlyThePartsGiven) {
    struct Case {
        LoginDebugSettings settings;
        std::string ip;
        int32_t port;
    };
    // A separate object with the initial address, so it stays untouched when the controller
    // changes the singleton.
    const ClientNetworkService defaults;
    // Debug mode off changes nothing although both parts are given. Port 0 and an empty address
    // each mean "not given": the second case replaces only the address, the third only the port.
    for (const auto& [settings, ip, port] : {Case{{false, 7100, "10.0.0.9"}, defaults.ServerIp, defaults.ServerPort},
                                             Case{{true, 0, "10.0.0.9"}, "10.0.0.9", defaults.ServerPort},
                                             Case{{true, 7100, ""}, defaults.ServerIp, 7100}}) {
        ClientNetworkService& room = ClientNetworkService::Singleton();
        // The previous case may have changed the singleton, and a leftover 7100 would pass for the
        // work of this one.
        room.ServerIp = defaults.ServerIp;
        room.ServerPort = defaults.ServerPort;
        Node& node = Node::Create("Controller");
        node.AddComponent<LoginController>(settings);
        EXPECT_EQ(AppConst().IsDebugTest, settings.IsDebugMode);
        EXPECT_EQ(room.ServerIp, ip) << settings.IsDebugMode << settings.Port;
        EXPECT_EQ(room.ServerPort, port) << settings.IsDebugMode << settings.Port;
        node.Destroy();
    }
}

TEST_F(LoginControllerDebug, TheEnterGameButtonAsksForTheGameWorld) {
    std::vector<GameStateComponent::State> asked;
    // The listener is there before the button exists, so the check after the first frame also
    // covers a request made by the setup itself. The any_cast throws if the event carries another
    // type.
    const auto listening = QVEventService::RegisterCallBack(
        CLIENT_OWNER, EventTypeGameState,
        [&](QVEntity*, const std::any& data) { asked.push_back(std::any_cast<GameStateComponent::State>(data)); });
    Node& node = Node::Create("Enter");
    ui::Button& button = node.AddComponent<ui::Button>();
    node.AddComponent<EnterGameBtnController>().Btn = button;
    // The button is handed over after the component has been added, so the controller can only
    // hook the click later; this frame gives it the time to do so.
    test::StepFrames(1);
    EXPECT_TRUE(asked.empty());
    button.onClick.Emit();
    EXPECT_EQ(asked, std::vector{GameStateComponent::State::GameWorld});
    node.Destroy();
}

TEST_F(LoginControllerDebug, EnteringTheGameWorldPutsAFreshControllerInPlaceAndALauncherLosesItsHome) {
    for (const bool launched : {false, true}) {
        AppConst().isDependent = launched;
        Node& canvas = Node::Create("LoginCanvas");
        // Handles turn null when their object is destroyed, so `home` and `old` can be tested
        // afterwards without touching freed memory.
        const Handle<Node> home = Node::Create("home", &canvas);
        Node& node = Node::Create("Controller");
        const Handle<GameWorldController> old = node.AddComponent<GameWorldController>();
        ControllGameworld& swap = node.AddComponent<ControllGameworld>();
        EXPECT_EQ(ControllGameworld::Instance.Get(), &swap);

        // Called directly, without a frame, so the old controller must be gone and the new one
        // installed when it returns. "home" is removed only in the launched case.
        swap.enabledComponent();
        EXPECT_FALSE(old);
        const GameWorldController* fresh = node.GetComponent<GameWorldController>();
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(GameWorldController::Instance.Get(), fresh);
        EXPECT_EQ(static_cast<bool>(home), !launched) << launched;
        EXPECT_THAT(log.Text(), testing::HasSubstr("-------------------->激活"));
        // Destroyed at once, so the next round, which uses the same names, finds neither this
        // canvas nor this controller.
        node.DestroyImmediate();
        canvas.DestroyImmediate();
    }
}

/// The editor's launch scene, with its panels under "Canvas".
class EditorLaunch : public test::ShellTest {
protected:
    // The type decides which scene the client opens, so it is set before Start.
    EditorLaunch() { options.type = ApplicationType::Studio; }

    LaunchStudioController& StartAndWait() {
        Start();
        // An EXPECT, because the ASSERT macros can only be used in functions that return void.
        EXPECT_TRUE(test::StepUntil([] { return LaunchStudioController::instance.Get() != nullptr; }));
        return *LaunchStudioController::instance;
    }
};

TEST_F(EditorLaunch, FindsItsPanelsUnderTheCanvasAndShowsThem) {
    LaunchStudioController& controller = StartAndWait();
    ASSERT_TRUE(controller.popupPanel && controller.netWorkTip);
    EXPECT_EQ(controller.popupPanel->GetNode().Parent(), Scene::FindNode("Canvas"));

    // The related object, hidden by the caller, comes back with OK.
    Node& spinner = Node::Create("Loading");
    spinner.SetActive(false);
    bool asked = false;
    LaunchStudioController::ShowMessage(
        "again?", [&] { asked = true; }, nullptr, &spinner);
    EXPECT_TRUE(controller.popupPanel->GetNode().IsActiveInHierarchy());
    // Stands for the click on OK; the callback and the return of the related object both happen
    // within the call.
    controller.popupPanel->OnOKBtnClick();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(spinner.IsActiveSelf());

    LaunchStudioController::ShowNetMessage("no network", nullptr);
    EXPECT_TRUE(controller.netWorkTip->GetNode().IsActiveInHierarchy());

    // A web answer of maintenance shows the notice, whose OK quits.
    ASSERT_TRUE(ShopResImport::maintainHandel);
    // The hook is called as a web answer would call it. The assertion above comes first because
    // calling an empty function object throws.
    ShopResImport::maintainHandel();
    ASSERT_TRUE(controller.popupPanel->GetNode().IsActiveInHierarchy());
    controller.popupPanel->OnOKBtnClick();
    EXPECT_TRUE(test::StepUntil(FrameLoop::IsQuitting));
}

TEST_F(EditorLaunch, WaitsForATimeAndForAWebAnswerWithItsProgressWhenAsked) {
    // The launch scene stays while the editor asks whether to try the services again.
    backend.server.Override("server_info/serversInfo_1_0_1.json", {.status = backend::Reply::kServerError});
    LaunchStudioController& controller = StartAndWait();
    bool waited = false;
    controller.Delay(0.1f, [&] { waited = true; });
    // Delay must not run its callback within the call, however short the time.
    EXPECT_FALSE(waited);
    EXPECT_TRUE(test::StepUntil([&] { return waited; }));

    // Leading spaces are valid in JSON, so this is a large body that still parses, long enough to
    // have progress to report.
    backend.server.Override("big", backend::Reply::Json(std::string(200000, ' ') + "{}"), 2);
    std::vector<float> shares;
    // Empty until the answer comes, which keeps "no answer yet" apart from any status.
    std::optional<int> quiet, followed;
    controller.WebDelay(HttpRequest::Get(backend.Url() + "big"),
                        [&](const HttpResponse& answer) { quiet = answer.status; });
    controller.WebDelay(
        HttpRequest::Get(backend.Url() + "big"), [&](const HttpResponse& answer) { followed = answer.status; },
        [&](float share) { shares.push_back(share); });
    ASSERT_TRUE(test::StepUntil([&] { return quiet && followed; })) << log.Text();
    EXPECT_EQ(*quiet, 200);
    EXPECT_EQ(*followed, 200);
    // Needed beside the next check, since all_of holds for an empty list.
    EXPECT_FALSE(shares.empty());
    EXPECT_TRUE(std::ranges::all_of(shares, [](float share) { return share >= 0 && share <= 1; }));
}

}  // namespace
}  // namespace qv
