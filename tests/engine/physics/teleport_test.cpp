#include "engine/physics/internal/rigid.h"
#include "engine/physics/internal/simulation.h"
#include "engine/physics/physics_test.h"

namespace qv::physics::internal {
namespace {

btTransform At(float x) {
    return btTransform(btQuaternion::getIdentity(), btVector3(x, 0, 0));
}

/// A kinematic body in its own world, which the steps leave where it is placed.
struct Placed {
    Placed() {
        rigid.SetKinematic(true);
        world.Add(rigid);
    }
    ~Placed() { world.Remove(rigid); }

    Simulation world;
    Rigid rigid{nullptr};
};

float Ahead(const Rigid& rigid) {
    return rigid.TeleportsGoingOn().x();
}

TEST(TeleportTest, OnlyABodyPlacedInStepAfterStepReachesAhead) {
    Placed placed;
    Simulation other;
    placed.world.Step(kStep);
    placed.rigid.Teleport(At(50));
    EXPECT_EQ(Ahead(placed.rigid), 0) << "placed once, as a loaded part is";
    placed.world.Step(kStep);
    EXPECT_EQ(Ahead(placed.rigid), 0);

    // Other worlds' steps take numbers in between, which must not break the run.
    for (int i = 1; i <= 3; ++i) {
        placed.rigid.Teleport(At(50 + 0.25f * static_cast<float>(i)));
        other.Step(kStep);
        placed.world.Step(kStep);
        EXPECT_FLOAT_EQ(Ahead(placed.rigid), 0.25f) << "in step " << i;
    }

    for (uint32_t i = 0; i < kStepsBetweenPlacings; ++i) placed.world.Step(kStep);
    EXPECT_EQ(Ahead(placed.rigid), 0) << "steps passed without a teleport";
    placed.rigid.Teleport(At(60));
    EXPECT_EQ(Ahead(placed.rigid), 0) << "placed once again";
}

TEST(TeleportTest, ABodyPlacedOnceAFrameOfSeveralStepsReachesAsFarAsAFramesMove) {
    // The room server runs three or four steps a frame, and a limb that follows the animation is placed once a frame.
    Placed placed;
    placed.world.Step(kStep);
    placed.rigid.Teleport(At(1));
    for (int frame = 1; frame <= 3; ++frame) {
        for (uint32_t step = 0; step < kStepsBetweenPlacings; ++step) {
            placed.world.Step(kStep);
            EXPECT_FLOAT_EQ(Ahead(placed.rigid), frame == 1 ? 0 : 0.75f) << "frame " << frame << ", step " << step;
        }
        placed.rigid.Teleport(At(1 + 0.75f * static_cast<float>(frame)));
        EXPECT_FLOAT_EQ(Ahead(placed.rigid), 0.75f) << "placed in frame " << frame;
    }
}

TEST(TeleportTest, PlacingsBetweenTwoStepsAddUpToOneMove) {
    Placed placed;
    placed.world.Step(kStep);
    placed.rigid.Teleport(At(10));
    placed.rigid.Teleport(At(11));
    EXPECT_EQ(Ahead(placed.rigid), 0) << "the first placings of a run";
    for (int i = 1; i <= 3; ++i) {
        placed.world.Step(kStep);
        // A script moves it half a metre on, and a probe puts it a quarter back.
        placed.rigid.Teleport(At(11 + 0.25f * static_cast<float>(i) + 0.25f));
        placed.rigid.Teleport(At(11 + 0.25f * static_cast<float>(i)));
        EXPECT_FLOAT_EQ(Ahead(placed.rigid), 0.25f) << "in step " << i;
    }
}

TEST(TeleportTest, PlacingsBeforeTheFirstStepAreNoRun) {
    Placed placed;
    placed.rigid.Teleport(At(10));
    placed.rigid.Teleport(At(20));
    EXPECT_EQ(Ahead(placed.rigid), 0);
    placed.world.Step(kStep);
    EXPECT_EQ(Ahead(placed.rigid), 0);
}

}  // namespace
}  // namespace qv::physics::internal
