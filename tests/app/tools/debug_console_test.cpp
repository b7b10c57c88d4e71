/*
 * Drives the debug console and the settings panel's developer console through simulated keys,
 * clicks and toggles, and reads the results back from UI nodes and from the services behind them.
 * F12 brings up the debug console, whose buttons lead to the quality panel, the CPU page and the
 * options page. The developer console is loaded from its prefab and fed script timings through
 * LuaProfilerHelper. Quality settings, profiler data and the option list are shared by the whole
 * process, so a test sets what it relies on, and the profiler and option list are emptied
 * afterwards.
 */
#include "app/tools/debug_console/debug_console.h"

#include "app/tools/debug_console/cpu_controller.h"
#include "app/tools/debug_console/debug_device_quality_level.h"
#include "app/tools/debug_console/developer_console_controller.h"
#include "app/tools/debug_console/options_page.h"
#include "app/ui_kit/ui_kit_test.h"
#include "core/helpers/sampler.h"
#include "core/runtime/app_const.h"
#include "engine/input/key_code.h"
#include "engine/render/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "scripting/host/profiler/lua_profiler.h"
#include "scripting/host/profiler/script_profile.h"

namespace qv {
namespace {

// Registers the console and connects its key before a test body runs, since OpenConsole counts on
// F12 being heard.
class DebugConsoleTest : public UiKitTest {
protected:
    DebugConsoleTest() {
        RegisterDebugConsole();
        ConnectConsoleKey();
        // The shipped quality table: the medium level is its row 5.
    }

    // Samplers are registered in static state; left there, they would add rows to the CPU page of
    // a later test.
    ~DebugConsoleTest() override { LuaProfiler::Clear(); }

    /// F12 shows the console; gives it after the frame's layout.
    static DebugConsole& OpenConsole() {
        // The key toggles, so this must be called while the console is hidden; pressed on a shown
        // console, it would hide it.
        Key(input::KeyCode::F12);
        test::StepFrames(1);
        DebugConsole* console = DebugConsole::Instance();
        EXPECT_TRUE(console && console->GetNode().IsActiveInHierarchy());
        return *console;
    }

