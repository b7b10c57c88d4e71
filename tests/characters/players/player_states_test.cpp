#include "characters/avatar/states/player_states.h"
#include "characters/avatar/seating/seat_messages.h"
#include "characters/avatar/seating/seating_helper.h"
#include "characters/avatar/states/player_base_state.h"
#include "characters/players/movers/body_movers.h"
#include "characters/players/players_module.h"
#include "characters/vehicles/seat.h"
#include "characters/vehicles/vehicle_seat.h"
#include "characters/vehicles/vehicles_module.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/legacy/file_version.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/settings.h"
#include "engine/tasks/clock.h"
#include "fixtures/avatar/avatar_test.h"
#include "fixtures/avatar/sync_stand_in.h"
#include "scripting/host/events/event_type.h"
#include "support/console_capture.h"
#include "world/parts/meshes/mesh_part.h"

namespace qv::test {
namespace {

using enum PlayerActionStatus;

/// A server-world avatar that no player owns, on a floor whose top is at zero: the server runs its machine.
class PlayerStatesTest : public AvatarTest {
protected:
    PlayerStatesTest() {
        QVAppService::sharedInstance().PhysicsSimulationEnabled = true;
        avatar.PlayerStateManager.AvatarStatusSwitch.Set(true);
        RecordEvents(SERVER_OWNER);
    }
    physics::Body& Body() { return *avatar.Rigidbody(); }
    /// The states entered since the last call, by the script events that entering raises.
    std::string Entered() {
        std::string states = Events({static_cast<int>(QVEventType::QV_EVENT_AvatarEnterState)});
        std::string plain;
        for (size_t at = 0; (at = states.find(' ', at)) != std::string::npos;) {
            const size_t value = states.find(' ', at + 1) + 1;
            const size_t end = states.find('|', value);
            plain += (plain.empty() ? "" : " ") + states.substr(value, end - value);
            at = end;
        }
        return plain;
    }

