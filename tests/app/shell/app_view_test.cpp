/*
 * Tests the view that a client shows from its start until a map is entered: its progress bar and
 * texts, its panels and the Lua functions that reach them. StartUpView runs a whole client against
 * the test's backend and waits for the view; a test then sends messages, runs Lua or clicks, and
 * reads the nodes back. The view is reached through the one instance that AppView::_instance()
 * returns, which is null until it has been created. BareStartUpView instead puts the view on an
 * empty node, to show that it copes without its panels.
 */
#include "app/shell/app_view.h"

#include "app/shell/shell_test.h"
#include "app/ui_kit/panels/lobby_views.h"
#include "app/ui_kit/panels/ui_game_object_handle.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/app_const.h"
#include "core/runtime/screen_rotation.h"
#include "engine/io/files.h"
#include "engine/render/renderer.h"
#include "engine/render/surface.h"
#include "engine/scene/scene.h"
#include "engine/ui/input_field.h"
#include "engine/ui/range_controls.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_input.h"
#include "fixtures/render/screen_picture.h"
#include "scenarios/process.h"

namespace qv {
namespace {

using testing::HasSubstr;

/// A client that starts at the login, where the start-up view stays until the player signs in.
class StartUpView : public test::ShellTest {
protected:
    // Set in the constructor because the options have to be complete before a test calls Start().
    StartUpView() { options.lobby = true; }

    /// Starts the client and waits for its view.
    AppViewPanels& StartAndWaitForTheView() {
        Start();
        // The instance alone is not enough: the tests use its panels, so one of them has to be set
        // as well.
        EXPECT_TRUE(test::StepUntil([] { return AppView::_instance() && AppView::_instance()->netWorkTip; }, 60))
            << log.Text();
        return *AppView::_instance();
    }

    // The type inside the std::any has to be the one that the receiver reads, so texts are wrapped
    // in std::string; a bare literal would arrive as a const char*.
    static void Send(const std::string& name, const std::any& body) {
        AppFacade::Instance().SendMessageCommand(name, body);
    }

    // A panel that is missing counts as not shown, and so does one whose parent is hidden.
    static bool IsShown(const Handle<Node>& panel) { return panel && panel->IsActiveInHierarchy(); }

    static void Click(const Node& node) { test::ClickAt(test::ScreenCentreOf(node)); }