    // Finds a field's input by the label beside it, so tests don't depend on the order of the
    // rows. An unknown label throws, which fails the test with the name that was looked for.
    static ui::InputField& Input(const DebugDeviceQualityLevel& panel, const char* field) {
        for (const auto& input : panel.Inputs()) {
            Node* row = input->GetNode().Parent();
            if (row->Find("Label")->GetComponent<ui::Text>()->GetText() == field) return *input;
        }
        throw std::runtime_error(std::string("no row for ") + field);
    }
};

TEST_F(DebugConsoleTest, TheConsoleOpensTheQualityPanelWhichSwitchesLevelsAndAppliesEditedFields) {
    DebugConsole& console = OpenConsole();
    // Opening the quality panel hides the console, which is why a later OpenConsole can show it
    // with a single key press.
    Click(*console.GetNode().Find("Window/QualityBtn"));
    test::StepFrames(1);
    EXPECT_FALSE(console.GetNode().IsActiveInHierarchy());
    DebugDeviceQualityLevel* panel = DebugDeviceQualityLevel::Instance();
    ASSERT_TRUE(panel && panel->GetNode().IsActiveInHierarchy());
    // One row for each field of the quality row, the copies of the first in its grid.
    ASSERT_EQ(panel->Inputs().size(), 17u);
    EXPECT_EQ(panel->GetNode().Find("Window/GridContent")->ChildCount(), 17);

    // The button applies its level at once: the service, the renderer and the panel's own fields
    // follow without a click on SetQualityBtn.
    Click(*panel->GetNode().Find("Window/BtnQualityMiddle"));
    EXPECT_EQ(QualitySettingService::QualityLevel(), EQualityLevel::Medium);
    EXPECT_EQ(QualitySettingService::GetPostPrecessingProfile(), "PostProcessingProfile-Medium_Low");
    EXPECT_EQ(render::GetQuality().graphicsTier, 2);
    EXPECT_EQ(Input(*panel, "Id").GetText(), "5");
    EXPECT_EQ(Input(*panel, "Resolution").GetText(), "0.85");
    // A copied row shows its own value.
    EXPECT_EQ(Input(*panel, "Resolution").TextComponent()->GetText(), "0.85");
    // Booleans are shown capitalized, yet the lower-case "false" typed below is read too.
    EXPECT_EQ(Input(*panel, "SoftParticle").GetText(), "False");

    // Edited text takes effect only with SetQualityBtn. A shadow distance of 0 also switches
    // shadows off altogether.
    Input(*panel, "ShadowDistance").SetText("0");
    Input(*panel, "UseFog").SetText("false");
    Click(*panel->GetNode().Find("Window/SetQualityBtn"));
    EXPECT_FALSE(render::GetQuality().shadows);
    EXPECT_EQ(render::GetQuality().shadowDistance, 0);
    EXPECT_FALSE(render::GetEnvironment().fog.enabled);

    // A field that does not read stops there: those before it change in the row, and nothing is applied.
    Input(*panel, "ShadowResolution").SetText("7");
    Input(*panel, "ShadowCascades").SetText("many");
    Input(*panel, "AntiAliasing").SetText("8");
    Click(*panel->GetNode().Find("Window/SetQualityBtn"));
    // The 7 has reached the row while the renderer still holds 1. ShadowCascades stops the reading
    // at "many", so the 8 typed for AntiAliasing is not taken and its row keeps 2.
    EXPECT_EQ(QualitySettingService::QualityConfig()->ShadowResolution, 7);
    EXPECT_EQ(QualitySettingService::QualityConfig()->AntiAliasing, 2);
    EXPECT_EQ(render::GetQuality().shadowResolution, 1);

    Click(*panel->GetNode().Find("Window/AcitveBtn"));
    EXPECT_FALSE(panel->GetNode().IsActiveInHierarchy());
}

TEST_F(DebugConsoleTest, TheQualityPanelMarksTheButtonOfTheLevelInForceAndOnlyThatOne) {
    // Joins the names of the marked buttons, so comparing with one name fails both when no button
    // is marked and when two are.
    const auto marked = [](const DebugDeviceQualityLevel& panel) {
        std::string shown;
        for (const char* name : {"BtnQualityLow", "BtnQualityMiddle", "BtnQualityHight"}) {
            const auto* button = panel.GetNode().Find(std::string("Window/") + name)->GetComponent<ui::Button>();
            if (DebugDeviceQualityLevel::ShowsChosen(*button)) shown += name;
        }
        return shown;
    };
    QualitySettingService::SetQualityLevel(EQualityLevel::High);
    Click(*OpenConsole().GetNode().Find("Window/QualityBtn"));
    DebugDeviceQualityLevel* panel = DebugDeviceQualityLevel::Instance();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(marked(*panel), "BtnQualityHight");
    // Choosing another level moves the mark while the panel stays open.
    Click(*panel->GetNode().Find("Window/BtnQualityLow"));
    EXPECT_EQ(marked(*panel), "BtnQualityLow");

    // A level set while the panel was hidden, as a turn of the screen does, shows when it opens again.
    Click(*panel->GetNode().Find("Window/AcitveBtn"));
    // Closing only hid the panel, so the pointer taken earlier still serves; the mark has to be
    // refreshed on showing, not just on a click.
    QualitySettingService::SetQualityLevel(EQualityLevel::Medium);
    Click(*OpenConsole().GetNode().Find("Window/QualityBtn"));
    EXPECT_EQ(marked(*panel), "BtnQualityMiddle");
}

TEST_F(DebugConsoleTest, TheCpuPageShowsTheFrameAndEachSamplerThatMeasuredSomething) {
    // The returned id is what the elapsed time is filed under. The second sampler gets no time, to
    // show how an idle one looks.
    const int32_t measured = LuaProfiler::RegisterSampleID("Scripts.Door", 7, 2, 0);
    LuaProfiler::RegisterSampleID("Scripts.Idle", 8, 2, 0);
    LuaProfiler::SetElapsedMS(measured, 1.5f);

    DebugConsole& console = OpenConsole();
    Node& page = *console.GetNode().Find("Window/Cpu");
    // The page starts hidden, and its button is what shows it.
    EXPECT_FALSE(page.IsActiveInHierarchy());
    Click(*console.GetNode().Find("Window/CpuBtn"));
    ASSERT_TRUE(page.IsActiveInHierarchy());
    // The whole frame is recorded from the first frame that the page shows.
    test::StepFrames(CpuController::kREFRESH_FRAME_INTERNAL + 1);
    // Showing the page is what switches the frame sampler on. The wait above spans one refresh
    // interval and one more frame, so that a measured frame can reach the text.
    EXPECT_TRUE(QVSampler::GetSampler(QVSampler::kFrameLoopSampler).enabled);
    EXPECT_GT(QVSampler::GetSampler(QVSampler::kFrameLoopSampler).elapsedNanoseconds, 0);
    EXPECT_NE(page.Find("Clientbg/btncpu/CPUText")->GetComponent<ui::Text>()->GetText(), "");

    Node& list = *page.Find("List");
    // Both registered samplers have a row, the idle one included; they differ in whether a time is
    // filled in.
    ASSERT_EQ(list.ChildCount(), 2);
    EXPECT_EQ(list.Children().At(0)->Find("CPU")->GetComponent<ui::Text>()->GetText(), "Scripts.Door");
    EXPECT_EQ(list.Children().At(0)->Find("CPUText")->GetComponent<ui::Text>()->GetText(), "1.5");
    // A sampler that measured nothing leaves its row as it was.
    EXPECT_EQ(list.Children().At(1)->Find("CPUText")->GetComponent<ui::Text>()->GetText(), "");

    // The same key hides the console again, even with a page open in it.
    Key(input::KeyCode::F12);
    EXPECT_FALSE(console.GetNode().IsActiveInHierarchy());
}

/// The settings panel of a game with its developer console, which the test shows and closes.
class DeveloperConsoleTest : public DebugConsoleTest {
protected:
    // The helper is one shared instance holding tables, sort directions and the open flag; a fresh
    // value keeps them from leaking into the next test.
    ~DeveloperConsoleTest() override { LuaProfilerHelper::Instance() = {}; }

