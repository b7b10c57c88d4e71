#include <gmock/gmock.h>

#include "fixtures/render/stage.h"
#include "support/frames.h"
#include "terrain_test.h"
#include "world/terrain/terrain_volume_editor.h"

namespace qv {
namespace {

using test::TerrainTest;

/// Grass on the ground and rock on the hill, each from its own texture, on the client.
TEST_F(TerrainTest, TheGroundShowsTheTexturesOfItsMaterials) {
    RunAs(ApplicationType::Client);
    const std::string path = (MapFolder() / "ground.vdb").string();
    uint32_t volume = 0;
    ASSERT_EQ(vxNewEmptyTerrainVolume(0, 0, 0, 63, 31, 63, path.data(), static_cast<int32_t>(path.size()), 32, &volume),
              VX_SUCCESS);
    ASSERT_EQ(vxGenerateFloor(volume, 4, 0, 0, 0), VX_SUCCESS);
    ASSERT_EQ(vxAddOrSubTerrainVolume(volume, 40, 4, 40, 10, 1, 0, 1, 1, 1), VX_SUCCESS);
    ASSERT_EQ(vxAcceptOverrideChunks(volume), VX_SUCCESS);
    ASSERT_EQ(vxDeleteVolume(volume), VX_SUCCESS);

    test::Stage stage({480, 320});
    stage.Look({6, 16, 2}, {36, 3, 36});
    test::AddTerrain(Workspace(CLIENT_OWNER), "ground.vdb");
    ASSERT_TRUE(test::TerrainBuilt()) << log.Text();
    stage.Shoot();
    const Color32 grass = stage.At({20, 3.5f, 20});
    const Color32 rock = stage.At({38, 12, 36});
    EXPECT_GT(grass.g, grass.r + 15) << "grass is green";
    EXPECT_GT(grass.g, grass.b + 15);
    EXPECT_LT(std::abs(rock.r - rock.b), 25) << "rock is grey";
    EXPECT_GT(std::abs(test::Brightness(grass) - test::Brightness(rock)) + std::abs(grass.g - rock.g), 20);
}

/// A floor of rock, whose pieces are wholly flat, seen from above over two nodes. Rock repeats every 10/3 metres, so
/// two spots 10 metres apart look alike only when the nodes share one texture space.
TEST_F(TerrainTest, FlatGroundDrawsItsTextureSeamlesslyOverItsNodes) {
    RunAs(ApplicationType::Client);
    test::WriteGround(MapFolder() / "ground.vdb");
    test::Stage stage({240, 160});
    stage.Look({29, 6, 15.5f}, {29, 4, 16});
    test::AddTerrain(Workspace(CLIENT_OWNER), "ground.vdb");
    ASSERT_TRUE(test::TerrainBuilt()) << log.Text();
    const render::Image first = stage.Shoot();
    const Color32 rock = stage.At({29, 4, 16});
    EXPECT_LT(std::abs(rock.r - rock.b), 25) << "rock is grey";
    EXPECT_GT(test::Brightness(rock), 20) << "and lit";

    // The node beyond x = 32.
    stage.Look({39, 6, 15.5f}, {39, 4, 16});
    test::StepFrames(3);
    const render::Image second = stage.Shoot();
    EXPECT_LE(test::Differences(first, second), first.Width() * first.Height() / 500);
}

}  // namespace
}  // namespace qv
