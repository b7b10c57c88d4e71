/*
 * Checks how the game manager handles two calls from a host app: the result of a share, given as
 * "success;type;error", and the request for a screenshot. A result is logged, passed to the
 * scripts of the shown world, and turned into a closed panel or a failure tip. The tests call the
 * manager directly and read the console, the script output and the panel's nodes.
 */
#include <gmock/gmock.h>

#include "app/i18n/language_behaviour.h"
#include "app/import/resource_startup.h"
#include "app/import/share_screenshot.h"
#include "app/shell/shell.h"
#include "app/shell/startup/game_manager.h"
#include "app/ui_kit/panels/load_local_ui_service.h"
#include "app/ui_kit/panels/share_screenshot_panel.h"
#include "app/ui_kit/panels/ui_game_object_handle.h"
#include "core/helpers/language_utils.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"
#include "fixtures/scripting/script_test.h"
#include "support/console_capture.h"
#include "support/frames.h"

namespace qv {
namespace {

using testing::HasSubstr;
using testing::Not;

class ShareResult : public test::ScriptTest {
protected:
    ShareResult() {
        ConnectShell();
        RegisterLanguageBehaviour();
        QVEntityManager::SetCurSceneType(CLIENT_OWNER);
    }

    // A member is built before the constructor's body runs, so the manager exists by the time the
    // shell is connected.
    GameManager& manager = Node::Create("GameManager").AddComponent<GameManager>();
};

TEST_F(ShareResult, OnlyAShareThatHappenedEndsWithoutTheFailureTip) {
    // `failed` is not the reverse of the first field: type 7 ends with the failure tip even when
    // the message says true, while type 3 does not.
    const struct {
        const char* message;
        const char* logged;
        bool failed;
    } cases[] = {
        {"true;3;0", "issuccess = True\t shareType = 3\t ErrorCode = 0", false},
        {"true;7;0", "issuccess = True\t shareType = 7\t ErrorCode = 0", true},
        {"false;2;E12", "issuccess = False\t shareType = 2\t ErrorCode = E12", true},
        // A field that does not read takes its default, with a warning.
        {"yes;three;9", "issuccess = False\t shareType = 0\t ErrorCode = 9", true},
    };
    for (const auto& [message, logged, failed] : cases) {
        // A new capture in each round keeps one case's failure text out of the next case's check.
        const test::ConsoleCapture console;
        manager.toEngineForShare(message);
        const std::string text = console.Text();
        EXPECT_THAT(text, HasSubstr(logged)) << message;
        EXPECT_EQ(text.find("Error:Share Failed ErrorCode:") != std::string::npos, failed) << message;
    }
}

TEST_F(ShareResult, TheScriptsOfTheShownWorldHearTheSuccessAndTheShareType) {
    RunOnClient(R"(
        EventManager.AddEventHandle(62, function(success, shareType) print(success, shareType) end)
    )");
    manager.toEngineForShare("true;7;0");
    manager.toEngineForShare("false;3;1");
    // The values arrive as a boolean and a number, which Lua's print parts by a tab; the fixture
    // joins the two prints with a bar.
    EXPECT_EQ(Output(), "true\t7|false\t3");
}

TEST_F(ShareResult, AMessageWithoutItsThreeFieldsIsAnError) {
    const test::ConsoleCapture console;
    manager.toEngineForShare("true;3");
    EXPECT_THAT(console.Text(), HasSubstr("fewer than three fields"));
    EXPECT_THAT(console.Text(), Not(HasSubstr("issuccess")));
}

TEST_F(ShareResult, AScreenshotForTheHostAppOpensTheScreenshotPanel) {
    UIGameObjectHandle::CreateIn(Scene::Active());
    // A plain picture takes the place of the screen's content.
    ImportHooks::Get().captureScreen = [] { return render::Image(640, 360, {30, 120, 200, 255}); };
    QVAppService::sharedInstance().CanScreenShotByApp = true;
    manager.toEngineForScreenShot();
    EXPECT_EQ(LoadLocalUIService::Slot("panelShareScreenShot"), nullptr) << "only inside a host app";
    AppConst().isPlatSubmit = true;
    manager.toEngineForScreenShot();
    const Node* panel = LoadLocalUIService::Slot("panelShareScreenShot");
    // The shared state is put back before the assertion below, which would leave the test on a
    // failure.
    AppConst() = {};
    ImportHooks::Get().captureScreen = nullptr;
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsActiveInHierarchy());
    EXPECT_FALSE(QVAppService::sharedInstance().CanScreenShotByApp) << "held while the panel is open";
}

TEST_F(ShareResult, AShareThatHappenedClosesTheSharingPanelAndAFailedOneFadesInItsErrorTip) {
    UIGameObjectHandle::CreateIn(Scene::Active());
    ImportHooks::Get().captureScreen = [] { return render::Image(640, 360, {30, 120, 200, 255}); };
    ShareScreenShotService::ScreenShotByPanel();
    ImportHooks::Get().captureScreen = nullptr;
    Node* panel = LoadLocalUIService::Slot("panelShareScreenShot");
    ASSERT_NE(panel, nullptr);
    Node& tip = *panel->Find("horizontal/ErrorTips");
    const auto alpha = [&] { return tip.Find("Text")->GetComponent<ui::Text>()->GetColor().a; };

    // Type 7 counts as a failure here too, so the panel stays open and its tip appears.
    manager.toEngineForShare("true;7;0");
    EXPECT_TRUE(tip.IsActiveInHierarchy());
    EXPECT_EQ(tip.Find("Text")->GetComponent<ui::Text>()->GetText(), LanguageUtils::GetLanguage(7337));
    EXPECT_EQ(alpha(), 1);
    // By now the tip has begun to fade, so the full alpha after the next failure can only come
    // from a new start.
    test::StepSeconds(3.5);
    EXPECT_LT(alpha(), 1);
    manager.toEngineForShare("false;2;E1");
    EXPECT_EQ(alpha(), 1) << "each failure starts the tip again";

    manager.toEngineForShare("true;3;0");
    EXPECT_FALSE(panel->IsActiveSelf());
    EXPECT_FALSE(tip.IsActiveSelf());
    EXPECT_TRUE(QVAppService::sharedInstance().CanScreenShotByApp);
    QVAppService::sharedInstance().CanScreenShotByApp = false;
}

}  // namespace
}  // namespace qv
