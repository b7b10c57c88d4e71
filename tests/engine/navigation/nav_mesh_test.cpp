/*
 * Bakes navigation meshes from boxes and checks the routes found on them. A test hands Bake its
 * sources, waits there until the bake is done, then queries the fixture's mesh directly, through
 * Reaches or through an agent. A second Bake goes into the same mesh, so a rebake can be compared
 * with what stood before.
 */
#include "engine/navigation/agent.h"
#include "engine/scene/node.h"
#include "support/engine_test.h"

namespace qv::nav {
namespace {

// The corners and indices are static, so they outlive the call whether or not a Source copies
// them.
Source Box(Vector3 center, Vector3 size, Quaternion rotation = {}) {
    static const auto corners = Bounds({}, Vector3::One()).Corners();
    static constexpr uint32_t kIndices[] = {2, 6, 7, 2, 7, 3, 0, 1, 5, 0, 5, 4, 0, 2, 3, 0, 3, 1,
                                            4, 5, 7, 4, 7, 6, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    return {nullptr, corners, kIndices, Matrix4x4::TRS(center, rotation, size)};
}

Source Floor(float size) {
    return Box({0, -0.5f, 0}, {size, 1, size});
}

struct NavMeshTest : test::EngineTest {
    void Bake(std::vector<Source> sources, BakeSettings settings = {.voxelSize = 0.05f}) {
        const auto done = mesh.BakeAsync(settings, std::move(sources), {{}, Vector3::One() * 1024});
        ASSERT_TRUE(test::StepUntil([&] { return done.IsDone(); }, 60));
    }

    bool Reaches(Vector3 from, Vector3 to) const {
        const auto path = mesh.FindPath(from, to, Vector3::One() * 0.3f);
        return path && path->complete;
    }

    NavMesh mesh;
};

TEST_F(NavMeshTest, APathClearsAWallByTheAgentsRadius) {
    Bake({Floor(20), Box({0, 1.5f, -2}, {1, 3, 12})});
    Agent& agent = Node::Create().AddComponent<Agent>(mesh);
    agent.GetNode().SetPosition({-5, 0, 0});
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
    const Path path = *agent.CurrentPath();
    EXPECT_TRUE(path.complete);
    EXPECT_LT(Vector3::Distance(path.corners.back(), {5, 0, 0}), 0.15f);
    // The wall spans z from -8 to 4, so the way round its near end passes at 4 plus a radius of
    // 0.5.
    EXPECT_NEAR(std::ranges::max(path.corners, {}, &Vector3::z).z, 4.5f, 0.2f);

    EXPECT_FALSE(agent.SetDestination({50, 0, 0}));
    EXPECT_FALSE(agent.SetDestination({NAN, 0, 0}));
    agent.GetNode().SetPosition({0, 30, 0});
    EXPECT_FALSE(agent.IsOnNavMesh());
}

TEST_F(NavMeshTest, HonoursStepHeightHeadroomAndSlope) {
    // The tops of the first two boxes stand at half their height: 0.3 can be climbed, 0.8 cannot.
    // The slab leaves 1.4 of headroom. The first box's negative width mirrors it, which reverses
    // its triangles' winding.
    Bake({Floor(24), Box({-6, 0, -6}, {-4, 0.6f, 4}), Box({6, 0, -6}, {4, 1.6f, 4}), Box({0, 1.5f, -6}, {4, 0.2f, 4}),
          Box({-6, 0, 5}, {4, 0.1f, 10}, Quaternion::Euler(-30, 0, 0)),
          Box({6, 0, 5}, {4, 0.1f, 10}, Quaternion::Euler(-60, 0, 0))});
    EXPECT_TRUE(Reaches({}, {-6, 0.3f, -6}));
    EXPECT_FALSE(Reaches({}, {0, 0, -6}));
    // The ramp rises 3 * tan 30° = 1.73 over the 3 units from its centre to z = 8.
    EXPECT_TRUE(Reaches({}, {-6, 1.73f, 8}));
    EXPECT_FALSE(Reaches({}, {6, 2.6f, 6.5f}));
    const auto toLedge = mesh.FindPath({}, {6, 0.8f, -6});
    ASSERT_TRUE(toLedge);
    EXPECT_FALSE(toLedge->complete);
    EXPECT_LT(toLedge->corners.back().y, 0.2f);
}

TEST_F(NavMeshTest, RebakesOnlyTheTilesThatChanged) {
    Bake({Floor(100)});
    EXPECT_EQ(mesh.TileCount(), 100u);
    EXPECT_TRUE(Reaches({-48, 0, -48}, {48, 0, 45}));
    Bake({Floor(100), Box({6, 0.5f, 6}, {2, 1, 2})});
    // The block covers 5 to 7 on both axes, inside one of the 100 tiles.
    EXPECT_EQ(mesh.FreshTileCount(), 1u);
    EXPECT_FALSE(Reaches({}, {6, 0, 6}));
    EXPECT_TRUE(Reaches({-48, 0, -48}, {9, 0, 9}));
    Bake({Box({NAN, 0, 0}, Vector3::One())}, {NAN, -1, kInfinity, NAN, 0});
    EXPECT_FALSE(mesh.NearestPoint({}));
}

}  // namespace
}  // namespace qv::nav
