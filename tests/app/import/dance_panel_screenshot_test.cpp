/*
 * Takes share screenshots while the dance panel is shown or hidden, and checks its visibility both
 * at the moment of capture and afterwards. The capture hook is replaced by one that notes the
 * panel's state and returns a plain picture.
 */
#include <gmock/gmock.h>

#include "app/import/resource_startup.h"
#include "app/import/share_screenshot.h"
#include "characters/dances/dance_animation_service.h"
#include "fixtures/parts/parts_test.h"
#include "ui/widgets/image.h"
#include "ui/widgets/widgets_module.h"
#include "world/settings/game_setting.h"

namespace qv::ShareScreenShotService {
namespace {

class DancePanelScreenshotTest : public test::PartsTest {
protected:
    DancePanelScreenshotTest() {
        RegisterWidgetClasses();
        RegisterEntityClass<QVGameSetting>();
        // The panel is a member with its own initializer, so it already exists when this body
        // runs. The service is shared, which is why the destructor resets it.
        QVDanceAnimationService::sharedInstance().uiDanceAnimationRoot = Handle<QVEntity>(&panel);
    }
    ~DancePanelScreenshotTest() override {
        QVDanceAnimationService::sharedInstance().Reset();
        ImportHooks::Get() = {};
    }

    QVUiImage& panel = Spawn<QVUiImage>(Root(FrameWorkType::GameUI, CLIENT_OWNER), "UiDance");
};

TEST_F(DancePanelScreenshotTest, ThePanelIsOutOfTheShotAndComesBackAsItWasOnlyWhileDancesAreOpen) {
    // In the second case a shown panel is hidden for the shot and stays hidden, because dances are
    // closed by then. In the third, a panel that was hidden is not brought up.
    const struct {
        bool shown, danceOpen, after;
    } kCases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    auto& setting = static_cast<QVGameSetting&>(Root(FrameWorkType::GameSetting, CLIENT_OWNER));
    for (const auto& [shown, danceOpen, after] : kCases) {
        panel.UiRectTransform.IsVisible.Set(shown);
        setting.DanceAnimationSetting.IsDanceOpen.Set(danceOpen);
        // Stays empty if the hook is never called, which also fails the comparison with false.
        std::optional<bool> during;
        ImportHooks::Get().captureScreen = [&] {
            during = panel.UiRectTransform.IsVisible();
            return render::Image(64, 64, {0, 0, 0, 255});
        };
        std::optional<std::filesystem::path> taken;
        OnScreenShoot([&](const std::optional<std::filesystem::path>& file) { taken = file; });
        ASSERT_TRUE(taken);
        EXPECT_EQ(during, false) << shown << danceOpen;
        EXPECT_EQ(panel.UiRectTransform.IsVisible(), after) << shown << danceOpen;
    }
}

}  // namespace
}  // namespace qv::ShareScreenShotService