    // Null as long as the handle or the lobby below it does not exist, so it can be polled while
    // the client is still on its way there.
    static LobbyView* Lobby() {
        UIGameObjectHandle* handle = UIGameObjectHandle::Instance();
        return handle ? handle->GetNode().GetComponentInChildren<LobbyView>() : nullptr;
    }
};

TEST_F(StartUpView, ShowsItsMessagesAndItsBarAndTheNamesOfTheGame) {
    AppViewPanels& view = StartAndWaitForTheView();
    ASSERT_TRUE(view.updateSlider && view._msgText && view.updateApkPanel && view.updateResPanel);
    // Both stay hidden until a message needs them.
    EXPECT_FALSE(view.updateSlider->GetNode().IsActiveInHierarchy());
    EXPECT_FALSE(view._msgText->GetNode().IsActiveInHierarchy());
    EXPECT_EQ(AppView::MessageList(),
              (std::vector<std::string>{"UpdateMessage", "UpdateQuit", "UpdateGameApk", "UpdateGameResource",
                                        "UpdateExtract", "UpdateDownload", "UpdateProgress", "UpdateProgressCount"}));

    // The work of the extraction only changes the text that is kept.
    for (const char* name : {"UpdateExtract", "UpdateDownload", "UpdateProgress"}) {
        Send(name, std::string(name) + " text");
        EXPECT_EQ(view.message(), std::string(name) + " text");
    }
    EXPECT_FALSE(view.updateSlider->GetNode().IsActiveInHierarchy());
    // The first count is what brings up the bar; the three texts before it left it hidden.
    Send("UpdateProgressCount", 0.5f);
    EXPECT_TRUE(view.updateSlider->GetNode().IsActiveInHierarchy());
    EXPECT_FLOAT_EQ(view.updateSlider->Value(), 0.5f);

    Send("UpdateMessage", std::string("checking"));
    // Unlike the three texts above, this message is also shown on the page and not merely kept.
    EXPECT_TRUE(view._msgText->GetNode().IsActiveInHierarchy());
    EXPECT_EQ(view._msgText->GetText(), "checking");
    EXPECT_EQ(view.message(), "checking");
    Send("UpdateGameApk", 12);
    EXPECT_TRUE(IsShown(view.updateApkPanel));
    Send("UpdateGameResource", std::string("12MB"));
    EXPECT_TRUE(IsShown(view.updateResPanel));
    EXPECT_EQ(view._updateResText->GetText(), "检测到当前版本需要更新，本次更新的大小为12MB");
    EXPECT_FALSE(IsShown(view.quitPanel));

    // The names arrive percent-encoded: %20 becomes a space and %26 an ampersand.
    RunLua(R"(Luvrak.Util.DisplayGameName("Crates%20and%20more") Luvrak.Util.DisplayGameCreaterName("ann%26bob"))");
    EXPECT_EQ(view.GameNameText->GetText(), "Crates and more");
    EXPECT_EQ(view.GameCreaterText->GetText(), "ann&bob");
    EXPECT_THAT(log.Text(), HasSubstr("gamename is:Crates and more"));
    // Written when the view has found its panel; the view without objects at the end logs "nil"
    // instead.
    EXPECT_THAT(log.Text(), HasSubstr("$$$$$$$$quitLodingPanel not nil"));
}

TEST_F(StartUpView, LeavingInsideAHostAppShowsTheQuitLoadingPanelForTheScreen) {
    AppViewPanels& view = StartAndWaitForTheView();
    ASSERT_TRUE(view.quitLoadingPanel && view.BG01 && view.BG02);
    EXPECT_FALSE(IsShown(view.quitLoadingPanel));
    // With "0" the screen does not count as horizontal, so the panel shows BG02 and hides BG01.
    AppConst().ScreenDirection = "0";
    EXPECT_FALSE(AppView::IsAndroidHorizontal());

    AppView::SetQuitLoadingPanelTrue();
    EXPECT_TRUE(IsShown(view.quitLoadingPanel));
    EXPECT_FALSE(view.BG01->IsActiveSelf());
    EXPECT_TRUE(view.BG02->IsActiveSelf());
    EXPECT_THAT(log.Text(), HasSubstr("AppConst.ScreenDirection..0"));
}

TEST_F(StartUpView, TheScriptsCopyAFileThroughTheThreadManagerAndTheViewKeepsItsName) {
    AppViewPanels& view = StartAndWaitForTheView();
    Write("packed/res.ab", "bundle");
    // The doubled braces are the format string's way of writing the single ones of a Lua table,
    // which holds the source and the target path.
    RunLua(fmt::format(R"(ThreadManager.Instance:AddEvent("UpdateExtract", {{"{}", "{}"}}, function(key, text)
                              extracted = key .. " " .. text
                          end))",
                       (dataFolder / "packed/res.ab").string(), (dataFolder / "unpacked/res.ab").string()));
    // The copy is finished in some later frame, so it is awaited through the view, which keeps the
    // file's name without its folders.
    ASSERT_TRUE(test::StepUntil([&] { return view.message() == "res.ab"; })) << log.Text();
    // A failed assert raises an error in Lua. The global is cleared afterwards, so that it does
    // not outlive the check.
    RunLua(R"(assert(extracted == "UpdateExtract res.ab", tostring(extracted)) extracted = nil)");
    EXPECT_TRUE(std::filesystem::exists(dataFolder / "unpacked/res.ab"));
}

