// The game's own panels over the sample map, played in a room through the whole program and drawn offscreen.
#include "app/chat/chat_panel.h"
#include "app/chat/friends_panel.h"
#include "app/i18n/map_transfer_tool.h"
#include "app/shell/log/log_service_handler.h"
#include "app/shell/sample_map_game.h"
#include "app/tools/debug_console/cpu_controller.h"
#include "app/tools/debug_console/debug_console.h"
#include "app/tools/debug_console/debug_device_quality_level.h"
#include "app/ui_kit/panels/load_local_ui_service.h"
#include "app/ui_kit/panels/loading_view.h"
#include "app/ui_kit/panels/net_message.h"
#include "core/helpers/files/path_utils.h"
#include "engine/io/files.h"
#include "engine/render/surface.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_input.h"
#include "fixtures/render/screen_picture.h"
#include "online/social/friends_state.h"
#include "scripting/host/profiler/lua_profiler.h"
#include "ui/widgets/network_tip.h"

namespace qv {
namespace {

// The tests here play in the room of a separate server process, so Frames sleeps one fixed step
// before each frame, and waiting some frames also gives the server that much real time.
class SampleMapPanels : public test::SampleMapGame {
protected:
    /// Enters the sample map in a window of the usual size, for which the panels are laid out, once the settings
    /// button is there and the loading page has gone.
    void EnterDrawnGame() {
        // Set directly, as Draw would give a surface of 320 by 240. It has to stand before
        // EnterWhen starts the program, or what exists only where something is drawn is not made.
        drawing.emplace(render::OpenOffscreen({1280, 720}));
        OpenRoom();
        // The condition is asked only once the local player and the character are there. A fatal
        // failure inside EnterWhen returns from that function alone, so each caller wraps the call
        // to stop as well.
        ASSERT_NO_FATAL_FAILURE(EnterWhen([] {
            return LoadLocalUIService::UiSettingPoint() && !LoadingView::Instance()->GetNode().IsActiveInHierarchy();
        }));
    }

    /// A real click of the left button in the middle of a node.
    void Click(const Node& node) {
        // A panel opened by the step before needs these frames to be laid out; the node's centre
        // would otherwise be taken from an unfinished layout.
        Frames(2);
        input::inject::MouseTo(test::ScreenCentreOf(node));
        // Moving, pressing and releasing each get a frame of their own, so that the pointer
        // already rests on the node at the press and the button is seen held before it is let go.
        Frames(1);
        input::inject::Press(input::KeyCode::Mouse0);
        Frames(1);
        input::inject::Release(input::KeyCode::Mouse0);
        // The click takes effect in this frame, so callers can check its result straight away.
        Frames(1);
    }

