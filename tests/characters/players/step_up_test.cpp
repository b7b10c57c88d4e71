// The step-up state, listed in an avatar's machine as a map could list it.
#include "characters/avatar/states/step_up_state.h"

#include "characters/avatar/states/player_state_manager.h"
#include "characters/avatar/states/player_states.h"
#include "core/runtime/app_service.h"
#include "engine/physics/body.h"
#include "engine/tasks/clock.h"
#include "fixtures/avatar/avatar_test.h"
#include "fixtures/avatar/sync_stand_in.h"

namespace qv::test {
namespace {

using enum PlayerActionStatus;

/// A server-world avatar that no player owns, standing on a floor at height zero and facing +z.
class StepUpTest : public AvatarTest {
protected:
    // The members are built before this body runs, so the avatar already hangs at height 0.5 above
    // the floor. The 48 frames let it come down and settle, since the probes start from where it
    // stands.
    StepUpTest() {
        QVAppService::sharedInstance().PhysicsSimulationEnabled = true;
        avatar.PlayerStateManager.AvatarStatusSwitch.Set(true);
        StepFrames(48);
    }

    // The position is the block's centre and the rotation is in degrees. A block 0.3 high and 0.4
    // deep at {0, 0.15, 0.6} therefore stands on the floor, has its top at 0.3 and turns its front
    // face to the avatar at z = 0.4.
    QVPart& AddBlock(Vector3 position, Vector3 size, Vector3 rotation = {}) {
        auto& block = Spawn<QVPart>(Workspace(SERVER_OWNER));
        block.PhysicsProperty.Anchored.Set(true);
        block.Transform.SetSize(size);
        block.Transform.SetPosition(position);
        block.Transform.SetRotation(Quaternion::Euler(rotation));
        return block;
    }
    /// A state built for the avatar as it is now, asked whether it would enter with input towards +z.
    bool WouldEnter() {
        // A fresh state each time, because the step height is taken from the humanoid when the
        // state is built; a change to StepUpHigh shows up in the next call.
        PlayerStepUpState state(Manager());
        avatar.PhysicMovement.Steer({0, 1}, {0, 1}, false);
        const bool enters = state.TryEnterAbility();
        // The input is released again, or the avatar would walk off during the frames that the
        // tests step between two calls.
        avatar.PhysicMovement.Steer({}, {}, false);
        return enters;
    }
    QVPlayerStateManagerComponent& Manager() { return avatar.PlayerStateManager; }
    /// Lists a step-up state, last.
    PlayerStepUpState& ListStepUp() {
        // The reference is taken before the pointer is moved away. The manager then owns the
        // state, and the reference holds as long as the manager keeps it.
        auto owned = std::make_unique<PlayerStepUpState>(Manager());
        PlayerStepUpState& state = *owned;
        Manager().AddState(std::move(owned));
        return state;
    }