    // Loads the settings panel and shows its developer console. The ownership flag is set before
    // the node is activated, because the script tab's visibility depends on it. The panel is kept
    // in menu for tests that destroy it or look at its other children.
    DeveloperConsoleController& Open(bool isMyGame) {
        AppConst().isMyGame = isMyGame;
        menu = ui::LoadUiPrefab("UIPrefabs/panelGamesetting", handle->UIRoot());
        EXPECT_NE(menu, nullptr);
        Node* node = menu->Find("DeveloperConsoleInterface");
        node->SetActive(true);
        return *node->GetComponent<DeveloperConsoleController>();
    }

    // Gives the shown rows as "name time", in list order. Rows kept hidden for reuse are skipped
    // by their own flag, so the result doesn't depend on whether the page above them is showing.
    static std::vector<std::string> Rows(const DeveloperConsoleController& console) {
        std::vector<std::string> rows;
        for (const Handle<Node>& row : console.InfoUIList) {
            if (!row->IsActiveSelf()) continue;
            rows.push_back(row->Children().At(0)->GetComponent<ui::Text>()->GetText() + " " +
                           row->Children().At(1)->GetComponent<ui::Text>()->GetText());
        }
        return rows;
    }

    // The arrow is the button's first child, and a y scale of -1 turns it upside down.
    static Vector3 ArrowScale(const Handle<ui::Button>& button) {
        return button->GetNode().Children().At(0)->LocalScale();
    }