    /// Draws a frame once the panels have been laid out.
    render::Image Picture(const std::string& name) {
        Frames(2);
        return test::ShootScreen(*drawing, name);
    }
};

// Pixels are judged by how far one colour channel leads another, not by exact values, so that a
// slight change of shade does not fail the test.
TEST_F(SampleMapPanels, TheMenuAndTheQuitDialogueDrawOverTheGame) {
    ASSERT_NO_FATAL_FAILURE(EnterDrawnGame());

    input::inject::Press(input::KeyCode::Escape);
    Frames(1);
    input::inject::Release(input::KeyCode::Escape);
    Node* menu = LoadLocalUIService::Slot("panelGamesetting");
    ASSERT_NE(menu, nullptr);
    const render::Image withMenu = Picture("menu");
    // The quit button is drawn in its own red.
    const Color32 quit = test::PixelAt(withMenu, *menu->Children().At(1)->Find("down/btnquit"));
    // The comparison is strict: a red of 200 passes with a green of 150, but fails with a green of
    // 160.
    EXPECT_GT(quit.r, quit.g + 40) << "the quit button";

    // The dialogue stands over everything, the menu included. (LobbyGame loses a real room.)
    LoadLocalUIService::QuitDialogue("ERROR_CODE_02", "");
    Node* dialogue = LoadLocalUIService::Slot("panelQuit");
    ASSERT_NE(dialogue, nullptr);
    const render::Image withDialogue = Picture("quit_dialogue");
    // The menu has not been closed, so this pixel also checks that the dialogue is drawn above it.
    const Color32 button = test::PixelAt(withDialogue, *dialogue->Find("Background/ExitBtn"));
    EXPECT_GT(button.b, button.r + 40) << "the dialogue's button";
}

TEST_F(SampleMapPanels, TheMenuLeadsToTheLogViewAndThePingDisplay) {
    ASSERT_NO_FATAL_FAILURE(EnterDrawnGame());
    // Logged before the developer page is opened: the log view has to list what came earlier, not
    // only what arrives while it shows.
    LogServiceHandler::Instance().AddLog("a line of the map", LogServiceType::Warning, 0, LogTerminalType::Client);
    input::inject::Press(input::KeyCode::Escape);
    Frames(1);
    input::inject::Release(input::KeyCode::Escape);
    Node* menu = LoadLocalUIService::Slot("panelGamesetting");
    ASSERT_NE(menu, nullptr);
    Node* developer = menu->Find("horizontal/body/Scroll Viewsetting/Viewport/Content/actorlist/continue/btnleft");
    ASSERT_NE(developer, nullptr);
    Click(*developer);
    Node* console = menu->Find("DeveloperConsoleInterface");
    ASSERT_TRUE(console->IsActiveInHierarchy());
    // The console and this page both lie under the menu, which stays active, so the page's own
    // flag tells whether it gave way.
    EXPECT_FALSE(menu->Find("horizontal")->IsActiveSelf());
    Frames(60);
    const render::Image picture = Picture("developer");
    // The log view lists the line, with the warnings' count.
    const std::vector<Node*> rows = console->Find("BG/logPanel/Scroll View/Viewport/Content")->Children().ToVector();
    // A row can be switched off and still be a child of the list, so its text counts only while
    // the row itself is active.
    const bool listed = std::ranges::any_of(rows, [](Node* row) {
        const auto* text = row->Find("Line")->GetComponent<ui::Text>();
        return row->IsActiveSelf() && text->GetText().find("a line of the map") != std::string::npos;
    });
    EXPECT_TRUE(listed);
    // Only a count of nothing is ruled out, since the program may have logged warnings of its own.
    EXPECT_NE(console->Find("BG/logPanel/Messagelist/togWarning/Label")->GetComponent<ui::Text>()->GetText(), "0");

    // Of many lines the newest 99 show, and the count stops at 99.
    for (int line = 0; line < 120; ++line) {
        // With 120 lines the limit of 99 is passed by 21, so a list or a counter without the limit
        // would show in the checks below.
        LogServiceHandler::Instance().AddLog(fmt::format("line {}", line), LogServiceType::Info, 0,
                                             LogTerminalType::Client);
    }
    Frames(1);
    const auto shown = std::ranges::count_if(console->Find("BG/logPanel/Scroll View/Viewport/Content")->Children(),
                                             [](Node* row) { return row->IsActiveSelf(); });
    EXPECT_EQ(shown, 99);
    EXPECT_EQ(console->Find("BG/logPanel/Messagelist/togOutput/Label")->GetComponent<ui::Text>()->GetText(), "99");

    // The network tab shows the ping in place of the log.
    console->Find("BG/LabelPage/tognetwork")->GetComponent<ui::Toggle>()->SetIsOn(true);
    // The ping is measured against the server process, so it needs real time to pass and not just
    // frames.
    Frames(60);
    EXPECT_FALSE(console->Find("BG/logPanel")->IsActiveSelf());
    // The expression has to match the whole text: "udp: 12 ms" passes, while "udp: -1 ms" or a
    // text without a number does not.
    EXPECT_THAT(console->Find("BG/NetPanel/Udp")->GetComponent<ui::Text>()->GetText(),
                testing::MatchesRegex("udp: [0-9]+ ms"));
    Picture("developer_network");
}

TEST_F(SampleMapPanels, TheDeveloperPageOpensTheConsoleWithItsCpuPageAndQualityPanel) {
    ASSERT_NO_FATAL_FAILURE(EnterDrawnGame());
    // Gives the CPU page a sample with a known time before the console is opened. 1.25 has an
    // exact binary value, so the text can be compared as it stands.
    LuaProfiler::SetElapsedMS(LuaProfiler::RegisterSampleID("Scripts.Door", 7, 2, 0), 1.25f);
    input::inject::Press(input::KeyCode::Escape);
    Frames(1);
    input::inject::Release(input::KeyCode::Escape);
    Node* menu = LoadLocalUIService::Slot("panelGamesetting");
    ASSERT_NE(menu, nullptr);
    Click(*menu->Find("horizontal/body/Scroll Viewsetting/Viewport/Content/actorlist/continue/btnleft"));
    Click(*menu->Find("DeveloperConsoleInterface/ConsoleBtn"));
    DebugConsole* console = DebugConsole::Instance();
    ASSERT_TRUE(console && console->GetNode().IsActiveInHierarchy());
    Click(*console->GetNode().Find("Window/CpuBtn"));
    // Runs a whole refresh interval, so that the page has refreshed its list at least once since
    // it was opened.
    Frames(CpuController::kREFRESH_FRAME_INTERNAL);
    const render::Image withCpu = Picture("console_cpu");
    EXPECT_EQ(console->GetNode()
                  .Find("Window/Cpu/List")
                  ->Children()
                  .At(0)
                  ->Find("CPUText")
                  ->GetComponent<ui::Text>()
                  ->GetText(),
              "1.25");
    // This button belongs to the console, while the menu is still open behind it, so its colour
    // shows which of the two is drawn on top.
    const Color32 button = test::PixelAt(withCpu, *console->GetNode().Find("Window/QualityBtn"));
    EXPECT_GT(button.b, button.r + 40) << "the console over the menu";

    Click(*console->GetNode().Find("Window/QualityBtn"));
    DebugDeviceQualityLevel* quality = DebugDeviceQualityLevel::Instance();
    ASSERT_TRUE(quality && quality->GetNode().IsActiveInHierarchy());
    Click(*quality->GetNode().Find("Window/BtnQualityLow"));
    // Choosing the level is enough to change it: the button sampled below is never clicked here.
    EXPECT_EQ(QualitySettingService::QualityLevel(), EQualityLevel::Low);
    const render::Image withQuality = Picture("quality");
    const Color32 apply = test::PixelAt(withQuality, *quality->GetNode().Find("Window/SetQualityBtn"));
    EXPECT_GT(apply.b, apply.r + 40) << "the quality panel";
    // The profiler's samples belong to the whole process, so the made-up one is removed before it
    // can show up in another test.
    LuaProfiler::Clear();

    // The console's last entry, the map transfer tool, over everything else.
    Click(*quality->GetNode().Find("Window/AcitveBtn"));
    // The key brings back the console that gave way to the quality panel.
    input::inject::Press(input::KeyCode::F12);
    Frames(1);
    input::inject::Release(input::KeyCode::F12);
    // The pointer from the first opening is used again, so the console has to be hidden and shown,
    // not destroyed and made anew.
    ASSERT_TRUE(console->GetNode().IsActiveInHierarchy());
    Click(*console->GetNode().Find("Window/TransferBtn"));
    MapTransferTool* transfer = MapTransferTool::Open();
    ASSERT_TRUE(transfer && !console->GetNode().IsActiveInHierarchy());
    // The two files have to exist before the click that opens the list. Their content is no real
    // map, as they are only listed and never loaded.
    for (const char* map : {"mine/Harbour", "mine/Crates"}) {
        ASSERT_TRUE(WriteFileAtomically(PathUtils::MyGameScenePath() / map, "a map"));
    }
    Click(*transfer->GetNode().Find("Window/SelectMapBtn"));
    const render::Image withTransfer = Picture("map_transfer");
    const Color32 choose = test::PixelAt(withTransfer, *transfer->GetNode().Find("Window/SelectMapPanel/SelectOkBtn"));
    EXPECT_GT(choose.b, choose.r + 40) << "the map list";
}

TEST_F(SampleMapPanels, TheShareScreenshotOpensTheSharingPanelWithThePictureOfTheGame) {
    ASSERT_NO_FATAL_FAILURE(EnterDrawnGame());
    input::inject::Press(input::KeyCode::Escape);
    Frames(1);
    input::inject::Release(input::KeyCode::Escape);
    Node* menu = LoadLocalUIService::Slot("panelGamesetting");
    ASSERT_NE(menu, nullptr);
    Click(*menu->Find("horizontal/body/settinglife/togshare"));
    Click(*menu->Find("horizontal/body/SharePanel/jietu/Button"));
    Node* panel = LoadLocalUIService::Slot("panelShareScreenShot");
    ASSERT_TRUE(panel && panel->IsActiveInHierarchy());
    // Either the whole menu or just its main page may be hidden; the check fails only when both
    // are still showing.
    EXPECT_FALSE(menu->IsActiveInHierarchy() && menu->Find("horizontal")->IsActiveInHierarchy());
    const render::Image picture = Picture("share_screenshot");
    const ui::Image& shown = *panel->Find("horizontal/Picture")->GetComponent<ui::Image>();
    ASSERT_TRUE(shown.GetSprite());
    // This is the image behind the sprite, so the size checked next is that of the shot itself and
    // not the size at which the panel shows it.
    const render::Image& shot = shown.GetSprite()->texture->GetImage();
    EXPECT_EQ(shot.Width(), 1280);
    EXPECT_EQ(shot.Height(), 720);
    // The shot is drawn where the panel keeps it: the middle of the picture is the middle of the shot.
    const Color32 drawn = test::PixelAt(picture, *panel->Find("horizontal/Picture"));
    const Color32 taken = shot.At(640, 360);
    // The panel shows the shot at its own size, so neighbouring pixels may blend; the margin of 24
    // in each channel allows for that.
    EXPECT_NEAR(drawn.r, taken.r, 24);
    EXPECT_NEAR(drawn.g, taken.g, 24);
    EXPECT_NEAR(drawn.b, taken.b, 24);

    Click(*panel->Find("horizontal/CloseBtn"));
    EXPECT_FALSE(panel->IsActiveSelf());
}

// EnterDrawnGame cannot be used here, as it returns only after the loading page has gone. The
// program is started directly, and the page is caught while it is still up.
TEST_F(SampleMapPanels, TheLoadingPageShowsTheMapItsBarAndATip) {
    drawing.emplace(render::OpenOffscreen({1280, 720}));
    OpenRoom();
    Start();
    // The bar's fill is read from its right anchor, as a share of the full width. A page that does
    // not exist yet or is hidden counts as 0, so the wait below simply goes on.
    const auto fill = [] {
        LoadingView* page = LoadingView::Instance();
        const auto* bar = page ? ui::RectTransform::Of(*page->GetNode().Find("Bar/Fill")) : nullptr;
        return bar && page->GetNode().IsActiveInHierarchy() ? bar->AnchorMax().x : 0.0f;
    };
    // Waiting for more than 0.3 makes sure that the left end, whose colour is sampled below, is
    // well covered.
    ASSERT_TRUE(test::StepUntil([&] { return fill() > 0.3f || Outcome::IsStopRequested(); }, 150)) << log.Text();
    Node& page = LoadingView::Instance()->GetNode();
    const render::Image picture = Picture("loading");
    // This is the name under which OpenRoom published the map.
    EXPECT_EQ(page.Find("MapName")->GetComponent<ui::Text>()->GetText(), "sample");
    EXPECT_FALSE(page.Find("Tip")->GetComponent<ui::Text>()->GetText().empty()) << "a tip of the configuration";
    // The bar's left end is filled, in the accent's blue.
    const ui::RectTransform& bar = *ui::RectTransform::Of(*page.Find("Bar"));
    // The point lies 4 units in from the left edge at half the bar's height, which keeps it off
    // the border, and is then carried from the bar's own space to the screen.
    const Vector3 left = page.Find("Bar")->TransformPoint({bar.GetRect().x + 4, bar.GetRect().Center().y, 0});
    const Color32 filled = test::ScreenPixel(picture, {left.x, left.y});
    EXPECT_GT(filled.b, filled.r + 60);
    ASSERT_TRUE(test::StepUntil([] { return !LoadingView::Instance()->GetNode().IsActiveInHierarchy(); }, 150))
        << "the page closes once the map has loaded";
}

// No pixel is compared in this test. It checks that the panels open at all, and leaves pictures of
// them to be looked at.
TEST_F(SampleMapPanels, TheGamesPanelsDrawBesideTheSampleAtEverySize) {
    // The pictures are this test's own: the program's last frame would be drawn apart from them.
    options.screenshot.clear();
    ASSERT_NO_FATAL_FAILURE(EnterDrawnGame());
    ChatPanel* chat = ChatPanel::Show();
    ASSERT_NE(chat, nullptr);
    for (int line = 1; line <= 8; ++line) chat->AddLine("carol: line " + std::to_string(line) + " said in the room");
    // Takes one picture for each window size, named by its width: "panels" gives panels_632,
    // panels_1280 and panels_1920.
    const auto pictures = [&](const std::string& name) {
        for (const Vector2Int size : {Vector2Int{632, 356}, {1280, 720}, {1920, 1080}}) {
            // The surface changes size while the game runs; the two frames in Picture lay the
            // panels out anew before the shot.
            drawing->GetSurface().Resize(size);
            Picture(name + "_" + std::to_string(size.x));
        }
        // Back to the usual size, for which the panels are laid out, before the next steps click
        // or open anything.
        drawing->GetSurface().Resize({1280, 720});
    };
    pictures("panels");
    FriendsState& friends = FriendsState::Get();
    // The lists are filled by hand before the panel opens, so no real friends are needed.
    friends.IMFriendApplyList.push_back({.IMUserId = "guestq2x0c81ab907", .PlayerName = "guestq2x0c81ab907"});
    for (const char* name : {"guestvmb191fd271", "bob"})
        friends.IMFriendList.push_back({.IMUserId = name, .PlayerName = name});
    // Sixty-four wide letters show what the panel does with a name far longer than its row.
    friends.IMFriendList.push_back({.IMUserId = "long", .PlayerName = std::string(64, 'W')});
    // The first call opens the panel and the second closes it, so the two have to stay paired
    // around the pictures.
    FriendsPanel::Toggle();
    pictures("friends");
    FriendsPanel::Toggle();
    // The state is shared through Get, so the made-up entries are taken out again once their
    // pictures are done.
    friends.IMFriendApplyList.clear();
    friends.IMFriendList.clear();
    ShowNetMessage(
        "Please check your network connection.", [] {}, [] {});
    pictures("network_tip");
    // The tip would otherwise lie over the menu in the last pictures and could take the click.
    NetTip()->GetNode().SetActive(false);
    input::inject::Press(input::KeyCode::Escape);
    Frames(1);
    input::inject::Release(input::KeyCode::Escape);
    Node* menu = LoadLocalUIService::Slot("panelGamesetting");
    ASSERT_NE(menu, nullptr);
    Click(*menu->Children().At(1)->Find("body/settinglife/togplayer"));
    pictures("player_page");
}

}  // namespace
}  // namespace qv
