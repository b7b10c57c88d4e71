/*
 * Curved lines and trails are checked here from the arithmetic up to the picture. The first cases
 * test the Bezier points on their own, then the bounds of a line, then pixels of a rendered line
 * and trail, and last the component that refits a line between two nodes as frames pass. The
 * components do their work when frames are stepped, so those tests change a node or field, step,
 * and only then read the result.
 */
#include "engine/effects/bezier_line.h"
#include "engine/effects/line_render_helper.h"
#include "engine/effects/trail_renderer.h"
#include "engine/render/builtin_assets.h"
#include "engine/render/picture_test.h"
#include "support/frames.h"

namespace qv::effects {
namespace {

using render::IsColor;

TEST(BezierLine, DrawsWithAtLeastFourAndAtMostTheLimitOfPoints) {
    struct Case {
        int32_t requested;
        int32_t drawn;
    };
    // The extremes of the integer range show that the request is clamped before it is used as a
    // size; a negative one must not turn into a huge allocation.
    for (const auto& [requested, drawn] :
         {Case{INT32_MIN, 4}, Case{-1, 4}, Case{0, 4}, Case{3, 4}, Case{4, 4}, Case{5, 5}, Case{30, 30},
          Case{kMostCurvePoints + 1, kMostCurvePoints}, Case{INT32_MAX, kMostCurvePoints}}) {
        EXPECT_EQ(BezierPoints({}, requested).size(), drawn) << requested;
    }
}

TEST(BezierLine, RunsFromEndToEndAndBowsAlongTheEndsOwnAxes) {
    // The start's own +x and the end's own -x point up.
    const Quaternion startTurn = Quaternion::FromToRotation(Vector3::Right(), Vector3::Up());
    const Quaternion endTurn = Quaternion::FromToRotation(Vector3::Left(), Vector3::Up());
    const BezierControls controls = BendBetween({0, 0, 0}, startTurn, 2, {4, 0, 0}, endTurn, 2, {0, 0, 0.0005f});
    const std::vector<Vector3> points = BezierPoints(controls, 10);
    ASSERT_EQ(points.size(), 10);
    EXPECT_EQ(points.front(), Vector3::Zero());
    EXPECT_EQ(points.back(), Vector3(4, 0, 0.0005f));
    for (int i = 0; i < 10; ++i) {
        // Ten points span nine intervals, so dividing by 9 puts the first at 0 and the last at 1.
        EXPECT_TRUE(Approximately(points[i], BezierPoint(controls, static_cast<float>(i) / 9))) << i;
    }
    // The two inner control points sit 2 above the chord and weigh 3/8 each at the middle, so the
    // height is 0.75 * 2 = 1.5.
    EXPECT_NEAR(BezierPoint(controls, 0.5f).y, 1.5f, 1e-5f) << "bowed up by three quarters of the curvature";

    const BezierControls straight = BendBetween({0, 0, 0}, {}, 0, {4, 0, 0}, {}, 0);
    for (const Vector3& point : BezierPoints(straight, 7)) EXPECT_EQ(point.y, 0);
}

class LineBounds : public test::EngineTest {};

TEST_F(LineBounds, HoldTheWholeRibbonWhicheverTheSignOfItsWidth) {
    struct Case {
        float width;
        float multiplier;
    };
    // In each case width times multiplier has magnitude 0.5, so the ribbon's edge lies 0.25 from
    // its centre line. The point tested is right on that edge, so bounds grown by a negative half
    // width would miss it.
    for (const auto& [width, multiplier] : {Case{0.5f, 1}, Case{-0.5f, 1}, Case{0.25f, -2}}) {
        auto& line = Node::Create().AddComponent<render::LineRenderer>();
        line.points = {{0, 0, 0}, {4, 0, 0}};
        line.widthCurve = Curve::Constant(0, 1, width);
        line.widthMultiplier = multiplier;
        EXPECT_TRUE(line.WorldBounds().Contains({2, 0.25f, 0})) << width << " x " << multiplier;
    }
}

class RibbonDrawing : public render::PictureTest {
protected:
    // Changes a clone, so the setting does not reach the loaded built-in material. Returns null if
    // loading fails, which the caller has to check.
    static render::MaterialPtr RibbonMaterial() {
        const auto base = render::LoadBuiltinMaterial("ParticleMaterials/TrailMaterials");
        render::MaterialPtr material = base ? base->Clone() : nullptr;
        if (material) {
            material->SetFloat("_Cull", 0);
        }
        return material;
    }
};

TEST_F(RibbonDrawing, ACurvedLineFollowsItsBezierPoints) {
    auto& line = Node::Create().AddComponent<render::LineRenderer>();
    line.SetMaterial(RibbonMaterial());
    ASSERT_TRUE(line.GetMaterial());
    line.widthCurve = Curve::Constant(0, 1, 0.3f);
    line.colors.colorKeys = {{Color::Red(), 0}};
    line.points = BezierPoints(BendBetween({-2, 0, 8}, Quaternion::FromToRotation(Vector3::Right(), Vector3::Up()), 3,
                                           {2, 0, 8}, Quaternion::FromToRotation(Vector3::Left(), Vector3::Up()), 3),
                               40);
    stage.Shoot();
    EXPECT_THAT(stage.At({0, 2.25f, 8}), IsColor(Color::Red())) << "three quarters of the curvature, in the middle";
    // This is the middle of the straight chord between the ends; a line that ignored the curve
    // would paint it red.
    EXPECT_THAT(stage.At({0, 0, 8}), IsColor(Color::Black()));
}

TEST_F(RibbonDrawing, ATrailFollowsItsNodeAndFadesOnceItStops) {
    Node& node = Node::Create();
    node.SetPosition({-3, 0, 10});
    auto& trail = node.AddComponent<TrailRenderer>(stage.renderer);
    trail.SetMaterial(RibbonMaterial());
    trail.colors = {.colorKeys = {{Color{0, 1, 1}, 0}, {Color{0, 1, 1}, 1}},
                    .alphaKeys = {{150.0f / 255, 0}, {150.0f / 255, 1}}};
    // Twelve moves of 0.5 carry the node from x = -3 to 3 in 0.24 seconds. Points must be at least
    // 1 apart, so a single move is too short to earn a new one.
    for (int frame = 0; frame < 12; ++frame) {
        node.SetPosition(node.Position() + Vector3{0.5f, 0, 0});
        test::StepFrames(1, 0.02);
    }
    EXPECT_GE(trail.Points().size(), 5);
    for (size_t i = 1; i < trail.Points().size(); ++i) {
        EXPECT_GE(Vector3::Distance(trail.Points()[i], trail.Points()[i - 1]), 1) << "at least that far apart";
    }
    stage.Shoot();
    // Cyan at alpha 150/255 over black leaves 150/255 in green and blue. The blend is worked out
    // in linear values and then encoded, so the order of the two matters.
    const Color seen = Color(0, 150.0f / 255, 150.0f / 255).ToSrgb();
    EXPECT_THAT(stage.At({2, 0, 10}), IsColor(seen, 4));
    EXPECT_THAT(stage.At({2, 0.7f, 10}), IsColor(Color::Black())) << "one unit wide";
    EXPECT_THAT(stage.At({-2.9f, 0, 10}), IsColor(Color::Black())) << "the oldest points have gone";

    test::StepSeconds(0.5);
    EXPECT_THAT(trail.Points(), testing::ElementsAre(node.Position())) << "all but where it stands have gone";
    stage.Shoot();
    EXPECT_THAT(stage.At({2, 0, 10}), IsColor(Color::Black()));
}

class LineRenderHelperTest : public test::EngineTest {};

TEST_F(LineRenderHelperTest, KeepsTheLineOnTheCurveBetweenItsEnds) {
    Node& start = Node::Create();
    Node& end = Node::Create();
    end.SetPosition({4, 0, 0});
    Node& copy = Node::Create();
    // The helper is not handed the line; being on the same node is what connects them.
    auto& line = copy.AddComponent<render::LineRenderer>();
    auto& helper = copy.AddComponent<LineRenderHelper>();
    helper.startObj = start;
    helper.endObj = end;
    helper.curvatureVertices = 30;
    test::StepFrames();
    ASSERT_EQ(line.points.size(), 30);
    EXPECT_EQ(line.points.front(), Vector3::Zero()) << "exactly on the start";
    EXPECT_EQ(line.points.back(), Vector3(4, 0, 0) + helper.EndOffset());
    const Vector3 offset = helper.EndOffset();
    // The checks on the line's end take the offset from the helper itself, so its size is bounded
    // separately here.
    for (int axis = 0; axis < 3; ++axis) EXPECT_TRUE(offset[axis] >= 0 && offset[axis] <= 0.0009f) << axis;

    end.SetPosition({0, 0, 6});
    test::StepFrames();
    EXPECT_EQ(line.points.back(), Vector3(0, 0, 6) + helper.EndOffset()) << "it follows each frame";

    // Without an end, the end folds onto the start's tangent: drawn from the next start on.
    helper.startPointCurvature = 2;
    helper.endObj = nullptr;
    test::StepFrames();
    // The start stands unturned at the origin with curvature 2, so its tangent ends at (2, 0, 0).
    // The controls show the fold after one frame, but the line is checked after a second one,
    // since it is drawn from the controls before they fold.
    EXPECT_EQ(helper.Controls()[3], Vector3(2, 0, 0));
    test::StepFrames();
    EXPECT_EQ(line.points.back(), Vector3(2, 0, 0));
    helper.curvatureVertices = -3;
    test::StepFrames();
    EXPECT_EQ(line.points.size(), kFewestCurvePoints);
}

}  // namespace
}  // namespace qv::effects
