/*
 * Checks that values set on the mini map component of the client's game setting reach the static
 * map of QVGameSettingService, and that scripts hear only of the shown flag, through event 78. The
 * fixture resets the service on destruction because its state is static and would carry over into
 * later tests.
 */
#include <gmock/gmock.h>

#include "fixtures/scripting/script_test.h"
#include "world/settings/game_setting.h"
#include "world/settings/game_setting_service.h"
#include "world/settings/settings_module.h"

namespace qv {
namespace {

class MiniMap : public test::ScriptTest {
protected:
    MiniMap() {
        RegisterSettingClasses();
        RunAs(ApplicationType::Client);
    }
    ~MiniMap() override { QVGameSettingService::Reset(); }
};

TEST_F(MiniMap, TheSettingsReachTheServiceAndOnlyTheShownFlagTellsTheScripts) {
    // Registered before the game setting is fetched, so that the event for the initial value is
    // heard too.
    EXPECT_EQ(RunOnClient("EventManager.AddEventHandle(78, function(shown) print('shown', shown) end)"), "");
    QVMiniMapComponent& minimap = Root(FrameWorkType::GameSetting, CLIENT_OWNER).As<QVGameSetting>()->MiniMap;
    const MapSettings& map = QVGameSettingService::map;
    EXPECT_TRUE(map.isShowMiniMap);
    EXPECT_EQ(std::tuple(map.minimapDistance, map.MinmapSize, map.MapSize), std::tuple(20, 128, 128));
    EXPECT_EQ(Output(), "shown\ttrue");

    minimap.Distance.Set(50);
    minimap.IsMiniMapShow.Set(false);
    // The repeated false must raise no second event, and neither may the change of distance, so
    // one line is expected below.
    minimap.IsMiniMapShow.Set(false);
    EXPECT_EQ(map.minimapDistance, 50);
    EXPECT_FALSE(map.isShowMiniMap);
    EXPECT_EQ(Output(), "shown\tfalse");
}

}  // namespace
}  // namespace qv
