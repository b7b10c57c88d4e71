#include "voxel_test.h"

namespace qv::voxel {
namespace {

using EditsTest = VoxelTest;

int Density(const MaterialSet& voxel) {
    int sum = 0;
    for (int m = 0; m < 24; ++m) sum += Weight(voxel, m);
    return std::min(sum, 255);
}

TEST_F(EditsTest, BrushesShapeAndPaintTheGround) {
    const uint32_t volume = NewVolume("edits.vdb", {{0, 0, 0}, {63, 31, 63}});
    ASSERT_EQ(vxGenerateFloor(volume, 8, 2, 2, 3), VX_SUCCESS);
    EXPECT_EQ(Weight(VoxelAt(volume, 5, 7, 5), 2), 255);
    EXPECT_EQ(Weight(VoxelAt(volume, 5, 9, 5), 3), 255);
    EXPECT_EQ(Density(VoxelAt(volume, 5, 10, 5)), 0);

    // A cube of material 4 on the ground, then a sphere taken out of its middle.
    ASSERT_EQ(vxAddOrSubTerrainVolume(volume, 30, 14, 30, 3, 2, 0, 1, 4, 1), VX_SUCCESS);
    EXPECT_EQ(Weight(VoxelAt(volume, 32, 16, 28), 4), 255);
    EXPECT_EQ(Density(VoxelAt(volume, 34, 14, 30)), 0);
    ASSERT_EQ(vxAddOrSubTerrainVolume(volume, 30, 14, 30, 1, 1, 0, 0, 0, 1), VX_SUCCESS);
    EXPECT_EQ(Density(VoxelAt(volume, 30, 14, 30)), 0);
    EXPECT_EQ(Density(VoxelAt(volume, 32, 16, 28)), 255);

    // Growing adds the ground's own material; eroding takes weight from every slot.
    ASSERT_EQ(vxGrowOrErodeTerrainVolume(volume, 10, 10, 10, 1, 3, 1), VX_SUCCESS);
    EXPECT_EQ(Weight(VoxelAt(volume, 10, 10, 10), 3), 255);
    ASSERT_EQ(vxGrowOrErodeTerrainVolume(volume, 50, 9, 50, 1, 3, -1), VX_SUCCESS);
    EXPECT_EQ(Density(VoxelAt(volume, 50, 9, 50)), 0);
    EXPECT_EQ(Density(VoxelAt(volume, 50, 9, 53)), 255) << "outside the outer radius";

    // Paint keeps the density and moves the weight.
    ASSERT_EQ(vxPaintTerrainVolume(volume, 5, 7, 5, 2, 3, 1, 1, 9), VX_SUCCESS);
    EXPECT_EQ(Weight(VoxelAt(volume, 5, 7, 5), 9), 255);
    EXPECT_EQ(Weight(VoxelAt(volume, 5, 7, 5), 2), 0);

    // Flattening the cube's spot cuts it down to the divide.
    ASSERT_EQ(vxFlatTerrainVolume(volume, 30, 14, 30, 4, 2, 10, 0, 31), VX_SUCCESS);
    EXPECT_EQ(Density(VoxelAt(volume, 32, 12, 28)), 0);
    EXPECT_EQ(Density(VoxelAt(volume, 32, 9, 28)), 255);

    // A blur softens the ground's edge without moving air far from it.
    ASSERT_EQ(vxBlurTerrainVolume(volume, 40, 9, 40, 3, 1, 2), VX_SUCCESS);
    const int edge = Density(VoxelAt(volume, 40, 10, 40));
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
    EXPECT_EQ(Density(VoxelAt(volume, 40, 20, 40)), 0);

    ASSERT_EQ(vxExchangeMaterials(volume, 3, 9), VX_SUCCESS);
    EXPECT_EQ(Weight(VoxelAt(volume, 5, 7, 5), 3), 255);
    EXPECT_EQ(Weight(VoxelAt(volume, 60, 9, 60), 9), 255);
}

TEST_F(EditsTest, RaysFindTheSurfaceAndTheVoxelsAroundIt) {
    const uint32_t volume = NewVolume("pick.vdb", {{0, 0, 0}, {31, 31, 31}});
    ASSERT_EQ(vxGenerateFloor(volume, 10, 0, 0, 0), VX_SUCCESS);
    float x = 0, y = 0, z = 0;
    uint32_t hit = 0;
    ASSERT_EQ(vxPickTerrainSurface(volume, 5.3f, 30, 6.1f, 0, -40, 0, &x, &y, &z, &hit), VX_SUCCESS);
    EXPECT_EQ(hit, 1u);
    EXPECT_NEAR(y, 9.5f, 0.01f);
    EXPECT_FLOAT_EQ(x, 5.3f);
    ASSERT_EQ(vxPickTerrainSurface(volume, 5, 30, 5, 0, -10, 0, &x, &y, &z, &hit), VX_SUCCESS);
    EXPECT_EQ(hit, 0u) << "the direction's length bounds the search";

    int32_t vx = 0, vy = 0, vz = 0;
    ASSERT_EQ(vxPickFirstSolidVoxel(volume, 4, 20, 4, 10, -20, 0, &vx, &vy, &vz, &hit), VX_SUCCESS);
    EXPECT_EQ(hit, 1u);
    EXPECT_EQ(vy, 9);
    ASSERT_EQ(vxPickLastEmptyVoxel(volume, 4, 20, 4, 10, -20, 0, &vx, &vy, &vz, &hit), VX_SUCCESS);
    EXPECT_EQ(hit, 1u);
    EXPECT_EQ(vy, 10);
    ASSERT_EQ(vxPickLastEmptyVoxel(volume, 4, 3, 4, 0, -1, 0, &vx, &vy, &vz, &hit), VX_SUCCESS);
    EXPECT_EQ(hit, 0u) << "a ray that starts in rock has no empty voxel before it";
}

}  // namespace
}  // namespace qv::voxel
