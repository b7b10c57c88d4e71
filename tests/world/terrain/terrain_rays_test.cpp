/*
 * Checks what ray queries report when they meet the ground. The ray runs straight down from y = 20
 * onto a floor whose top is at y = 4, once through the script helper and once through
 * PhysicsHelper. The entity in a hit comes from the world's active terrain slot, not from the
 * collider that was struck.
 */
#include <gmock/gmock.h>

#include "fixtures/avatar/avatar_test.h"
#include "terrain_test.h"
#include "world/physics/physics_queries.h"

namespace qv {
namespace {

class TerrainRaysTest : public test::AvatarTest {
protected:
    TerrainRaysTest() { test::UseTerrain(dataFolder / "map"); }
};

/// The node colliders of a terrain belong to no entity of their own: rays report the world's terrain.
TEST_F(TerrainRaysTest, ARayOntoTheGroundFindsTheTerrain) {
    test::WriteGround(dataFolder / "map" / "ground.vdb");
    const QVTerrain& terrain = test::AddTerrain(Workspace(), "ground.vdb");
    ASSERT_TRUE(test::TerrainBuilt());
    // Doubled braces are fmt's escape for Lua tables. The hit height is rounded to the nearest
    // whole number, giving 4. With a length of 5 the ray ends at y = 15, above the floor, so the
    // last call gives -1 and two zero vectors; the comparison before it keeps only the first
    // result of its call.
    EXPECT_EQ(RunOnServer(fmt::format(R"(
        local h, terrain = ScriptApiHelper, {}
        local ray = Ray(Vector3(12, 20, 12), Vector3(0, -1, 0))
        local guid, point = h.QVWorkSpace_FindPartOnRay(1, ray, nil, -1)
        print(guid == terrain, math.floor(point.y + 0.5))
        print(h.QVWorkSpace_FindPartOnRay(1, ray, {{ 12345 }}, -1) == terrain, h.QVWorkSpace_FindPartOnRay(1, ray, nil, 5))
        print(h.PhysicsHelper_RaycastAllEntitys(ray, 1).Count))",
                                      terrain.GetGuid())),
              "true\t4|true\t-1\t(0, 0, 0)\t(0, 0, 0)|1");
}

TEST_F(TerrainRaysTest, ARayOntoTerrainReportsTheWorldsActiveTerrainWhicheverItMeets) {
    test::WriteGround(dataFolder / "map" / "ground.vdb");
    const QVTerrain& ground = test::AddTerrain(Workspace(), "ground.vdb");
    ASSERT_TRUE(test::TerrainBuilt());
    const Ray ray{{12, 20, 12}, {0, -1, 0}};
    ASSERT_EQ(PhysicsHelper::RaycastAllEntitys(ray, SERVER_OWNER).size(), 1u);
    EXPECT_EQ(PhysicsHelper::RaycastAllEntitys(ray, SERVER_OWNER)[0].entity, &ground);

    // This terrain is made but not brought into the world, so the ray still meets the collider of
    // `ground`, at the same height, while the hit names `active`.
    QVTerrain& active = MakeEntity<QVTerrain>(SERVER_OWNER);
    TerrainUtility::SetActiveTerrain(SERVER_OWNER, &active);
    const std::vector<HitResult> hits = PhysicsHelper::RaycastAllEntitys(ray, SERVER_OWNER);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].entity, &active);
    EXPECT_NEAR(hits[0].point.y, 4, 0.5f);

    // With an empty slot the hit is dropped altogether instead of being reported without an
    // entity.
    TerrainUtility::SetActiveTerrain(SERVER_OWNER, nullptr);
    EXPECT_TRUE(PhysicsHelper::RaycastAllEntitys(ray, SERVER_OWNER).empty()) << "no terrain to stand for";
}

}  // namespace
}  // namespace qv