    SyncStandIn sync;
    Node& floor_ = *AddFloor(SERVER_OWNER).GetGameObject();
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, -1, {0, 0.5f, 0});
};

TEST_F(PlayerStatesTest, FallsOntoTheFloorAndStandsStill) {
    StepFrames(48);
    EXPECT_EQ(avatar.CurrPlayerState(), Ground);
    EXPECT_EQ(Entered(), "3 1");
    // Held at the ground's height, less what gravity takes in one step before the next correction.
    EXPECT_NEAR(avatar.GetGameObject()->Position().y, 0, 0.02f);
    const Vector3 rest = avatar.GetGameObject()->Position();
    StepFrames(48);
    EXPECT_LT(Vector3::Distance(avatar.GetGameObject()->Position(), rest), 0.001f);
}

TEST_F(PlayerStatesTest, WalkingGainsSpeedByTheGripOfTheGroundUpToTheMoveSpeed) {
    StepFrames(48);
    avatar.Humanoid.MoveSpeed.Set(10);
    avatar.PhysicMovement.Steer({0, 1}, {0, 1}, true);
    // The soles' friction 0.5 meets the floor's, equally weighted, under gravity; gained 40 times a second.
    const float floor = floor_.GetComponent<physics::Collider>()->GetMaterial().staticFriction;
    const float gain = (0.5f + floor) / 2 * std::abs(physics::Gravity().y) * 40 * Clock::FixedDeltaTime();
    for (const float expected : {gain, 2 * gain, 10.0f}) {
        StepFrames(1);
        EXPECT_NEAR(Body().Velocity().z, expected, 0.05f);
    }
    StepFrames(5);
    EXPECT_NEAR(Body().Velocity().z, 10, 0.05f);
    EXPECT_NEAR(Body().Velocity().x, 0, 0.01f);

    // Letting go, it slows by the same grip and stands once the speed is gone.
    avatar.PhysicMovement.Steer({}, {}, true);
    StepFrames(1);
    EXPECT_NEAR(Body().Velocity().z, 10 - gain, 0.05f);
    StepFrames(3);
    EXPECT_NEAR(Body().Velocity().z, 0, 0.01f);
    EXPECT_EQ(avatar.CurrPlayerState(), Ground);
}

// A seat's GUID is known before the seat state is entered: until then the walking state keeps its hands off.
TEST_F(PlayerStatesTest, AnAvatarWithASeatIsNotMovedByItsWalking) {
    StepFrames(48);
    avatar.Humanoid.MoveSpeed.Set(10);
    avatar.PhysicMovement.Steer({0, 1}, {0, 1}, true);
    StepFrames(8);
    ASSERT_EQ(avatar.CurrPlayerState(), Ground);
    PlayerBaseState& walking = *avatar.PlayerStateManager.CurrState();
    Body().SetVelocity({1, 0, 0});
    avatar.VehicleState.SeatGuid.Store(12345);
    walking.MoveUpdate();
    EXPECT_EQ(Body().Velocity(), Vector3(1, 0, 0));
    avatar.VehicleState.SeatGuid.Store(0);
    walking.MoveUpdate();
    EXPECT_NEAR(Body().Velocity().z, 10, 0.05f);
}

TEST_F(PlayerStatesTest, TurnsToFaceWhereItWalks) {
    StepFrames(48);
    avatar.PhysicMovement.Steer({1, 0}, {1, 0}, true);
    StepFrames(24);
    EXPECT_NEAR(avatar.GetGameObject()->Forward().x, 1, 0.01f);
    EXPECT_GT(avatar.GetGameObject()->Position().x, 1);
}

TEST_F(PlayerStatesTest, AJumpLastsOneStepThenFallsAndLands) {
    StepFrames(48);
    Entered();
    avatar.PhysicMovement.IsJump = true;
    StepFrames(1);
    EXPECT_EQ(avatar.CurrPlayerState(), Jump);
    EXPECT_GT(Body().Velocity().y, avatar.Humanoid.JumpSpeed() / 2);
    StepFrames(1);
    EXPECT_EQ(avatar.CurrPlayerState(), Fall);
    EXPECT_GT(avatar.GetGameObject()->Position().y, 0.2f);
    StepFrames(96);
    EXPECT_EQ(Entered(), "2 3 1");
    EXPECT_NEAR(avatar.GetGameObject()->Position().y, 0, 0.02f);

    // A request made in the air is dropped, not kept for the landing.
    avatar.PhysicMovement.IsJump = true;
    StepFrames(1);
    StepFrames(2);
    avatar.PhysicMovement.IsJump = true;
    StepFrames(96);
    EXPECT_EQ(Entered(), "2 3 1");
}

// As the fallback after a state that leaves in the air, for instance.
TEST_F(PlayerStatesTest, EnteringTheStandingStateCountsAsGrounded) {
    Body().SetPosition({0, 5, 0});
    StepFrames(2);
    QVPlayerStateManagerComponent& machine = avatar.PlayerStateManager;
    ASSERT_EQ(avatar.CurrPlayerState(), Fall);
    ASSERT_FALSE(machine.IsGround);
    machine.FindState(Ground)->OnEnterState();
    EXPECT_TRUE(machine.IsGround);
}

TEST_F(PlayerStatesTest, AFastFallIsSlowedSoThatTheNextStepCannotPassTheFloor) {
    StepFrames(2);
    Body().SetPosition({0, 0.2f, 0});
    Body().SetVelocity({0, -30, 0});
    avatar.PlayerStateManager.FixedStep();
    // 0.2 above the floor at 48 steps a second: -(0.2 + 0.1) * 48.
    EXPECT_NEAR(Body().Velocity().y, -(0.2f + 0.1f) / Clock::FixedDeltaTime(), 0.05f);
}

TEST_F(PlayerStatesTest, ZeroHealthEndsTheMachineInDeath) {
    StepFrames(48);
    Entered();
    avatar.Humanoid.Health.Set(0);
    StepFrames(2);
    EXPECT_EQ(avatar.CurrPlayerState(), Death);
    EXPECT_EQ(Entered(), "8");
    EXPECT_TRUE(Body().IsKinematic());
}

TEST_F(PlayerStatesTest, AStateThatIsSwitchedOffIsNotEntered) {
    avatar.SetStateEnabled(Fall, false);
    avatar.Transform.SetPosition({0, 3, 0});
    StepFrames(96);
    EXPECT_EQ(Entered(), "1");
    EXPECT_FALSE(avatar.GetStateEnabled(Fall));
    EXPECT_TRUE(avatar.GetStateEnabled(None));
}

TEST_F(PlayerStatesTest, SwitchedOffTheAvatarIsFrozen) {
    avatar.PlayerStateManager.AvatarStatusSwitch.Set(false);
    avatar.Transform.SetPosition({0, 3, 0});
    StepFrames(24);
    EXPECT_TRUE(Body().IsKinematic());
    EXPECT_NEAR(avatar.GetGameObject()->Position().y, 3, 0.001f);
    EXPECT_EQ(avatar.CurrPlayerState(), None);
}

TEST_F(PlayerStatesTest, TheStateValueIsMarkedOnlyWhenItLeavesNone) {
    QVPlayerStateManagerComponent& manager = avatar.PlayerStateManager;
    manager.ClearPropertyTag();
    manager.SetCurrPlayerState(Ground);
    EXPECT_TRUE(manager.Tag() & (int64_t{1} << 1));
    manager.ClearPropertyTag();
    manager.SetCurrPlayerState(Fall);
    EXPECT_FALSE(manager.Tag() & (int64_t{1} << 1));
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

class LadderTest : public PlayerStatesTest {
protected:
    QVPart& AddBlock(Vector3 position, Vector3 size) {
        auto& block = Spawn<QVPart>(Workspace(SERVER_OWNER));
        block.PhysicsProperty.Anchored.Set(true);
        block.Transform.SetSize(size);
        block.Transform.SetPosition(position);
        return block;
    }

    /// Walks towards +z for that many steps; the highest the avatar got.
    float WalkAhead(int steps) {
        StepFrames(48);
        avatar.PhysicMovement.Steer({0, 1}, {0, 1}, true);
        float highest = 0;
        for (int step = 0; step < steps; ++step) {
            StepFrames(1);
            highest = std::max(highest, avatar.GetGameObject()->Position().y);
        }
        return highest;
    }
};

TEST_F(LadderTest, RungsAreClimbedAndLeftAtTheTop) {
    for (float height = 0.15f; height < 2.5f; height += 0.25f) AddBlock({0, height, 0.5f}, {1, 0.05f, 0.05f});
    EXPECT_GT(WalkAhead(96), 1.5f);
    const std::string entered = Entered();
    EXPECT_NE(entered.find("1 5"), std::string::npos) << entered;
    // Over the top it falls back to the ground behind the ladder, or stands on it.
    StepFrames(96);
    EXPECT_NE(avatar.CurrPlayerState(), Climbing);
    EXPECT_TRUE(Body().UsesGravity());
}

TEST_F(LadderTest, StackedLadderPartsAreClimbedToTheTop) {
    for (int piece = 0; piece < 4; ++piece) {
        auto& ladder = AddBlock({0, piece + 0.5f, 0.55f}, {1.4f, 1, 0.4f});
        ladder.Mesh.UseType.Set(MeshTypes::Ladder);
    }
    EXPECT_GT(WalkAhead(200), 3.5f);
    EXPECT_NE(Entered().find("1 5"), std::string::npos);
}

TEST_F(LadderTest, AWallIsNotClimbed) {
    AddBlock({0, 1.5f, 0.5f}, {1, 3, 0.05f});
    EXPECT_LT(WalkAhead(96), 0.1f);
    EXPECT_EQ(Entered(), "3 1");
    EXPECT_EQ(avatar.CurrPlayerState(), Ground);
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

using GroundTest = LadderTest;

TEST_F(GroundTest, AnIdleAvatarRidesABelt) {
    auto& belt = AddBlock({0, 0.25f, 0}, {6, 0.5f, 6});
    belt.PhysicsProperty.SetVelocity({2, 0, 0});
    avatar.Transform.SetPosition({-1, 0.7f, 0});
    StepFrames(24);
    const float start = avatar.GetGameObject()->Position().x;
    StepFrames(48);
    EXPECT_NEAR(avatar.GetGameObject()->Position().x - start, 2, 0.1f);
    EXPECT_EQ(avatar.CurrPlayerState(), Ground);
}

TEST_F(GroundTest, AnIdleAvatarRidesAMovingPlatformWithoutBobbing) {
    // A loose platform that a velocity mover drives at 1 m/s over the floor.
    auto& platform = AddBlock({0, 0.25f, 0}, {4, 0.5f, 4});
    platform.PhysicsProperty.Anchored.Set(false);
    auto& mover = Spawn<QVBodyVelocity>(platform);
    mover.BodyVelocity.P.Set(100000);
    mover.BodyVelocity.Velocity.Set({1, 0, 0});
    mover.BodyVelocity.MaxForce.Set({100000, 0, 100000});
    avatar.Transform.SetPosition({0, 0.7f, 0});
    StepFrames(48);
    const Vector3 start = avatar.GetGameObject()->Position();
    const float platformStart = platform.GetGameObject()->Position().x;
    // Its height over the platform, which may rock a little on the floor.
    const auto above = [&] { return avatar.GetGameObject()->Position().y - platform.GetGameObject()->Position().y; };
    float lowest = above(), highest = above();
    for (int frame = 0; frame < 96; ++frame) {
        StepFrames(1);
        lowest = std::min(lowest, above());
        highest = std::max(highest, above());
    }
    const float carried = platform.GetGameObject()->Position().x - platformStart;
    EXPECT_GT(carried, 1.5f);
    EXPECT_NEAR(avatar.GetGameObject()->Position().x - start.x, carried, 0.15f);
    // When the platform dips on the floor, the avatar follows a step late, by no more than a few centimetres.
    EXPECT_LT(highest - lowest, 0.03f);
    EXPECT_EQ(avatar.CurrPlayerState(), Ground);
}

TEST_F(GroundTest, AnIdleAvatarRidesAPlatformThatAScriptPlacesEachFrame) {
    // An anchored lift whose place is set every frame, as a tween would, at frames that do not match the steps: it
    // rises, sinks and turns, and the avatar stands off its middle.
    auto& platform = AddBlock({0, 0.25f, 0}, {4, 0.5f, 4});
    avatar.Transform.SetPosition({0.8f, 0.7f, 0});
    StepFrames(48);
    ASSERT_EQ(avatar.CurrPlayerState(), Ground);
    // In the platform's own axes.
    const auto offset = [&] {
        const Node& lift = *platform.GetGameObject();
        return lift.Rotation().Inverse() * (avatar.GetGameObject()->Position() - lift.Position());
    };
    const Vector3 start = offset();
    float furthest = 0;
    for (int frame = 1; frame <= 120; ++frame) {
        const float t = static_cast<float>(frame) / 60;
        platform.Transform.SetPosition({1.5f * t, 0.25f + 0.8f * std::min(t, 2 - t), 0});
        platform.Transform.SetRotation(Quaternion::Euler(0, 30 * t, 0));
        StepFrames(1, 1.0 / 60);
        furthest = std::max(furthest, Vector3::Distance(offset(), start));
        EXPECT_EQ(avatar.CurrPlayerState(), Ground) << frame;
    }
    // Not even in the frames without a physics step.
    EXPECT_LT(furthest, 0.005f);
    StepFrames(24);
    EXPECT_LT(Vector3::Distance(offset(), start), 0.02f) << "it keeps sliding once the lift stops";
    EXPECT_EQ(avatar.CurrPlayerState(), Ground);

    // Put somewhere else at once, the lift leaves the avatar behind.
    const float x = avatar.GetGameObject()->Position().x;
    platform.Transform.SetPosition(platform.GetGameObject()->Position() + Vector3{1.2f, 0, 0});
    StepFrames(24);
    EXPECT_NEAR(avatar.GetGameObject()->Position().x, x, 0.05f);
}

TEST_F(GroundTest, RestsOnASlopeAndWalksUpItAlongTheGround) {
    auto& slope = AddBlock({0, 0, 3}, {6, 0.2f, 10});
    slope.Transform.SetRotation(Quaternion::Euler(-30, 0, 0));
    avatar.Transform.SetPosition({0, 2.5f, 3});
    StepFrames(96);
    ASSERT_EQ(avatar.CurrPlayerState(), Ground);
    const Vector3 rest = avatar.GetGameObject()->Position();
    StepFrames(48);
    EXPECT_LT(Vector3::Distance(avatar.GetGameObject()->Position(), rest), 0.01f) << "it creeps";

    avatar.PhysicMovement.Steer({0, 1}, {0, 1}, true);
    StepFrames(12);
    const Vector3 from = avatar.GetGameObject()->Position();
    StepFrames(24);
    const Vector3 climbed = avatar.GetGameObject()->Position() - from;
    // Up along the slope, at cos 30° of the move speed, since the input is projected onto the ground.
    EXPECT_NEAR(std::atan2(climbed.y, climbed.z) * kRadToDeg, 30, 2);
    const float alongGround = std::cos(30 * kDegToRad) * avatar.Humanoid.MoveSpeed();
    EXPECT_NEAR(Body().Velocity().z, alongGround * std::cos(30 * kDegToRad), 0.05f);
}

TEST_F(GroundTest, RisesOntoHigherGroundAtTheLatestMoveSpeed) {
    static std::once_flag connected;
    std::call_once(connected, ConnectPlayers);
    StepFrames(48);
    for (const float speed : {1.0f, 6.0f}) {
        avatar.Humanoid.MoveSpeed.Set(speed);
        Body().SetPosition({0, -0.3f, 0});
        StepFrames(1);
        // Never slower than 2 m/s.
        EXPECT_NEAR(avatar.GetGameObject()->Position().y, -0.3f + std::max(speed, 2.0f) * Clock::FixedDeltaTime(),
                    0.01f);
        StepFrames(24);
    }
    avatar.Humanoid.MoveSpeed.Set(4);
}

TEST_F(GroundTest, WalksUpAStepWithoutJumping) {
    AddBlock({0, 0.15f, 12}, {4, 0.3f, 20});
    WalkAhead(72);
    EXPECT_GT(avatar.GetGameObject()->Position().z, 4.5f);
    // Held on the step, less what gravity takes in one step before the next correction.
    EXPECT_NEAR(avatar.GetGameObject()->Position().y, 0.3f, 0.02f);
    EXPECT_EQ(avatar.CurrPlayerState(), Ground);
}

/// The avatar beside a seat that it may be sat on.
class SeatStateTest : public PlayerStatesTest {
protected:
    SeatStateTest() {
        RegisterVehicleClasses();
        static std::once_flag connected;
        std::call_once(connected, ConnectSeating);
        RecordEvents(SERVER_OWNER);
    }

    template <class Seat>
    static Seat& AddSeat(Vector3 position) {
        Seat& seat = MakeEntity<Seat>(SERVER_OWNER);
        seat.Transform.SetPosition(position);
        seat.Transform.SetSize({1, 0.4f, 1});
        seat.EnterWorld();
        seat.SetParent(&Workspace());
        return seat;
    }
    PlayerSeatState& SeatState() { return *static_cast<PlayerSeatState*>(avatar.PlayerStateManager.GetSeatState()); }
    /// A loose vehicle seat without wheels, which drives by setting its own velocity, with the avatar sitting in it.
    QVVehicleSeat& SitInACar() {
        StepFrames(24);
        QVVehicleSeat& seat = AddSeat<QVVehicleSeat>({2, 0.2f, 0});
        seat.PhysicsProperty.Anchored.Set(false);
        seat.VehicleSeat.PowerMode.Set(PowerModeType::Speed);
        StepFrames(2);
        PhysicsHelper::CheckSeat(&avatar, &seat, true);
        StepFrames(1);
        return seat;
    }
    void Jump() {
        avatar.PhysicMovement.IsJump = true;
        StepFrames(1);
    }
};

TEST_F(SeatStateTest, ASeatedAvatarStaysUntilAJumpAfterTheFirstTenthOfASecond) {
    StepFrames(24);
    QVSeat& seat = AddSeat<QVSeat>({2, 0.2f, 0});
    StepFrames(2);
    PhysicsHelper::CheckSeat(&avatar, &seat, true);
    StepFrames(1);
    EXPECT_EQ(avatar.CurrPlayerState(), Seat);
    EXPECT_NE(Events({static_cast<int>(QVEventType::onEnterSeatState)}).find(std::to_string(seat.GetGuid())),
              std::string::npos);
    EXPECT_FALSE(SeatState().IsDriving);
    EXPECT_FALSE(avatar.IsDriving());

    // Too soon: the jump is spent, and the avatar stays.
    Jump();
    EXPECT_EQ(avatar.CurrPlayerState(), Seat);
    StepFrames(6);
    Jump();
    EXPECT_NE(avatar.CurrPlayerState(), Seat);
    EXPECT_EQ(avatar.VehicleState.SeatGuid(), 0);
    EXPECT_FALSE(seat.Seat.HasAvatar());
    StepFrames(24);
    EXPECT_EQ(avatar.CurrPlayerState(), Ground);

    // A touch may not seat it again at once.
    PhysicsHelper::CheckSeat(&avatar, &seat, false);
    StepFrames(1);
    EXPECT_NE(avatar.CurrPlayerState(), Seat);
}

// Without a seat the state runs all the same, and a jump leaves it with the same wait before sitting again.
TEST_F(SeatStateTest, ARequestWithoutASeatIsSatOutAndTimedLikeAnother) {
    StepFrames(24);
    SeatState().ForceSit(nullptr);
    StepFrames(1);
    ASSERT_EQ(avatar.CurrPlayerState(), Seat);
    EXPECT_TRUE(avatar.VehicleState.CheckTime());
    StepFrames(6);
    Jump();
    EXPECT_NE(avatar.CurrPlayerState(), Seat);
    EXPECT_FALSE(avatar.VehicleState.CheckTime());
}

// A touch soon after getting up claims nothing, and says that it tried as one that claims the seat does.
TEST_F(SeatStateTest, ATouchTooSoonAfterGettingUpLeavesTheSeatFreeAndIsLoggedAllTheSame) {
    StepFrames(24);
    SeatState().ForceSit(nullptr);
    StepFrames(1);
    StepFrames(6);
    Jump();
    ASSERT_FALSE(avatar.VehicleState.CheckTime());

    QVSeat& seat = AddSeat<QVSeat>({2, 0.2f, 0});
    LogService::EnableLog = true;
    const test::ConsoleCapture log;
    SeatState().TryForceSit(&seat);
    LogService::EnableLog = false;
    EXPECT_FALSE(seat.Seat.HasAvatar());
    EXPECT_NE(log.Text().find("TryForceSit"), std::string::npos);
    StepFrames(1);
    EXPECT_NE(avatar.CurrPlayerState(), Seat);
}

// The plain state events are not the seat's: it raises its own, as the other worlds do. A mover on the avatar takes
// hold of the seated body afresh, and of the standing one again.
TEST_F(SeatStateTest, RaisesOnlyItsOwnEventsAndRenewsTheMoversOnTheAvatar) {
    StepFrames(24);
    auto* chest = avatar.MatchChild<QVMeshPart>([](const QVMeshPart& part) { return part.Name() == "Chest"; }, false);
    ASSERT_NE(chest, nullptr);
    auto& mover = Spawn<QVBodyForward>(*chest);
    mover.BodyForward.MaxTorque.Set({});
    StepFrames(1);
    ASSERT_EQ(std::ranges::count(avatar.ConnectJoints(), mover.GetGuid()), 1);
    QVSeat& seat = AddSeat<QVSeat>({2, 0.2f, 0});
    seat.Transform.SetRotation(Quaternion::Euler(0, 90, 0));
    StepFrames(2);
    Entered();

    PhysicsHelper::CheckSeat(&avatar, &seat, true);
    StepFrames(1);
    ASSERT_EQ(avatar.CurrPlayerState(), Seat);
    EXPECT_EQ(Entered(), "");
    const Quaternion seated = avatar.Rigidbody()->Rotation();
    EXPECT_LT(Quaternion::Angle(seated, Quaternion::Euler(0, 90, 0)), 1);
    EXPECT_LT(Quaternion::Angle(mover.BodyForward.HeldRotation(), seated), 1);

    // The seat turns, and the avatar on it.
    seat.Transform.SetRotation(Quaternion::Euler(0, 180, 0));
    StepFrames(6);
    ASSERT_LT(Quaternion::Angle(avatar.Rigidbody()->Rotation(), Quaternion::Euler(0, 180, 0)), 1);
    Jump();
    ASSERT_NE(avatar.CurrPlayerState(), Seat);
    const std::string left = Events({static_cast<int>(QVEventType::QV_EVENT_AvatarExistState)});
    EXPECT_EQ(left.find(fmt::format("{} 4", avatar.GetGuid())), std::string::npos) << left;
    EXPECT_LT(Quaternion::Angle(mover.BodyForward.HeldRotation(), Quaternion::Euler(0, 180, 0)), 1);
}

TEST_F(SeatStateTest, OnAVehicleSeatTheAvatarDrivesItWithItsInput) {
    QVVehicleSeat& seat = SitInACar();
    ASSERT_EQ(avatar.CurrPlayerState(), Seat);
    EXPECT_TRUE(SeatState().IsDriving);
    EXPECT_TRUE(avatar.IsDriving());
    EXPECT_NE(Events({static_cast<int>(QVEventType::onEnterDriveState)}), "");

    const Vector3 start = seat.GetGameObject()->Position();
    avatar.PhysicMovement.DesDic = {0, 1};
    StepFrames(48);
    EXPECT_GT(seat.Driver().Throttle(), 0.9f);
    const Vector3 moved = seat.GetGameObject()->Position() - start;
    EXPECT_GT(Vector3::Dot(moved, seat.GetGameObject()->Forward()), 1);

    avatar.PhysicMovement.DesDic = {};
    StepFrames(6);
    Jump();
    EXPECT_NE(avatar.CurrPlayerState(), Seat);
    EXPECT_FALSE(SeatState().IsDriving);
    EXPECT_FALSE(avatar.IsDriving());
}

TEST_F(SeatStateTest, AMapOfAnOlderFormatDrivesByTheRawInputAndANewerOneByTheDesiredDirection) {
    QVVehicleSeat& seat = SitInACar();
    ASSERT_TRUE(SeatState().IsDriving);

    // Forward on the keys, while the desired direction points to the right. The version is the map's: an older file
    // read meanwhile, of a model for instance, changes nothing.
    avatar.PhysicMovement.OriginInput = {0, 1};
    avatar.PhysicMovement.DesDic = {1, 0};
    EntitySerializer::SetVersionOfLoadingEntites(3);
    for (const auto& [version, byKeys] : {std::pair{0, true}, {7, true}, {8, false}}) {
        EntitySerializer::SetVersionOfPlayedMap(version);
        StepFrames(3);
        EXPECT_EQ(seat.Driver().Throttle() > 0, byKeys) << version;
        EXPECT_EQ(seat.Driver().Steer() > 0, !byKeys) << version;
    }
}

}  // namespace
}  // namespace qv::test