TEST_F(StartUpView, TheHostAppClosesTheQuitLoadingPanelAndOutsideOneNothingIsClosed) {
    AppViewPanels& view = StartAndWaitForTheView();
    AppView::SetQuitLoadingPanelTrue();
    RunLua("AppNeedInterface.Instance:CloseLodingPanel()");
    EXPECT_TRUE(IsShown(view.quitLoadingPanel)) << "only a host app closes it";
    RunLua("Luvrak.Util.ChangeScreenOrientationToLandscape()");
    // This flag makes the client count as running inside a host app, so the very call that did
    // nothing above now closes the panel.
    AppConst().isPlatSubmit = true;
    RunLua("AppNeedInterface.Instance:CloseLodingPanel()");
    EXPECT_FALSE(IsShown(view.quitLoadingPanel));
    EXPECT_THAT(log.Text(), HasSubstr("$$$$$$$cloth loding panel"));

    // Turning to portrait closes it too.
    AppView::SetQuitLoadingPanelTrue();
    RunLua("AppNeedInterface.Instance:ChangeScreenOrientationToPortraitForEngine()");
    AppConst().isPlatSubmit = false;
    EXPECT_FALSE(IsShown(view.quitLoadingPanel));
    EXPECT_TRUE(ScreenAutorotation::autorotateToPortrait);
}

TEST_F(StartUpView, MaintenanceShowsTheQuitPanelWhoseButtonEndsTheProgram) {
    // Set before the start, because the client asks for the server list while it starts. The
    // status 880 is what it takes for maintenance.
    backend.server.Override("server_info/serversInfo_1_0_1.json", {.status = 880, .body = R"({"common": {}})"});
    Start();
    ASSERT_TRUE(test::StepUntil([] { return AppView::_instance() && AppView::_instance()->quitPanel; }, 60));
    AppViewPanels& view = *AppView::_instance();
    // The panel exists before it is shown, so the two are awaited one after the other.
    ASSERT_TRUE(test::StepUntil([&] { return IsShown(view.quitPanel); }, 60)) << log.Text();
    EXPECT_EQ(view._quitText->GetText(), LanguageUtils::GetLanguage(4845));
    // A few more frames show that the program waits for the button and does not end by itself.
    test::StepFrames(3);
    EXPECT_FALSE(FrameLoop::IsQuitting());

    Click(*view.quitPanel->Find("ConfirmButton"));
    ASSERT_TRUE(test::StepUntil(FrameLoop::IsQuitting, 10));
    EXPECT_EQ(Outcome::Code(), ExitCode::NoService);
}

TEST_F(StartUpView, AMapThatKeepsFailingItsCheckShowsThePanelWhoseButtonLeadsToTheLobby) {
    Write("map/client/main.lua", "print('entered')");
    // Packed once: an archive keeps its entries' times, so two packings a second apart differ.
    const Bytes archive = packer::PackMap(dataFolder / "map");
    const backend::MapEntry map = backend.Publish({.mapId = 1, .name = "Crates"}, archive);
    Write("config/server_cfg.json", backend.RoomServerConfig());
    // The room server finds the true archive in its own cache; every client that downloads it gets another.
    test::Process server({"--type", "server", "--config", dataFolder / "config", "0"});
    // Placed before the room opens, so that the server loads the true archive without downloading
    // it.
    ASSERT_TRUE(WriteFileAtomically(server.DataFolder() / "ServerScene" / map.fileName, archive));
    // Comes after the publishing, so the entry still carries the MD5 of the true archive and each
    // download by the client fails its check.
    backend.content.Add(map.fileName, AsBytes("not the archive that the MD5 names"));
    backend.rooms.Open(map);
    StartAndWaitForTheView();
    ASSERT_TRUE(test::StepUntil(
        [] {
            return UIGameObjectHandle::Instance() &&
                   UIGameObjectHandle::Instance()->GetNode().GetComponentInChildren<LoginView>();
        },
        60));
    LoginView& login = *UIGameObjectHandle::Instance()->GetNode().GetComponentInChildren<LoginView>();
    backend.accounts.SignUp("ann", "ann's secret");
    login.GetNode().Find("Body/Name")->GetComponent<ui::InputField>()->SetText("ann");
    login.GetNode().Find("Body/Password")->GetComponent<ui::InputField>()->SetText("ann's secret");
    login.SignIn();
    Node* row = nullptr;
    ASSERT_TRUE(test::StepUntil(
        [&] {
            // The lobby and its rows appear some frames after the sign-in, so both are looked up
            // anew in each step until there is a first row.
            row = Lobby() && !Lobby()->Rows().empty() ? Lobby()->Rows().front() : nullptr;
            return row != nullptr;
        },
        60))
        << log.Text();
    Click(*row);

    ASSERT_TRUE(test::StepUntil(AppView::IsDownloadFailShown, 120)) << log.Text();
    test::StepFrames(3);
    // The failed load leaves the program running, with the panel waiting for its button.
    EXPECT_FALSE(Outcome::IsStopRequested()) << Outcome::Reason();
    EXPECT_THAT(log.Text(), HasSubstr("Try Download File More Than 3"));

    Click(*AppView::_instance()->downloadFailPanel->Find("OKBtn"));
    EXPECT_FALSE(AppView::IsDownloadFailShown());
    ASSERT_TRUE(test::StepUntil([] { return Lobby() != nullptr; }, 60)) << log.Text();
    EXPECT_FALSE(Outcome::IsStopRequested());
    // The room server has outlived the client's failure and ends with code 0 when told to stop.
    EXPECT_EQ(server.Stop(), 0) << server.Errors();
}

