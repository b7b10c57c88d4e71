#include "app/tools/debug_console/debug_console.h"

#include "app/tools/debug_console/cpu_controller.h"
#include "app/tools/debug_console/debug_device_quality_level.h"
#include "app/ui_kit/ui_kit_test.h"
#include "core/helpers/sampler.h"
#include "engine/input/key_code.h"
#include "engine/render/settings.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "scripting/host/profiler/lua_profiler.h"

namespace qv {
namespace {

class DebugConsoleTest : public UiKitTest {
protected:
    DebugConsoleTest() {
        RegisterDebugConsole();
        // The shipped quality table: the medium level is its row 5.
    }

    ~DebugConsoleTest() override { LuaProfiler::Clear(); }

    /// F12 shows the console; gives it after the frame's layout.
    static DebugConsole& OpenConsole() {
        Key(input::KeyCode::F12);
        test::StepFrames(1);
        DebugConsole* console = DebugConsole::Instance();
        EXPECT_TRUE(console && console->GetNode().IsActiveInHierarchy());
        return *console;
    }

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
    Click(*console.GetNode().Find("Window/QualityBtn"));
    test::StepFrames(1);
    EXPECT_FALSE(console.GetNode().IsActiveInHierarchy());
    DebugDeviceQualityLevel* panel = DebugDeviceQualityLevel::Instance();
    ASSERT_TRUE(panel && panel->GetNode().IsActiveInHierarchy());
    // One row for each field of the quality row, the copies of the first in its grid.
    ASSERT_EQ(panel->Inputs().size(), 17u);
    EXPECT_EQ(panel->GetNode().Find("Window/GridContent")->ChildCount(), 17);

    Click(*panel->GetNode().Find("Window/BtnQualityMiddle"));
    EXPECT_EQ(QualitySettingService::QualityLevel(), EQualityLevel::Medium);
    EXPECT_EQ(QualitySettingService::GetPostPrecessingProfile(), "PostProcessingProfile-Medium_Low");
    EXPECT_EQ(render::GetQuality().graphicsTier, 2);
    EXPECT_EQ(Input(*panel, "Id").GetText(), "5");
    EXPECT_EQ(Input(*panel, "Resolution").GetText(), "0.85");
    // A copied row shows its own value.
    EXPECT_EQ(Input(*panel, "Resolution").TextComponent()->GetText(), "0.85");
    EXPECT_EQ(Input(*panel, "SoftParticle").GetText(), "False");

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
    EXPECT_EQ(QualitySettingService::QualityConfig()->ShadowResolution, 7);
    EXPECT_EQ(QualitySettingService::QualityConfig()->AntiAliasing, 2);
    EXPECT_EQ(render::GetQuality().shadowResolution, 1);

    Click(*panel->GetNode().Find("Window/AcitveBtn"));
    EXPECT_FALSE(panel->GetNode().IsActiveInHierarchy());
}

TEST_F(DebugConsoleTest, TheCpuPageShowsTheFrameAndEachSamplerThatMeasuredSomething) {
    const int32_t measured = LuaProfiler::RegisterSampleID("Scripts.Door", 7, 2, 0);
    LuaProfiler::RegisterSampleID("Scripts.Idle", 8, 2, 0);
    LuaProfiler::SetElapsedMS(measured, 1.5f);

    DebugConsole& console = OpenConsole();
    Node& page = *console.GetNode().Find("Window/Cpu");
    EXPECT_FALSE(page.IsActiveInHierarchy());
    Click(*console.GetNode().Find("Window/CpuBtn"));
    ASSERT_TRUE(page.IsActiveInHierarchy());
    // The whole frame is recorded from the first frame that the page shows.
    test::StepFrames(CpuController::kREFRESH_FRAME_INTERNAL + 1);
    EXPECT_TRUE(QVSampler::GetSampler(QVSampler::kFrameLoopSampler).enabled);
    EXPECT_NE(page.Find("Clientbg/btncpu/CPUText")->GetComponent<ui::Text>()->GetText(), "");

    Node& list = *page.Find("List");
    ASSERT_EQ(list.ChildCount(), 2);
    EXPECT_EQ(list.Children().At(0)->Find("CPU")->GetComponent<ui::Text>()->GetText(), "Scripts.Door");
    EXPECT_EQ(list.Children().At(0)->Find("CPUText")->GetComponent<ui::Text>()->GetText(), "1.5");
    // A sampler that measured nothing leaves its row as it was.
    EXPECT_EQ(list.Children().At(1)->Find("CPUText")->GetComponent<ui::Text>()->GetText(), "");

    Key(input::KeyCode::F12);
    EXPECT_FALSE(console.GetNode().IsActiveInHierarchy());
}

}  // namespace
}  // namespace qv