    SyncStandIn sync;
    QVPart& floor_ = AddFloor(SERVER_OWNER);
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, -1, {0, 0.5f, 0});
};

// A rotation about x tilts the upright face and the level top together: 50° leaves a face of 40°
// slope, 40° leaves one of 50° but also a top that slopes by 40°. The last case has its front face
// at 1.3 - 0.2 = 1.1, against 0.4 for the first.
TEST_F(StepUpTest, OnlyASteepFaceAheadWithAFlatTopBelowTheStepHeightAndRoomOnItIsAStep) {
    const struct {
        const char* what;
        Vector3 position, size, rotation;
        bool step;
    } cases[] = {
        {"an upright block 0.3 high", {0, 0.15f, 0.6f}, {2, 0.3f, 0.4f}, {}, true},
        {"a steep block that leans back 10°", {0, 0.15f, 0.6f}, {2, 0.3f, 0.4f}, {10, 0, 0}, true},
        {"a face of 40° slope", {0, 0.15f, 0.7f}, {2, 0.3f, 0.6f}, {50, 0, 0}, false},
        {"a face of 50° slope whose top is not flat", {0, 0.15f, 0.7f}, {2, 0.3f, 0.6f}, {40, 0, 0}, false},
        {"a block higher than the step height", {0, 0.25f, 0.6f}, {2, 0.5f, 0.4f}, {}, false},
        {"a block beyond the reach", {0, 0.15f, 1.3f}, {2, 0.3f, 0.4f}, {}, false},
    };
    for (const auto& each : cases) {
        QVPart& block = AddBlock(each.position, each.size, each.rotation);
        // A new block is probed after a frame has passed, and a destroyed one gets a frame to go,
        // so that no case meets the block of the one before.
        StepFrames(1);
        EXPECT_EQ(WouldEnter(), each.step) << each.what;
        block.Destroy();
        StepFrames(1);
    }

    // A wall standing on the step leaves no room on it.
    AddBlock({0, 0.15f, 0.6f}, {2, 0.3f, 0.4f});
    // The wall reaches from 0.3 to 2.3, exactly on top of the block, and its face is flush with
    // the block's.
    QVPart& wall = AddBlock({0, 1.3f, 0.6f}, {2, 2, 0.4f});
    StepFrames(1);
    EXPECT_FALSE(WouldEnter()) << "a wall on the step";
    wall.Destroy();
    StepFrames(1);
    // With the wall gone the same step is accepted. This shows that the wall caused the refusal,
    // and that the refusals below come from the settings alone.
    ASSERT_TRUE(WouldEnter());

    // A humanoid whose StepUpHigh is 0 has no step-up, nor does one switched off.
    avatar.Humanoid.StepUpHigh.Set(0);
    EXPECT_FALSE(WouldEnter());
    // The height is put back first, so that SetCanEnter is the one reason left for the refusal
    // below.
    avatar.Humanoid.StepUpHigh.Set(0.4f);
    PlayerStepUpState state(Manager());
    state.SetCanEnter(false);
    avatar.PhysicMovement.Steer({0, 1}, {0, 1}, false);
    EXPECT_FALSE(state.TryEnterAbility());
}

TEST_F(StepUpTest, TheStepHeightIsTheHumanoidsAndTheFacingMustMatchTheInputWhenItTurnsByItself) {
    // Set before the state is built, which reads the height in its constructor.
    avatar.Humanoid.StepUpHigh.Set(0.6f);
    PlayerStepUpState state(Manager());
    EXPECT_EQ(state.VerticalLinecaststartPoint, 0.6f);

    QVPhysicMovementComponent& movement = avatar.PhysicMovement;
    movement.Steer({0, 1}, {0, 1}, true);
    // CurDic holds x and z, so {sin a, cos a} is a facing turned by a from +z, the direction of
    // the input. The limit lies somewhere between the 10° that passes and the 20° that does not.
    movement.CurDic = {std::sin(20 * kDegToRad), std::cos(20 * kDegToRad)};
    EXPECT_FALSE(state.IsSameDirection(avatar)) << "20° off";
    movement.CurDic = {std::sin(10 * kDegToRad), std::cos(10 * kDegToRad)};
    EXPECT_TRUE(state.IsSameDirection(avatar)) << "10° off";
    movement.AutoTurn = false;
    // A facing of +x is 90° off the input, yet it passes once AutoTurn is off.
    movement.CurDic = {1, 0};
    EXPECT_TRUE(state.IsSameDirection(avatar)) << "turned by hand";
    // The floor is no avatar, so there is no facing to compare.
    EXPECT_FALSE(state.IsSameDirection(floor_));
}

TEST_F(StepUpTest, AfterAJumpTheStepIsTakenOnlyOnceTheAvatarIsGroundedAgain) {
    AddBlock({0, 0.15f, 0.6f}, {2, 0.3f, 0.4f});
    // A hop, which keeps the step within reach of the probes.
    avatar.Humanoid.JumpSpeed.Set(1);
    StepFrames(1);
    avatar.PhysicMovement.IsJump = true;
    StepFrames(2);
    // These three conditions are what the test is about: falling, with the jump as the state
    // before, and not yet grounded.
    ASSERT_EQ(avatar.CurrPlayerState(), Fall);
    ASSERT_EQ(Manager().LastState()->Status(), Jump);
    ASSERT_FALSE(Manager().IsGround);

    PlayerStepUpState state(Manager());
    avatar.PhysicMovement.Steer({0, 1}, {0, 1}, false);
    EXPECT_FALSE(state.TryEnterAbility());
    ASSERT_TRUE(state.FrontHit()) << "the step is there";
    // The flag is set by hand and no frame is stepped, so it is the one thing that differs between
    // the two attempts.
    Manager().IsGround = true;
    EXPECT_TRUE(state.TryEnterAbility());
}

TEST_F(StepUpTest, ClimbsAtTheSpeedThatReachesTheTopAsItWalksThereAndLeavesWhenTheInputIsReleased) {
    AddBlock({0, 0.15f, 0.6f}, {2, 0.3f, 0.4f});
    PlayerStepUpState& state = ListStepUp();
    avatar.Humanoid.MoveSpeed.Set(4);
    avatar.PhysicMovement.Steer({0, 1}, {0, 1}, true);
    // Stops at the frame in which the state is entered, since the speed below must be compared
    // with the position at that moment.
    for (int step = 0; step < 24 && Manager().CurrState() != &state; ++step) StepFrames(1);
    ASSERT_EQ(Manager().CurrState(), &state);
    // The state reports the status Ground, so the tests tell it from the ordinary ground state by
    // comparing pointers.
    EXPECT_EQ(avatar.CurrPlayerState(), Ground);

    // Up by the height of the top in the time the walk takes to get over it.
    const Vector3 top = state.TopHit()->point;
    const Vector3 at = avatar.GetGameObject()->Position();
    // The 4 is the MoveSpeed set above. With the top 0.3 higher and 0.4 ahead, the walk takes 0.1
    // s and the climb goes at 3 per second. The least distance of 0.02 keeps the division finite
    // when the avatar is right at the edge.
    const float walk = std::max(Vector3::Distance({top.x, 0, top.z}, {at.x, 0, at.z}), 0.02f) / 4;
    EXPECT_NEAR(state.verticalVec.y, std::abs(top.y - at.y) / walk, 0.2f);
    StepFrames(1);
    EXPECT_GT(avatar.Rigidbody()->Velocity().y, 0);

    avatar.PhysicMovement.Steer({}, {}, true);
    StepFrames(1);
    EXPECT_NE(Manager().CurrState(), &state);
    EXPECT_EQ(state.verticalVec, Vector3::Zero());
}

TEST_F(StepUpTest, OnTheStepTheStateLeavesSinceNothingButTheAvatarIsUnderTheProbesAnyMore) {
    // The block runs from z = 0.5 to 11.5, long enough to go on walking on its top after the
    // climb.
    AddBlock({0, 0.15f, 6}, {4, 0.3f, 11});
    PlayerStepUpState& state = ListStepUp();
    avatar.PhysicMovement.Steer({0, 1}, {0, 1}, true);
    bool climbed = false;
    for (int step = 0; step < 96; ++step) {
        StepFrames(1);
        // Remembered across frames, because the state has been left again by the end of the loop.
        climbed = climbed || Manager().CurrState() == &state;
    }
    EXPECT_TRUE(climbed);
    EXPECT_NE(Manager().CurrState(), &state);
    EXPECT_GT(avatar.GetGameObject()->Position().z, 2);
    EXPECT_NEAR(avatar.GetGameObject()->Position().y, 0.3f, 0.03f);
}

TEST_F(StepUpTest, ThePlacementOnTheLedgeFacesIntoTheStepBelowItsTop) {
    AddBlock({0, 0.15f, 0.6f}, {2, 0.3f, 0.4f});
    StepFrames(1);
    PlayerStepUpState state(Manager());
    avatar.PhysicMovement.Steer({0, 1}, {0, 1}, false);
    // This call runs the probes whose front hit the expected position is worked out from.
    ASSERT_TRUE(state.TryEnterAbility());
    // With the face at z = 0.4 and the top at 0.3, the place is about z = 0.1 and y = -0.25.
    const Vector3 target = state.CalculatePositionOnLedge();
    // Out of the face, along its normal -z, and the ledge's lowering below the top at 0.3.
    EXPECT_NEAR(target.z, state.FrontHit()->point.z - 0.3f, 0.01f);
    EXPECT_NEAR(target.y, 0.3f - 0.55f, 0.01f);
    // Facing into the face, that is along +z.
    EXPECT_NEAR((state.CalculateRotation() * Vector3::Forward()).z, 1, 1e-4f);

    int steps = 0;
    while (state.UpdateCharacterPos()) ++steps;
    // The move lasts 0.1 s, in fixed steps and rounded up. The small subtraction keeps a quotient
    // such as 5.00001 from being rounded up to 6.
    EXPECT_EQ(steps, static_cast<int>(std::ceil(0.1f / Clock::FixedDeltaTime() - 1e-4f)));
    EXPECT_LT(Vector3::Distance(avatar.GetGameObject()->Position(), target), 0.01f);
}

}  // namespace
}  // namespace qv::test
