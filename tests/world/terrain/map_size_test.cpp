/*
 * Checks how the terrain's extent is measured and copied to the mini map of the game setting.
 * GetMapSize measures the terrain of the given world, and SetMapSize writes the result to MapSize,
 * and to Size only while that is 0. The tests compare a world with no terrain, one with a built
 * terrain and one whose database is absent.
 */
#include <gtest/gtest.h>

#include "terrain_test.h"
#include "world/settings/game_setting.h"
#include "world/terrain/map_size.h"

namespace qv {
namespace {

class MapSizeTest : public test::TerrainTest {
protected:
    MapSizeTest() { RegisterEntityClass<QVGameSetting>(); }
    QVMiniMapComponent& MiniMap() { return Root(FrameWorkType::GameSetting).As<QVGameSetting>()->MiniMap; }
};

TEST_F(MapSizeTest, TheMiniMapTakesTheTerrainsWidthAndKeepsASizeOnceSet) {
    MiniMap().MapSize.Set(128);
    MiniMap().Size.Set(0);
    CoreFunction::SetMapSize(SERVER_OWNER);
    EXPECT_EQ(CoreFunction::GetMapSize(SERVER_OWNER), 0) << "no terrain";
    EXPECT_EQ(MiniMap().MapSize(), 128) << "nothing changes without a terrain";

    // The depth runs from voxel 0 to 95 and the width from 0 to 63, so the longer side measures
    // 95.
    test::WriteGround(MapFolder() / "ground.vdb", 95);
    test::AddTerrain(Workspace(), "ground.vdb");
    ASSERT_TRUE(test::TerrainBuilt());
    EXPECT_EQ(CoreFunction::GetMapSize(SERVER_OWNER), 95) << "the longer side, from corner to corner of 96 voxels";
    EXPECT_EQ(CoreFunction::GetMapSize(CLIENT_OWNER), 0) << "the other world has none";

    CoreFunction::SetMapSize(SERVER_OWNER);
    EXPECT_EQ(MiniMap().MapSize(), 95);
    EXPECT_EQ(MiniMap().Size(), 95) << "a size of 0 is filled in";

    // Both values differ from the terrain's 95: MapSize is overwritten each time, whereas the
    // non-zero Size stays.
    MiniMap().Size.Set(200);
    MiniMap().MapSize.Set(10);
    CoreFunction::SetMapSize(SERVER_OWNER);
    EXPECT_EQ(MiniMap().MapSize(), 95);
    EXPECT_EQ(MiniMap().Size(), 200);
}

TEST_F(MapSizeTest, ATerrainWhoseVolumeIsMissingMeasuresNothing) {
    const test::ConsoleCapture log;
    test::AddTerrain(Workspace(), "absent.vdb");
    MiniMap().Size.Set(40);
    CoreFunction::SetMapSize(SERVER_OWNER);
    EXPECT_EQ(CoreFunction::GetMapSize(SERVER_OWNER), 0);
    // There is a terrain here, though an empty one, and MapSize ends at 0; with no terrain at all
    // the test above kept its 128.
    EXPECT_EQ(MiniMap().MapSize(), 0);
    EXPECT_EQ(MiniMap().Size(), 40);
}

}  // namespace
}  // namespace qv
