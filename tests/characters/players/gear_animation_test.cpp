/*
 * Steps a GearAnimation frame by frame and checks that its angle drops by 4 degrees a frame once
 * both gears are set, turning them in opposite directions.
 */
#include "characters/players/gear_animation.h"

#include <gtest/gtest.h>

#include "engine/scene/frame_loop.h"
#include "support/engine_test.h"

namespace qv::test {
namespace {

class GearAnimationTest : public EngineTest {
protected:
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) FrameLoop::Step(1.0 / 60);
    }
};

TEST_F(GearAnimationTest, TheGearsTurnAgainstEachOtherByAStepAFrameAndNotWithoutBoth) {
    Node& gearA = Node::Create("A");
    Node& gearB = Node::Create("B");
    auto& gears = Node::Create("gears").AddComponent<GearAnimation>();
    gears.grearA = gearA;
    Frames(5);
    EXPECT_EQ(gears.curRotation, 0) << "one gear alone does not turn";

    gears.grearB = gearB;
    Frames(10);
    // Ten frames of 4 degrees; the five frames with one gear added nothing, or this would be -60.
    EXPECT_FLOAT_EQ(gears.curRotation, -40);
    const Vector3 right = gearA.LocalRotation() * Vector3::Right();
    EXPECT_NEAR(right.x, std::cos(40 * kDegToRad), 1e-5);
    // At -40 degrees the first gear's right axis dips below the horizontal, while the second's
    // rises by the same sine.
    EXPECT_NEAR(right.y, -std::sin(40 * kDegToRad), 1e-5);
    EXPECT_NEAR((gearB.LocalRotation() * Vector3::Right()).y, std::sin(40 * kDegToRad), 1e-5);

    // The angle grows on past a full turn.
    Frames(80);
    // 90 turning frames make -360, which is not wrapped to 0.
    EXPECT_FLOAT_EQ(gears.curRotation, -360);
    Frames(1);
    EXPECT_FLOAT_EQ(gears.curRotation, -364);
}

}  // namespace
}  // namespace qv::test
