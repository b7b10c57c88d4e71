#include <gmock/gmock.h>

#include "app/tools/scene_view/grid_gizmo.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/node.h"
#include "fixtures/render/stage.h"
#include "support/engine_test.h"
#include "support/frames.h"

namespace qv {
namespace {

using test::StepFrames;

class GridGizmoTest : public test::EngineTest {
protected:
    GridGizmoTest() {
        eye.SetTag(std::string(render::Camera::kMainTag));
        eye.AddComponent<render::Camera>();
    }

    const render::Geometry& Lines() const { return grid.gridMesh->GetGeometry(); }
    /// The level of line i, which its first vertex carries.
    float LevelOf(size_t line) const { return Lines().uvs.at(8 * line).x; }

    Node& eye = Node::Create("Eye");
    GridGizmo& grid = Node::Create("Grid").AddComponent<GridGizmo>();
};

TEST_F(GridGizmoTest, AGapOfTenGivesEightyStepsOfFourSegmentsWithTheirLevels) {
    grid.Set(5, 10);
    EXPECT_TRUE(Lines().positions.empty()) << "the lines are built in the next frame";
    StepFrames(1);
    const render::Geometry& lines = Lines();
    EXPECT_EQ(lines.topology, render::Topology::Lines);
    EXPECT_EQ(lines.positions.size(), 640u);
    ASSERT_EQ(lines.subMeshes.size(), 1u);
    EXPECT_EQ(lines.subMeshes[0].size(), 640u);
    EXPECT_EQ(lines.subMeshes[0][639], 639u);
    EXPECT_EQ(lines.positions[8 * 79 + 1], Vector3(795, 0.01f, 790));
    EXPECT_EQ(grid.size, GridGizmo::kExtent);
    const std::pair<size_t, float> levels[] = {{0, 4}, {3, 0}, {8, 1}, {64, 2}, {16, 1}};
    for (const auto& [line, level] : levels) EXPECT_EQ(LevelOf(line), level) << "line " << line;
}

TEST_F(GridGizmoTest, AGapAboveTheExtentGivesNoLinesAndOneOfHalfItGivesOnlyTheCentre) {
    grid.Set(0, 2000);
    StepFrames(1);
    EXPECT_TRUE(Lines().positions.empty());
    grid.Set(0, 1000);
    StepFrames(1);
    ASSERT_EQ(Lines().positions.size(), 8u);
    EXPECT_EQ(Lines().positions[1], Vector3(300, 0.01f, 0));
    for (const Vector2& uv : Lines().uvs) EXPECT_EQ(uv.x, 4);
}

TEST_F(GridGizmoTest, AtHeightAHundredTheLevelIsTwoAndTheGridSnapsBy640WithHalvesToEven) {
    grid.Set(0, 10);
    const std::pair<Vector3, Vector3> cases[] = {
        {{320, 100, 960}, {0, 0, 1280}},     // 0.5 and 1.5 steps go to the even neighbour
        {{-960, -100, 100}, {-1280, 0, 0}},  // under the ground the height counts as above it
        {{1000, 100, 330}, {1280, 0, 640}},
    };
    for (const auto& [camera, snapped] : cases) {
        eye.SetPosition(camera);
        StepFrames(1);
        EXPECT_EQ(grid.mip, Vector4(2, 0.1953125f, 0, 0)) << camera.x;
        EXPECT_EQ(grid.material->GetVector("_Mip"), grid.mip);
        EXPECT_EQ(grid.GetNode().Position(), snapped) << camera.x;
    }
}

TEST_F(GridGizmoTest, LevelsStopAtElevenAndAGridWithoutAGapStaysWhereItIs) {
    EXPECT_EQ(GridGizmo::getmip(8, 8), 0);
    EXPECT_EQ(GridGizmo::getmip(9, 8), 1);
    EXPECT_EQ(GridGizmo::getmip(1e30f, 8), 11);
    EXPECT_EQ(GridGizmo::getmip(1e30f, 1), 0);

    eye.SetPosition({333, 8, 333});
    StepFrames(1);
    EXPECT_EQ(grid.GetNode().Position(), Vector3::Zero());
    EXPECT_EQ(grid.mip, Vector4(0, 1, 0, 0));
}

class GridPicture : public test::EngineTest {};

TEST_F(GridPicture, LinesFinerThanTheCamerasLevelAreGoneAndCoarserOnesStay) {
    test::Stage stage({320, 240});
    // At a height of 100 the level is 2: lines of levels 0 and 1 vanish, those of level 4 show in full.
    stage.Look({0, 100, -100}, {0, 0, 50});
    GridGizmo& grid = Node::Create("Grid").AddComponent<GridGizmo>();
    grid.Set(0, 10);
    StepFrames(1);
    stage.Shoot();
    // The darkest pixel around a point of the ground, since a line one pixel wide may fall beside its own pixel.
    const auto darkest = [&](Vector3 point) {
        int dark = 255;
        for (int step = -6; step <= 6; ++step) {
            dark = std::min(dark, test::Brightness(stage.At(point + Vector3(0.05f * static_cast<float>(step), 0, 0))));
        }
        return dark;
    };
    const int ground = darkest({5, 0, 45});
    EXPECT_LT(darkest({0, 0, 45}), ground - 40) << "line 0, of level 4";
    EXPECT_GT(darkest({10, 0, 45}), ground - 10) << "line 1, of level 0";
    EXPECT_GT(darkest({80, 0, 45}), ground - 10) << "line 8, of level 1";

    // Near the ground every level shows, the finest faintly, since the camera is well through its level.
    stage.Look({5, 3, -10}, {5, 0, 6});
    StepFrames(1);
    stage.Shoot();
    const int near = darkest({5, 0, 4});
    EXPECT_LT(darkest({10, 0, 4}), near - 10) << "line 1, of level 0";
    EXPECT_LT(darkest({0, 0, 4}), darkest({10, 0, 4}) - 10) << "line 0 is darker than line 1";
}

}  // namespace
}  // namespace qv
