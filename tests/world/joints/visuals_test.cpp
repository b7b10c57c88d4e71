/*
 * Checks what joints look like at three levels: pixels of a rendered stage, the geometry of the
 * rod, coil and rope curve by themselves, and the scene node that a live joint keeps up to date.
 * The curve and coil tests need no world and call the builders directly. The live tests run as a
 * client, connect two parts with Visualize set, then change a property or move a part and read the
 * node's renderer. Property changes are read back at once, moved parts after a stepped frame.
 */
#include <gmock/gmock.h>

#include "engine/render/line_renderer.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "fixtures/render/stage.h"
#include "joints_test.h"
#include "resources/formats/mesh_data.h"
#include "resources/store/game_resource_manager.h"
#include "support/frames.h"
#include "world/joints/kinds/rod_joint.h"
#include "world/joints/kinds/rope_joint.h"
#include "world/joints/kinds/spring_joint.h"
#include "world/joints/visuals/catenary.h"
#include "world/joints/visuals/spring_behaviour.h"

namespace qv {
namespace {

using JointVisualsTest = test::JointsTest;

/// The strongest of red, green and blue, by its index.
int Strongest(Color32 pixel) {
    // Red has to beat both others outright, and a tie of green and blue gives 2, so a grey pixel
    // such as 10, 10, 10 never passes for red or green.
    if (pixel.r > pixel.g && pixel.r > pixel.b) return 0;
    return pixel.g > pixel.b ? 1 : 2;
}

TEST_F(JointVisualsTest, ARopeARodAndACoilAreDrawnBetweenTheirAnchorsInTheirColours) {
    RunAs(ApplicationType::Client);
    test::Stage stage({480, 240});
    stage.Look({0, 0, -9}, {});
    // The kind comes in as a type_identity value, since a lambda called in the plain way can only
    // deduce its template types from arguments.
    const auto drawnJoint = [&](float x, Vector3 color, auto kind, auto setUp) {
        QVPart& top = AddPart({x, 3, 0}, true);
        QVPart& bottom = AddPart({x, -3, 0}, true);
        // Small ends keep the parts away from the middle height, where the pixels are read.
        top.Transform.SetSize({0.5f, 0.5f, 0.5f});
        bottom.Transform.SetSize({0.5f, 0.5f, 0.5f});
        using Kind = typename decltype(kind)::type;
        return &Connect<Kind>(top, bottom, [&](auto& joint) {
            joint.Visualize.Set(true);
            joint.Color.Set(color);
            setUp(joint);
        });
    };
    drawnJoint(-3, {1, 0, 0}, std::type_identity<QVRopeJoint>{}, [](QVRopeJointComponent& rope) {
        // The anchored parts are 6 apart, so the rope has no slack and runs straight through the
        // middle.
        rope.Length.Set(6);
        rope.Thickness.Set(2);
    });
    drawnJoint(0, {0, 1, 0}, std::type_identity<QVRodJoint>{}, [](QVRodJointComponent& rod) { rod.Thickness.Set(3); });
    drawnJoint(3, {0, 0, 1}, std::type_identity<QVSpringJoint>{}, [](QVSpringJointComponent& spring) {
        spring.Radius.Set(5);
        spring.Thickness.Set(2);
    });
    stage.Shoot();

    EXPECT_EQ(Strongest(stage.At({-3, 0, 0})), 0);
    EXPECT_EQ(Strongest(stage.At({0, 0, 0})), 1);
    // Halfway between the rod at 0 and the spring at 3, where nothing is drawn, so it serves as
    // the background.
    const Color32 sky = stage.At({1.5f, 0, 0});
    int coil = 0;
    // Each sample that differs from the background adds one. A scan is needed because a coil
    // leaves gaps, and a single pixel could fall into one.
    for (float x = 2; x <= 4; x += 0.05f) coil += stage.At({x, 0.3f, 0}) != sky;
    EXPECT_GT(coil, 3) << "the coil crosses the middle";
}

TEST_F(JointVisualsTest, TheRodMeshIsOneUnitAlongZ) {
    const AssetPtr<MeshData> rod = GameResourceManager::Instance().LoadLocalQVMeshSync("qvasset://Mesh/Physics/Rod");
    ASSERT_TRUE(rod);
    EXPECT_THAT(rod->mesh->GetBounds().center, test::IsAt(0, 0, 0));
    // With a length of one, scaling z by a distance makes the rod exactly that long.
    EXPECT_THAT(rod->mesh->GetBounds().Size(), test::IsAt(0.01f, 0.01f, 1));
}

// The coil runs its first turn out from the axis and its last ring back in, and closes on the axis past its length.
TEST(CoilMesh, TheDefaultCoilHasItsRingsAtTheirRadii) {
    constexpr float kLength = 1;
    const render::Geometry coil = MakeCoil(5, 0.25f * 0.1f, kLength);
    // Five turns of 12 rings and one closing ring are 61 rings of 6 points, 366 in all; 12
    // triangles for each ring make 732.
    ASSERT_EQ(coil.positions.size(), 366u);
    ASSERT_EQ(coil.subMeshes.at(0).size(), 732u * 3);
    // Measures a ring by its first point alone, as the distance from the z axis.
    const auto radius = [&](size_t ring) { return std::hypot(coil.positions[ring * 6].x, coil.positions[ring * 6].y); };
    EXPECT_EQ(radius(0), 0);
    // The first ring out and the last ring back in, ring 59, add up to the full radius: 0.0084333
    // + 0.0165667 = 0.025.
    EXPECT_NEAR(radius(1), 0.0084333f, 1e-6f);
    for (size_t ring = 2; ring <= 58; ++ring) EXPECT_NEAR(radius(ring), 0.025f, 1e-6f) << ring;
    EXPECT_NEAR(radius(59), 0.0165667f, 1e-6f);
    // The six points of ring 60, the closing one, lie 1/720 of the length beyond the end.
    for (size_t point = 360; point < 366; ++point) {
        EXPECT_EQ(coil.positions[point].x, 0);
        EXPECT_NEAR(coil.positions[point].z, kLength + kLength / 720, 1e-6f);
    }
    for (const uint32_t index : coil.subMeshes[0]) ASSERT_LT(index, coil.positions.size());
}

// Adds up the straight pieces between neighbours; no points or a single one give 0. For points on
// a curve the sum is at most the curve's length, so a fine division is needed to come close to it.
float LengthOf(const std::vector<Vector3>& points) {
    float length = 0;
    for (size_t at = 1; at < points.size(); ++at) length += Vector3::Distance(points[at - 1], points[at]);
    return length;
}

// A rope that is longer than the way between its ends hangs as a chain of its length, in the upright plane through
// them.
TEST(RopeCurve, ASlackRopeHangsItsLengthBetweenItsEnds) {
    const struct {
        Vector3 start, end;
    } ends[] = {{{0, 0, 0}, {2, 0, 0}}, {{0, 0, 0}, {0, 0, 2}}, {{0, 0, 0}, {2, 1, 0}}, {{1, 1, 1}, {-1, 0.5f, 2}}};
    for (const auto& [start, end] : ends) {
        SCOPED_TRACE(testing::Message() << "to " << end.x << ", " << end.y << ", " << end.z);
        // 400 steps give 401 points, as both ends are included.
        const std::vector<Vector3> fine = Catenary::GetCurvePoints(start, end, 3, 400);
        ASSERT_EQ(fine.size(), 401u);
        EXPECT_THAT(fine.front(), test::IsAt(start.x, start.y, start.z));
        EXPECT_THAT(fine.back(), test::IsAt(end.x, end.y, end.z));
        EXPECT_NEAR(LengthOf(fine), 3, 0.01f);
        // The direction between the ends with the height left out, at unit length, so that the
        // cross product below is a distance in metres from the upright plane.
        const Vector3 level = Vector3(end.x - start.x, 0, end.z - start.z).Normalized();
        for (const Vector3 point : fine) {
            const Vector3 offset = point - start;
            EXPECT_NEAR(Vector3::Cross(level, Vector3(offset.x, 0, offset.z)).y, 0, 1e-4f) << "off the plane";
        }
    }
    // Level ends two metres apart: symmetric, and about a metre deep in the middle.
    const std::vector<Vector3> rope = Catenary::GetCurvePoints({0, 0, 0}, {2, 0, 0}, 3, 9);
    ASSERT_EQ(rope.size(), 10u);
    for (size_t at = 0; at < rope.size(); ++at) {
        // Points paired from the two ends mirror each other about x = 1, so their x values add up
        // to 2.
        EXPECT_NEAR(rope[at].x + rope[rope.size() - 1 - at].x, 2, 1e-4f) << at;
        EXPECT_NEAR(rope[at].y, rope[rope.size() - 1 - at].y, 1e-4f) << at;
    }
    const float lowest = std::ranges::min(rope, {}, &Vector3::y).y;
    // Ten mirrored points leave none in the very middle, so the lowest one lies a little above the
    // curve's true depth of about 1.005.
    EXPECT_NEAR(lowest, -0.988f, 0.005f);
}

TEST(RopeCurve, ATautOrUprightRopeIsOneStraightLine) {
    // A rope hanging straight reaches below its lower end by half of its spare length: length 4
    // over a gap of 2 leaves 2, so it ends 1 below, at -1.
    const struct {
        Vector3 start, end;
        float length;
        Vector3 first, second;
    } cases[] = {
        {{0, 0, 0}, {2, 0, 0}, 2, {0, 0, 0}, {2, 0, 0}},
        {{0, 0, 0}, {2, 0, 0}, 1.5f, {0, 0, 0}, {2, 0, 0}},
        // From the upper end down to the lowest point of a rope that hangs straight.
        {{0, 2, 0}, {0.01f, 0, 0}, 4, {0, 2, 0}, {0, -1, 0}},
        // A rope shorter than the gap is drawn as long as the gap.
        {{0, 2, 0}, {0, 0, 0}, 1, {0, 2, 0}, {0, 0, 0}},
        {{0, 0, 0}, {0, 3, 0}, 5, {0, 3, 0}, {0, -1, 0}},
    };
    for (const auto& [start, end, length, first, second] : cases) {
        SCOPED_TRACE(testing::Message() << "length " << length << " to " << end.x << ", " << end.y);
        // Asks for many steps, 12 for a length of 4, to show that a straight rope still comes back
        // as two points.
        const std::vector<Vector3> line = Catenary::GetCurvePoints(start, end, length, CeilToInt(length) * 3);
        ASSERT_EQ(line.size(), 2u);
        EXPECT_THAT(line[0], test::IsAt(first.x, first.y, first.z));
        EXPECT_THAT(line[1], test::IsAt(second.x, second.y, second.z));
    }
}

// In its plane the solver appends to what it is given, from the left end, and hangs ends above each other straight.
TEST(RopeCurve, ThePlaneSolverAppendsFromTheLeftEnd) {
    const Catenary catenary(4, 100);
    // A point already in the list, to show that the solver adds after it and does not clear.
    std::vector<CVector2> points{{9, 9}};
    // The right end is passed first, yet the points come out from the left one.
    catenary.GetCurvePoints({2, 0}, {0, 0}, 3, points);
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(points[0].X, 9);
    EXPECT_NEAR(points[1].GetDistanceTo({0, 0}), 0, 1e-9);
    EXPECT_NEAR(points[5].GetDistanceTo({2, 0}), 0, 1e-9);
    for (size_t at = 2; at < 5; ++at) EXPECT_LT(points[at].Y, -0.5) << at;
    // The middles of three equal steps.
    EXPECT_NEAR(points[3].X, 1, 1e-9);

    std::vector<CVector2> upright;
    catenary.GetCurvePoints({0, 2}, {0.005, 0}, 4, upright);
    ASSERT_EQ(upright.size(), 3u);
    // The lowest point lies halfway between the two ends in x, and (4 - 2) / 2 = 1 below the lower
    // one.
    EXPECT_NEAR(upright[1].X, 0.0025, 1e-12);
    EXPECT_NEAR(upright[1].Y, -1, 1e-12);

    EXPECT_NEAR(Catenary::acosh(1), 0, 1e-12);
    EXPECT_NEAR(Catenary::acosh(std::cosh(2.0)), 2, 1e-9);
    // The inverse exists from 1 upwards; smaller input throws instead of returning NaN.
    EXPECT_THROW(Catenary::acosh(0.5), std::domain_error);
    // The argument is taken from the receiver: 4 - 1 = 3.
    EXPECT_EQ(CVector2(3, 4).GetDifferenceTo({1, 1}).Y, 3);
    EXPECT_EQ(Vector3Ex::ToCVector2({1, 2, 3}).ToVector3(), (Vector3{1, 2, 0}));
}

// The line follows the rope's length at once and its ends as they move, and goes once its target leaves the workspace.
TEST_F(JointVisualsTest, ARopesLineFollowsItsLengthAndEndsUntilItsTargetLeaves) {
    RunAs(ApplicationType::Client);
    QVPart& top = AddPart({0, 5, 0}, true);
    QVPart& end = AddPart({4, 5, 0}, true);
    auto& rope = Connect<QVRopeJoint>(top, end, [](QVRopeJointComponent& joint) {
        joint.Visualize.Set(true);
        joint.Length.Set(6);
    });
    // The handle turns false when the node is destroyed, which the last check relies on; a plain
    // pointer would dangle.
    const Handle<Node> node(rope.joint.VisualNode());
    ASSERT_TRUE(node);
    const auto line = [&] { return node->GetComponent<render::LineRenderer>(); };
    ASSERT_NE(line(), nullptr);
    // Three steps for each unit of length and one point more: 6 * 3 + 1 = 19, and 25 for a length
    // of 8 below.
    EXPECT_EQ(line()->points.size(), 19u);
    EXPECT_THAT(line()->points.front(), test::IsAt(0, 5, 0));
    EXPECT_THAT(line()->points.back(), test::IsAt(4, 5, 0));

    rope.joint.Length.Set(8);
    EXPECT_EQ(line()->points.size(), 25u);
    rope.joint.Thickness.Set(2);
    EXPECT_FLOAT_EQ(line()->widthMultiplier, 0.2f);

    // A shift this small is expected to leave the line's end where it was, while the shift of 1
    // that follows moves it.
    end.Transform.SetPosition({4, 5, 0.005f});
    test::StepFrames();
    EXPECT_THAT(line()->points.back(), test::IsAt(4, 5, 0));
    end.Transform.SetPosition({4, 5, 1});
    test::StepFrames();
    EXPECT_THAT(line()->points.back(), test::IsAt(4, 5, 1));

    end.SetParent(&Root(FrameWorkType::CommonStorage));
    test::StepFrames();
    EXPECT_FALSE(node);
}

// The coil is built for the length at which it was first shown, and stretched along its axis after; only its turns and
// radius build it again.
TEST_F(JointVisualsTest, ACoilIsStretchedToItsEndsAndRebuiltOnlyForItsTurnsAndRadius) {
    RunAs(ApplicationType::Client);
    QVPart& top = AddPart({0, 5, 0}, true);
    QVPart& bottom = AddPart({0, 2, 0}, true);
    auto& spring =
        Connect<QVSpringJoint>(top, bottom, [](QVSpringJointComponent& joint) { joint.Visualize.Set(true); });
    const Handle<Node> node(spring.joint.VisualNode());
    ASSERT_TRUE(node);
    const auto renderer = [&] { return node->GetComponent<render::MeshRenderer>(); };
    ASSERT_NE(renderer(), nullptr);
    ASSERT_NE(renderer()->mesh, nullptr);
    EXPECT_EQ(renderer()->mesh->VertexCount(), 366u);
    EXPECT_THAT(node->Position(), test::IsAt(0, 5, 0));
    EXPECT_THAT(node->Rotation() * Vector3::Forward(), test::IsAt(0, -1, 0));
    // The parts start 3 apart, and the closing ring at 3 + 3 / 720, about 3.004, is within the
    // tolerance.
    EXPECT_NEAR(renderer()->mesh->GetGeometry().positions.back().z, 3, 0.01f);

    bottom.Transform.SetPosition({0, -1, 0});
    test::StepFrames();
    // The gap has grown from 3 to 6, so z is scaled by 2 while the width of the coil stays.
    EXPECT_THAT(node->LocalScale(), test::IsAt(1, 1, 2));

    spring.joint.Thickness.Set(2);
    // Thickness goes to the renderer's override, here as 2 * 0.05, and not into the mesh.
    EXPECT_FLOAT_EQ(*renderer()->amountOverride, 0.1f);
    spring.joint.Coils.Set(3);
    ASSERT_NE(renderer()->mesh, nullptr);
    // Three turns of 12 rings of 6 points and the closing ring: 222.
    EXPECT_EQ(renderer()->mesh->VertexCount(), 3u * 12 * 6 + 6);
    EXPECT_NEAR(renderer()->mesh->GetGeometry().positions.back().z, 3, 0.01f) << "built for the first length";

    // Welded together, the two have no spring between them, and nothing is drawn.
    QVPart& a = AddPart({5, 5, 0});
    QVPart& b = AddPart({5, 3, 0});
    Weld(a, b);
    // The weld has to be built into an assembly before the spring is connected, or the two parts
    // would still count as separate.
    FixedStep();
    auto& within = Connect<QVSpringJoint>(a, b, [](QVSpringJointComponent& joint) { joint.Visualize.Set(true); });
    EXPECT_EQ(within.joint.ConnectedEngineJoint(), nullptr);
    EXPECT_EQ(within.joint.VisualNode(), nullptr);
}

}  // namespace
}  // namespace qv