    Node* menu = nullptr;
};

TEST_F(DeveloperConsoleTest, ItOpensOnTheLogAndShowsScriptsCostsOnlyToTheMapsDeveloper) {
    DeveloperConsoleController& stranger = Open(false);
    EXPECT_FALSE(stranger.Scrpt_tog->GetNode().IsActiveSelf());
    // The first panel goes before another is loaded, and stranger must not be used from here on.
    menu->Destroy();
    test::StepFrames(1);

    DeveloperConsoleController& console = Open(true);
    EXPECT_TRUE(console.Scrpt_tog->GetNode().IsActiveSelf());
    EXPECT_TRUE(console.LogPanel->IsActiveSelf());
    for (const Handle<Node>& page : {console.CpuPanel, console.NetPanel, console.ScrptPanel}) {
        EXPECT_FALSE(page->IsActiveSelf()) << page->Name();
    }
    // A tab shows its page and hides the one before.
    console.Cpu_tog->SetIsOn(true);
    EXPECT_TRUE(console.CpuPanel->IsActiveSelf());
    EXPECT_FALSE(console.LogPanel->IsActiveSelf());
    // Picking the script tab also turns the profiler on, as the shared flag shows.
    console.Scrpt_tog->SetIsOn(true);
    EXPECT_TRUE(console.ScrptPanel->IsActiveSelf());
    EXPECT_TRUE(LuaProfilerHelper::Instance().profilerOpen);

    // Without a game interface held upright, closing goes back to the settings held across.
    console.CloseClick();
    EXPECT_FALSE(console.GetNode().IsActiveSelf());
    EXPECT_TRUE(menu->Find("horizontal")->IsActiveSelf());
    EXPECT_FALSE(menu->Find("vertical")->IsActiveSelf());
}

// Builds the nodes by hand and passes no panels, so the controller has to find its siblings by
// their names.
TEST_F(DeveloperConsoleTest, ATemplateThatNamesNoSettingsPanelsHasThemFoundBesideTheConsole) {
    Node& menu = Node::Create("Menu", handle->UIRoot());
    Node& across = Node::Create("settingPanel", &menu);
    Node& held = Node::Create("settingPanelvehicle", &menu);
    // One panel starts hidden and the other shown, the reverse of what closing should leave, so
    // both checks need CloseClick to act.
    across.SetActive(false);
    Node& node = Node::Create("Console", &menu);
    auto& console = node.AddComponent<DeveloperConsoleController>(nullptr, nullptr);
    console.CloseClick();
    EXPECT_TRUE(across.IsActiveSelf());
    EXPECT_FALSE(held.IsActiveSelf());
}

TEST_F(DeveloperConsoleTest, RowsAreKeptForTheNextTableAndSortedEitherWayByTheirButtons) {
    DeveloperConsoleController& console = Open(true);
    LuaProfilerHelper& profiler = LuaProfilerHelper::Instance();
    // The order is neither by name nor by time, so each sort visibly moves rows; 0.0123 also shows
    // the rounding to 0.012.
    const std::pair<const char*, float> scripts[] = {
        {"a.Door", 0.0123f}, {"a.Lamp", 0.5f}, {"a.Gate", 0.25f}, {"a.Bell", 0.125f}, {"a.Fan", 1}};
    int32_t guid = 0;
    // Guids run from 1 in table order, so the 4 and 5 removed below are a.Bell and a.Fan. World 2
    // is filed at index 1, one below its number.
    for (const auto& [name, time] : scripts) profiler.AddProfilerInfoFromLua(++guid, 2, name, time);
    console.DealCurLuaScrptInfo(profiler.dics[1]);
    EXPECT_EQ(console.InfoUIList.size(), 5u);
    EXPECT_EQ(Rows(console).front(), "a.Door 0.012") << "three decimals";
    profiler.RemoveProfilerInfoFromLua(4, 2);
    profiler.RemoveProfilerInfoFromLua(5, 2);
    console.DealCurLuaScrptInfo(profiler.dics[1]);
    // Before a sort is asked for, the rows keep the order in which the scripts were added.
    EXPECT_THAT(Rows(console), testing::ElementsAre("a.Door 0.012", "a.Lamp 0.500", "a.Gate 0.250"));
    EXPECT_EQ(console.InfoUIList.size(), 5u) << "rows are kept, hidden";

    // The first click on the time sorts the cheapest first; the second the dearest.
    console.OnSortBtnClick(LuaProfilerHelper::SortType::CostTime, 2);
    EXPECT_THAT(Rows(console), testing::ElementsAre("a.Door 0.012", "a.Gate 0.250", "a.Lamp 0.500"));
    EXPECT_EQ(ArrowScale(console.TimeSortBtn), Vector3(1, -1, 1));
    // Only the selected column shows its arrow, so sorting by time hides the one of the name.
    EXPECT_FALSE(console.NameSortBtn->GetNode().Children().At(0)->IsActiveSelf());
    console.OnSortBtnClick(LuaProfilerHelper::SortType::CostTime, 2);
    EXPECT_THAT(Rows(console), testing::ElementsAre("a.Lamp 0.500", "a.Gate 0.250", "a.Door 0.012"));
    EXPECT_EQ(ArrowScale(console.TimeSortBtn), Vector3(1, 1, 1));

    // A sort of the world not shown leaves the arrows alone.
    console.OnSortBtnClick(LuaProfilerHelper::SortType::Name, 1);
    EXPECT_TRUE(console.TimeSortBtn->GetNode().Children().At(0)->IsActiveSelf());
    EXPECT_FALSE(profiler.SortState[0][1]);

    // The server's sub-tab shows the server world's table, whose selected column is now the name.
    console.Scrpt_Ser_tog->SetIsOn(true);
    EXPECT_EQ(console.curOwner, 1);
    EXPECT_FALSE(console.Scrpt_Cli_tog->IsOn());
    EXPECT_TRUE(console.NameSortBtn->GetNode().Children().At(0)->IsActiveSelf());
    EXPECT_EQ(ArrowScale(console.NameSortBtn), Vector3(1, -1, 1));
}

TEST_F(DebugConsoleTest, TheOptionsPageReadsEachFigureWhenItShowsAndAThrowingActionLeavesItStanding) {
    // The options hold references to these locals, so the test can change a figure behind the
    // page's back.
    int figure = 1, pressed = 0;
    DebugOptionList() = {
        {.category = "Debug", .name = "Count", .read = [&] { return std::to_string(figure); }},
        {.category = "Debug", .name = "Press", .act = [&] { ++pressed; }},
        {.category = "Debug", .name = "Crash", .act = [] { throw std::runtime_error("Test Crash Reporter"); }},
    };
    DebugConsole& console = OpenConsole();
    Node* page = console.GetNode().Find("Window/Options");
    ASSERT_NE(page, nullptr);
    Click(*console.GetNode().Find("Window/OptionsBtn"));
    ASSERT_TRUE(page->IsActiveSelf());
    const OptionsPage& options = *page->GetComponent<OptionsPage>();
    ASSERT_EQ(options.Rows().size(), 3u);
    const auto value = [&](size_t row) {
        return options.Rows()[row]->Find("Value")->GetComponent<ui::Text>()->GetText();
    };
    EXPECT_EQ(value(0), "1");
    // An option with read and no act shows a value alone.
    EXPECT_FALSE(options.Rows()[0]->Find("Button")->IsActiveSelf()) << "a figure has no button";

    figure = 2;
    test::StepFrames(1);
    // The throwing action goes first, so that the press after it proves the page still answers.
    Click(*options.Rows()[2]->Find("Button"));
    Click(*options.Rows()[1]->Find("Button"));
    EXPECT_EQ(pressed, 1) << "the page goes on after an action that throws";
    EXPECT_EQ(value(0), "2") << "read again after an action";
    // The list outlives the test while its functions refer to the test's locals, so it is emptied
    // before they go.
    DebugOptionList().clear();
}

}  // namespace
}  // namespace qv