TEST_F(StartUpView, ItsPanelsDraw) {
    std::optional<render::Renderer> drawing(render::OpenOffscreen({1280, 720}));
    const auto picture = [&](const std::string& name) {
        // Lets the latest changes reach the layout before the picture is taken.
        test::StepFrames(2);
        return test::ShootScreen(*drawing, name);
    };
    // Blue minus red is near 0 on white, grey or black, however much the page is dimmed, so a
    // result above 50 means that the blue button itself was drawn. The subtraction is done in int
    // and can be negative.
    const auto blueAt = [](const render::Image& shot, const Node& node) {
        const Color32 pixel = test::PixelAt(shot, node);
        return pixel.b - pixel.r;
    };
    backend.server.Override("server_info/serversInfo_1_0_1.json", {.status = 880, .body = R"({"common": {}})"});
    Start();
    ASSERT_TRUE(test::StepUntil([] { return AppView::_instance() && IsShown(AppView::_instance()->quitPanel); }, 60))
        << log.Text();
    AppViewPanels& view = *AppView::_instance();
    Send("UpdateMessage", std::string("Checking the resources"));
    Send("UpdateProgressCount", 0.4f);
    const render::Image quit = picture("quit");
    EXPECT_GT(blueAt(quit, *view.quitPanel->Find("ConfirmButton")), 50) << "the button over the dimmed page";

    // Hidden first, so that it cannot lie over the panel that is pictured next.
    view.quitPanel->SetActive(false);
    AppView::UpdateDownLoadFailMessage();
    const render::Image failed = picture("download_failed");
    EXPECT_GT(blueAt(failed, *view.downloadFailPanel->Find("OKBtn")), 50);
}

class BareStartUpView : public test::RuntimeTest {};

TEST_F(BareStartUpView, AViewWithoutItsObjectsHasNoPanelsToShow) {
    // The node has no children, so the view finds none of its panels.
    Node::Create("GlobalGenerator").AddComponent<AppView>();
    test::StepFrames(1);
    EXPECT_THAT(log.Text(), HasSubstr("$$$$$$$$quitLodingPanel nil"));
    ASSERT_NE(AppView::_instance(), nullptr);
    // False tells the caller that nothing could be shown.
    EXPECT_FALSE(AppView::UpdateDownLoadFailMessage());
    EXPECT_FALSE(AppView::ShowNetMessage("no network", nullptr));
    EXPECT_FALSE(AppView::HasQuitLoadingPanel());
    // There is no bar to move, and the message must do no harm. The text sent after it is still
    // kept, as that needs no panel.
    AppFacade::Instance().SendMessageCommand(AppView::kUpdateProgressCount, 0.5f);
    AppFacade::Instance().SendMessageCommand(AppView::kUpdateDownload, std::string("a part"));
    EXPECT_EQ(AppView::_instance()->message(), "a part");
}

}  // namespace
}  // namespace qv
