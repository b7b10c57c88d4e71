/*
 * Checks how a lowered screen size is worked out from a recorded original, when that original is
 * recorded in AppConst, and when the resolution label is rewritten. The screen size, the render
 * quality and AppConst are state shared by the whole process, so each test starts from 2340x1080
 * and leaves AppConst cleared. Lowering is reached in three ways: by a direct call, through the
 * service's ResolutionChosen event, and by applying a graphics tier.
 */
#include <gtest/gtest.h>

#include "app/shell/device/screen_resolution.h"
#include "app/shell/framework/quality_manager.h"
#include "core/runtime/app_const.h"
#include "engine/render/settings.h"
#include "engine/scene/node.h"
#include "engine/ui/text.h"
#include "world/materials/quality_setting_service.h"

namespace qv {
namespace {

class ScreenResolution : public ::testing::Test {
protected:
    ScreenResolution() { render::SetScreenSize({2340, 1080}); }
    // An origin size left behind would count as already recorded in the next test.
    ~ScreenResolution() override { AppConst() = {}; }
};

TEST_F(ScreenResolution, ALoweredSizeIsTheRecordedOneTimesTheMultipleTurnedAsTheScreenIs) {
    // The multiple applies to both sides and portrait swaps them: 2340 x 0.65 = 1521 and 1080 x
    // 0.65 = 702, while 0.5 in portrait gives 540 by 1170.
    const struct {
        bool portrait;
        float multiple;
        Vector2Int size;
    } cases[] = {
        {false, 0.5f, {1170, 540}}, {true, 0.5f, {540, 1170}}, {false, 0.65f, {1521, 702}}, {true, 1, {1080, 2340}}};
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenResolutionHelper::ScaledScreenSize({2340, 1080}, c.portrait, c.multiple), c.size)
            << c.portrait << " " << c.multiple;
    }
}

TEST_F(ScreenResolution, TheSizeIsRecordedOnceAndADesktopKeepsItsResolution) {
    ScreenResolutionHelper::SetScreenSmallerImp(0.5f);
    EXPECT_EQ(AppConst().OriginScreenWidth, 2340);
    EXPECT_EQ(AppConst().OriginScreenHeight, 1080);
    EXPECT_EQ(render::ScreenSize(), Vector2Int(2340, 1080));

    // Lowering twice halves the recorded size, not the one in force.
    render::SetScreenSize({600, 900});
    ScreenResolutionHelper::SetScreenSmallerImp(0.5f);
    EXPECT_EQ(AppConst().OriginScreenWidth, 2340);
    EXPECT_EQ(AppConst().OriginScreenHeight, 1080);
}

TEST_F(ScreenResolution, TheTextIsMadeOncePerSizeAndTheLabelSetOnlyWhenItChanges) {
    ui::Text& label = Node::Create("Label").AddComponent<ui::Text>();
    // Without a window there is no refresh rate or density to tell.
    EXPECT_EQ(ScreenResolutionHelper::GetScreenResolutionStr(&label), "2340x1080 @0Hz [0dpi]");
    EXPECT_EQ(label.GetText(), "2340x1080 @0Hz [0dpi]");
    // A marker written by hand shows whether the next call touches the label: at an unchanged size
    // the text is returned but "shown" stays.
    label.SetText("shown");
    EXPECT_EQ(ScreenResolutionHelper::GetScreenResolutionStr(&label), "2340x1080 @0Hz [0dpi]");
    EXPECT_EQ(label.GetText(), "shown");
    render::SetScreenSize({1280, 720});
    EXPECT_EQ(ScreenResolutionHelper::GetScreenResolutionStr(&label), "1280x720 @0Hz [0dpi]");
    EXPECT_EQ(label.GetText(), "1280x720 @0Hz [0dpi]");
}

TEST_F(ScreenResolution, AQualityRowAndTheGraphicsTierRecordTheScreenForLowering) {
    const Subscription lowering =
        QualitySettingService::ResolutionChosen().Connect(ScreenResolutionHelper::SetScreenSmallerImp);
    config::QualitySettingConfig row;
    row.Resolution = 0.65f;
    QualitySettingService::SetQualityByConfig(row);
    EXPECT_EQ(AppConst().OriginScreenWidth, 2340);

    AppConst() = {};
    const struct {
        int tier, preset;
        bool recorded;
    } tiers[] = {{3, 4, false}, {2, 2, true}, {1, 0, true}};
    for (const auto& t : tiers) {
        render::GetQuality().graphicsTier = t.tier;
        // Set before each tier, so that tier 3 is seen to raise it to 80 and the others to leave
        // it at 20.
        render::GetQuality().shadowDistance = 20;
        QualityManager::ApplyGraphicsTier();
        EXPECT_EQ(render::GetQuality().preset, t.preset) << t.tier;
        EXPECT_EQ(AppConst().OriginScreenWidth != 0, t.recorded) << t.tier;
        EXPECT_EQ(render::GetQuality().shadowDistance, t.tier == 3 ? 80 : 20) << t.tier;
        AppConst() = {};
    }
}

}  // namespace
}  // namespace qv
