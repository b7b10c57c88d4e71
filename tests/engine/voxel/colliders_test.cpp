/*
 * Checks that terrain colliders agree with a volume's meshes, by counting them and by casting rays
 * straight down. An edit reaches the rays in two steps: MeshAll builds the meshes anew, then Sync
 * brings the colliders in line with them.
 */
#include "engine/physics/world.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/voxel/terrain_colliders.h"
#include "voxel_test.h"

namespace qv::voxel {
namespace {

using CollidersTest = VoxelTest;

// Starts at y = 100, above the volumes used here, which end at y = 31. A miss gives an empty
// optional.
std::optional<float> GroundUnder(float x, float z) {
    const auto hit = physics::World::Of(Scene::Active()).Raycast({{x, 100, z}, {0, -1, 0}});
    if (!hit) return std::nullopt;
    return hit->point.y;
}

TEST_F(CollidersTest, RaysHitTheMeshedGroundAndFollowItsEdits) {
    const uint32_t volume = NewVolume("ground.vdb", {{0, 0, 0}, {63, 31, 63}});
    ASSERT_EQ(vxGenerateFloor(volume, 8, 0, 4, 1), VX_SUCCESS);
    MeshAll(volume);
    Node& terrain = Node::Create("Terrain");
    // The offset shows that colliders follow their node: world x = 110 is voxel 10, and x = 50
    // lies before the terrain's start.
    terrain.SetPosition({100, 0, 0});
    TerrainColliders colliders(terrain, volume);
    colliders.SetMaterial({.staticFriction = 0.3f, .dynamicFriction = 0.3f, .bounciness = 0.49f});
    colliders.Sync();
    EXPECT_EQ(colliders.Count(), 4u);

    // The top of the floor lies half a voxel above the last solid layer (y = 11).
    for (const auto& [x, z] : {std::pair{110.0f, 10.0f}, {140.5f, 50.2f}}) {
        const auto ground = GroundUnder(x, z);
        ASSERT_TRUE(ground) << x << " " << z;
        EXPECT_NEAR(*ground, 11.5f, 0.01f);
    }
    EXPECT_FALSE(GroundUnder(50, 10)) << "nothing outside the terrain";

    // A pit in one node: only that node's collider is rebuilt, and the ray now reaches its floor.
    ASSERT_EQ(vxAddOrSubTerrainVolume(volume, 10, 12, 10, 4, 2, 0, 0, 0, 1), VX_SUCCESS);
    MeshAll(volume);
    colliders.Sync();
    const auto pit = GroundUnder(110, 10);
    ASSERT_TRUE(pit);
    // The cut is centred at y = 12 with size 4, so its bottom is near 8; the tolerance is wider
    // than for the flat floor.
    EXPECT_NEAR(*pit, 7.5f, 0.6f);
    EXPECT_NEAR(*GroundUnder(140.5f, 50.2f), 11.5f, 0.01f);

    ASSERT_EQ(vxClearMesh(AllNodes(volume)[1]), VX_SUCCESS);
    colliders.Sync();
    EXPECT_TRUE(GroundUnder(110, 10)) << "a collider outlives the library's copy of its mesh";
}

TEST_F(CollidersTest, NodesNoLongerDrawnLoseTheirColliders) {
    const uint32_t volume = NewVolume("lod.vdb", {{0, 0, 0}, {127, 31, 127}});
    ASSERT_EQ(vxGenerateFloor(volume, 8, 0, 0, 0), VX_SUCCESS);
    MeshAll(volume);
    Node& terrain = Node::Create("Terrain");
    TerrainColliders colliders(terrain, volume);
    colliders.Sync();
    // The 128 by 128 ground makes 4 by 4 nodes of side 32.
    EXPECT_EQ(colliders.Count(), 16u);
    ASSERT_EQ(vxSetLodRange(volume, 0, 2), VX_SUCCESS);
    MeshAll(volume, 10000, 0, 10000);
    colliders.Sync();
    // One coarser node now stands for all sixteen, so Sync has to remove colliders as well as add
    // them.
    EXPECT_EQ(colliders.Count(), 1u);
    EXPECT_NEAR(*GroundUnder(64, 64), 7.5f, 0.01f);
}

}  // namespace
}  // namespace qv::voxel
