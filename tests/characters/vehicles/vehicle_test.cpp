/*
 * Checks how avatars claim, keep and leave seats, and how a welded four-wheeled car is built,
 * driven, righted, handed between simulating peers and drawn. The fixture places real parts, welds
 * them to a frame and runs the weld build, after which a test seats avatars through PhysicsHelper
 * or feeds input straight to the seat's driver and steps frames. A claim is recorded on both
 * sides, in the seat's Guid and in the avatar's SeatGuid, so many tests compare the two. The hooks
 * and the application type are shared by the whole process, which is why the helpers that change
 * them put them back when they are destroyed. Network behaviour is checked by delivering messages
 * as a given player and by taking what was sent from the wire.
 */
#include "characters/avatar/avatar.h"
#include "characters/avatar/seating/seat_messages.h"
#include "characters/avatar/seating/seating_helper.h"
#include "characters/avatar/seating/vehicle_commands.h"
#include "characters/vehicles/seat.h"
#include "characters/vehicles/vehicle_seat.h"
#include "characters/vehicles/vehicles_module.h"
#include "core/object_model/guid_helper.h"
#include "core/object_model/hierarchy/go_tree_helper.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/wheel_collider.h"
#include "fixtures/avatar/avatar_test.h"
#include "fixtures/avatar/sync_stand_in.h"
#include "fixtures/render/stage.h"
#include "fixtures/room/room_wire.h"
#include "net/room/messages/vehicle_messages.h"
#include "net/room/player_mgr.h"
#include "net/room/room_hooks.h"
#include "online/sync/physics/need_sync_data.h"
#include "online/sync/physics/physics_sync.h"
#include "online/sync/physics/sync_context.h"
#include "support/frames.h"
#include "world/joints/joints_module.h"
#include "world/joints/ownership/network_owner.h"
#include "world/joints/welds/split_joint.h"
#include "world/joints/welds/split_parent.h"
#include "world/joints/wheels/wheel.h"
#include "world/joints/wheels/wheel_messages.h"
#include "world/physics/physics_hooks.h"
#include "world/physics/physics_module.h"
#include "world/rendering/rendering_module.h"
#include "world/settings/game_setting.h"
#include "world/settings/game_setting_service.h"
#include "world/settings/settings_module.h"

namespace qv::test {
namespace {

// Brings whatever arithmetic type the property holds to a double, so integer and float properties
// can share one table of expectations. Other types give NaN, which fails every EXPECT_NEAR because
// no comparison with NaN holds.
double AsNumber(const PropertyValue& value) {
    return std::visit(
        [](const auto& held) -> double {
            if constexpr (std::is_arithmetic_v<std::decay_t<decltype(held)>>) {
                return static_cast<double>(held);
            } else {
                return std::nan("");
            }
        },
        value);
}

/// A frame on four wheels with a driver's seat, welded as the sample map's car is, standing on a floor.
struct Car {
    QVPart* frame = nullptr;
    QVVehicleSeat* seat = nullptr;
    std::vector<QVWheel*> wheels;
    /// Of the welds.
    int32_t tree = 0;

    // Looked up through the frame at each call, not stored, so it follows the frame to whichever
    // assembly it now belongs to. It dereferences without a check, so the welds must have been
    // built first.
    physics::Body& Body() const { return *frame->SplitParent()->Rigidbody(); }
    // The pose of the frame's scene object, which is not the same thing as the pose of the body;
    // tests that set the body and look at once read Body() instead.
    Vector3 Position() const { return frame->GetGameObject()->Position(); }
    Vector3 Forward() const { return frame->GetGameObject()->Forward(); }
};

/// The room server's physics synchronisation, while it lives.
struct HostSync {
    // The hook has to point at the real synchronisation before the host starts and before a car is
    // built, so tests declare this ahead of AddCar.
    HostSync() {
        ConnectPhysicsSync();
        // A stand-in of an earlier test may have taken the hook, which is connected only once.
        ObjectHooks::Get().physicsSync = &PhysicsSync::Get();
        PhysicsSync::Get().StartHost();
    }
    // Clearing the hook as well as the state leaves the next test without synchronisation unless
    // it asks for it.
    ~HostSync() {
        PhysicsSync::Get().Reset();
        ObjectHooks::Get().physicsSync = nullptr;
    }
    // A copy would clear the shared hook when it died, while the first object still relied on it.
    HostSync(const HostSync&) = delete;
    HostSync& operator=(const HostSync&) = delete;
};

class VehicleTest : public AvatarTest {
protected:
    // Classes are registered for each test, but the connections are made once in the process,
    // since gtest constructs the fixture anew for every test.
    VehicleTest() {
        RegisterJointClasses();
        RegisterVehicleClasses();
        static std::once_flag connected;
        std::call_once(connected, [] {
            ConnectPhysics();
            ConnectWheelMessages();
            ConnectSeating();
        });
    }
    // The next test runs as the room server again, as a process does unless it is told otherwise.
    ~VehicleTest() override { RunAs(ApplicationType::Server); }

    // Transform and mesh are set before the part enters the world, and it gets its parent last, so
    // it arrives in the workspace complete. The position is the part's centre and the rotation is
    // in degrees.
    template <class T>
    static T& Place(Vector3 position, Vector3 size, Vector3 rotation = {}) {
        T& part = MakeEntity<T>(SERVER_OWNER);
        part.Transform.SetPosition(position);
        part.Transform.SetSize(size);
        part.Transform.SetRotation(Quaternion::Euler(rotation));
        // The branch is discarded at compile time for other types, so T needs no FileMesh unless
        // it is a wheel.
        if constexpr (std::is_same_v<T, QVWheel>) part.FileMesh.MeshId.Set("qvasset://QVMesh/Wheel");
        part.EnterWorld();
        part.SetParent(&Workspace());
        return part;
    }

    // The weld is a child of the part and names the frame by GUID. Parts welded with the same tree
    // GUID belong to one vehicle, but nothing is joined until ExecuteSplitTree runs.
    static void Weld(QVScenePrimitive& part, const QVPart& frame, int32_t treeGuid) {
        auto& weld = MakeEntity<QVSplitJoint>(SERVER_OWNER);
        weld.joint.ConnectedTarget.Set(frame.GetGuid());
        weld.joint.SplitTreeGuid.Set(treeGuid);
        weld.EnterWorld();
        weld.SetParent(&part);
    }

    /// With its middle `x` along the x axis.
    static Car AddCar(float x = 0) {
        // Only the car at x = 0 brings the floor, so a test with several cars needs one there
        // first. The slab is 1 thick and centred at -0.5, which puts its top at y = 0, and it
        // reaches 100 to each side, enough for cars placed at 10, 20 or 30.
        if (x == 0) Place<QVPart>({0, -0.5f, 0}, {200, 1, 200}).PhysicsProperty.Anchored.Set(true);
        Car car;
        // The frame spans y from 0.7 to 1.1. The seat, 0.4 high and centred at 1.3, therefore
        // rests exactly on top of it.
        car.frame = &Place<QVPart>({x, 0.9f, 0}, {2, 0.4f, 3.6f});
        car.frame->PhysicsProperty.Anchored.Set(false);
        car.frame->Material.Color.Set({0.2f, 0.7f, 0.3f});
        // One GUID for all welds of this car, kept in the result so that a test can weld further
        // parts to the same vehicle later.
        const int32_t tree = car.tree = GuidHelper::CreateGuid();
        car.seat = &Place<QVVehicleSeat>({x, 1.3f, -0.4f}, {1, 0.4f, 1});
        Weld(*car.seat, *car.frame, tree);
        for (const Vector3 at :
             {Vector3{-1.15f, 0.45f, 1.2f}, {1.15f, 0.45f, 1.2f}, {-1.15f, 0.45f, -1.2f}, {1.15f, 0.45f, -1.2f}}) {
            // The wheel is 0.4 thick along its own z axis, and the quarter turn about y lays that
            // thickness along the car's x axis, where the axle belongs. Its centre at 0.45 is half
            // of its 0.9 diameter, so it just touches the floor.
            QVWheel& wheel = Place<QVWheel>(at + Vector3{x, 0, 0}, {0.9f, 0.9f, 0.4f}, {0, 90, 0});
            wheel.Material.Color.Set({0.1f, 0.1f, 0.1f});
            Weld(wheel, *car.frame, tree);
            car.wheels.push_back(&wheel);
        }
        // Builds the assembly now instead of waiting for a frame; before this the frame has no
        // body for Body() to return. The two frames let the new body take its first steps.
        QVSplitParent::ExecuteSplitTree(SERVER_OWNER);
        StepFrames(2);
        return car;
    }

    /// A player's avatar whose state machine may run.
    static QVAvatar& AddPlayer(int32_t uid, Vector3 position) {
        QVAvatar& avatar = AddAvatar(SERVER_OWNER, uid, position);
        avatar.PlayerStateManager.AvatarStatusSwitch.Set(true);
        return avatar;
    }

    /// Holds the driver's input for that long.
    static void Drive(Car& car, Vector2 input, double seconds) {
        // One driver step goes before each engine step, so the input acts in the step that follows
        // it. A fraction of a step rounds up: a quotient of 2.5 gives three steps.
        for (int step = 0; step < seconds / Clock::kDefaultFixedStep; ++step) {
            car.seat->Driver().Step(input);
            StepFrames(1);
        }
    }
};

// Covers the defaults, the class hierarchy and the clamping of script writes. A vehicle seat is a
// base seat and a part but not a QVSeat, so code that asks for QVSeatIndex will not find it.
TEST_F(VehicleTest, ANewVehicleSeatHasItsDefaultsAndScriptWritesAreClamped) {
    auto& seat = Spawn<QVVehicleSeat>(Workspace());
    const QVVehicleSeatComponent& tuning = seat.VehicleSeat;
    EXPECT_EQ(tuning.PowerMode(), PowerModeType::Torque);
    EXPECT_EQ(tuning.MaxSteerAngle(), 60);
    EXPECT_FLOAT_EQ(tuning.SpeedLimit(), 100);
    EXPECT_TRUE(seat.isCanSeat());
    EXPECT_TRUE(seat.IsA(QVVehicleSeatIndex) && seat.IsA(QVBaseSeatIndex) && seat.IsA(QVBasePartIndex));
    EXPECT_FALSE(seat.IsA(QVSeatIndex));

    // Each row is a property index, the value written and the value expected back. Property 1 is
    // held to -0.99 at the bottom and 1 at the top, property 11 to 0 and 90, and properties 3 and
    // 13 have upper limits of 100 and 200. The last row shows a large value of property 6 passing
    // unchanged.
    const struct {
        int index;
        PropertyValue written;
        double stored;
    } writes[] = {{1, 5.0f, 1}, {1, -3.0f, -0.99}, {3, 150.0f, 100}, {11, 120, 90},
                  {11, -5, 0},  {13, 250.0f, 200}, {6, 1e6f, 1e6}};
    for (const auto& write : writes) {
        // Written and read back through the script interface, by component and property index,
        // because that is the path on which the limits are checked here.
        seat.SetValueForLua(VehicleSeatComponentIndex, write.index, write.written);
        EXPECT_NEAR(AsNumber(seat.GetValueForLua(VehicleSeatComponentIndex, write.index)), write.stored, 1e-6)
            << "property " << write.index;
    }
}

TEST_F(VehicleTest, ASeatTakesOneAvatarAndAScriptClaimSitsItDown) {
    QVAvatar& first = AddPlayer(5, {3, 0, 0});
    QVAvatar& second = AddPlayer(6, {-3, 0, 0});
    AddFloor(SERVER_OWNER);
    QVSeat& seat = Place<QVSeat>({0, 0.2f, 0}, {1, 0.4f, 1});
    StepFrames(3);
    EXPECT_TRUE(seat.IsA(QVSeatIndex) && seat.IsA(QVBaseSeatIndex) && seat.IsA(QVBasePartIndex));
    EXPECT_FALSE(seat.IsA(QVVehicleSeatIndex) || seat.IsA(QVWheelIndex));

    // The last argument tells a script's claim (true) from a touch (false); a touch has to respect
    // the wait after getting up. A successful claim must show on the seat, on the avatar and in
    // the avatar's seating subject.
    PhysicsHelper::CheckSeat(&first, &seat, true);
    EXPECT_TRUE(seat.Seat.HasAvatar());
    EXPECT_EQ(seat.Seat.Guid(), first.GetGuid());
    EXPECT_EQ(first.VehicleState.SeatGuid(), seat.GetGuid());
    EXPECT_EQ(first.Seating.SubjectSeat(), &seat);
    // The seat's top is at 0.4; at the default scale the avatar's origin sits 0.3 below it.
    ASSERT_EQ(first.HipHeightScale, 1);
    EXPECT_NEAR(first.GetGameObject()->Position().y, 0.1f, 1e-3f);

    // The first claim wins.
    PhysicsHelper::CheckSeat(&second, &seat, true);
    EXPECT_EQ(seat.Seat.Guid(), first.GetGuid());
    EXPECT_EQ(second.VehicleState.SeatGuid(), 0);

    // Getting up leaves the seat, and a touch may not seat the avatar again at once; a script may.
    first.VehicleState.SeatGuid.Set(0);
    EXPECT_FALSE(seat.Seat.HasAvatar());
    EXPECT_EQ(first.Seating.SubjectSeat(), nullptr);
    // Drops what is left of the old claim, because the seat can go on naming an avatar that has
    // just got up until a later step. The refusal that follows is then due to the wait alone.
    seat.Seat.Free();
    PhysicsHelper::CheckSeat(&first, &seat, false);
    EXPECT_FALSE(seat.Seat.HasAvatar());
    // The extra 0.1 s puts the clock clearly past the interval, so rounding of the step count
    // cannot leave it just short.
    StepSeconds(QVVehicleStateComponent::kResitInterval + 0.1);
    PhysicsHelper::CheckSeat(&first, &seat, false);
    EXPECT_EQ(seat.Seat.Guid(), first.GetGuid());
}

TEST_F(VehicleTest, MapScriptsReachTheSeatingHelpers) {
    QVAvatar& driver = AddPlayer(5, {3, 0, 0});
    QVAvatar& rider = AddPlayer(6, {-3, 0, 0});
    Car car = AddCar();
    // The script prints the name of each helper that is not a function, so a missing one shows up
    // in the output and breaks the comparison. FindHoldVehicleSeat gives the seat when asked with
    // the rider's GUID, but nil when asked with that of the driver who holds it.
    EXPECT_EQ(RunOnServer(fmt::format(R"(
        local h, driver, rider, seat = PhysicsHelper, World.Find({0}), World.Find({1}), World.Find({2})
        for name in ("CheckSeat TryHumanoidSeat HumanoidSeatServer SendHumanoidSeatMsg HumanoidSeat CleanSeatState "
                     .. "FindHoldVehicleSeat UpdatePlayerSeatStateData InitVehicleCenter GetSpeed"):gmatch("%S+") do
            if type(h[name]) ~= "function" then print(name) end
        end
        h.CheckSeat(driver, seat, true)
        print(h.FindHoldVehicleSeat(seat, {1}) == seat, h.FindHoldVehicleSeat(seat, {0}), type(h.GetSpeed()))
        h.UpdatePlayerSeatStateData(seat)
        h.InitVehicleCenter(seat, h.GetVaildRigidBody(nil, seat, false)))",
                                      driver.GetGuid(), rider.GetGuid(), car.seat->GetGuid())),
              "true\tnil\tnumber");
    // The claim made by the script must outlast the later calls that refresh the seat's state and
    // the vehicle's centre.
    EXPECT_EQ(driver.VehicleState.SeatGuid(), car.seat->GetGuid());
    EXPECT_EQ(car.seat->VehicleSeat.Guid(), driver.GetGuid());
}

TEST_F(VehicleTest, TurningAWeldedVehicleSeatBuildsItsVehicleAnew) {
    Car car = AddCar();
    const Vector3 built = car.Body().CenterOfMass();
    // Shifts the centre by 5 so that a rebuild can be seen. If turning the seat did not cause one,
    // the distance measured below would still be about 5, ten times the limit of 0.5.
    car.Body().SetCenterOfMass(built + Vector3{0, 5, 0});
    car.seat->Transform.SetRotation(Quaternion::Euler(0, 10, 0));
    QVSplitParent::ExecuteSplitTree(SERVER_OWNER);
    EXPECT_LT(Vector3::Distance(car.Body().CenterOfMass(), built), 0.5f) << "the build put the centre back";
}

TEST_F(VehicleTest, ARebuildThatMovesTheCarSeatsItsDriverAgainAndForgetsOneWhoHasGotUp) {
    QVAvatar& driver = AddPlayer(5, {3, 0, 0});
    Car car = AddCar();
    StepFrames(3);
    PhysicsHelper::CheckSeat(&driver, car.seat, true);
    ASSERT_EQ(driver.VehicleState.SeatGuid(), car.seat->GetGuid());
    // The assembly keeps its own list of seated players, and a rebuild uses it to decide whom to
    // seat again.
    QVSplitTreeComponent& tree = static_cast<QVSplitParent*>(car.frame->SplitParent())->SplitTree;
    ASSERT_EQ(tree.playerGuids, std::vector{driver.GetGuid()});

    HookLog log;
    // The text the log gives for a change of property 0 of the avatar's vehicle state, which is
    // the seat GUID.
    const std::string seatProperty = fmt::format("property {} {}.0", driver.Name(), VehicleStateComponentIndex);
    // Moving one welded part by 1 makes the assembly out of date, and the call after it rebuilds
    // at once.
    car.frame->Transform.SetPosition(car.Position() + Vector3{0, 0, 1});
    QVSplitParent::ExecuteSplitTree(SERVER_OWNER);
    // The seat GUID is the same before and after the rebuild, so comparing values could not show
    // that it was set again. Only the log of property changes can.
    EXPECT_THAT(log.Take("property"), testing::Contains(seatProperty)) << "the seat is set again, and replicates";
    EXPECT_EQ(driver.VehicleState.SeatGuid(), car.seat->GetGuid());
    EXPECT_EQ(driver.Seating.SubjectSeat(), car.seat);

    // No frame is stepped after this, so the seat still names the driver while the avatar already
    // says it sits nowhere. The rebuild must go by the avatar, or it would pull someone who has
    // got up back into the seat.
    driver.VehicleState.SeatGuid.Set(0);
    ASSERT_EQ(car.seat->VehicleSeat.Guid(), driver.GetGuid()) << "the leave is not applied yet";
    // Throws away the change that getting up has just logged, which would otherwise look like a
    // new seating.
    log.Take();
    car.frame->Transform.SetPosition(car.Position() + Vector3{0, 0, 1});
    QVSplitParent::ExecuteSplitTree(SERVER_OWNER);
    EXPECT_THAT(tree.playerGuids, testing::IsEmpty());
    EXPECT_THAT(log.Take("property"), testing::Not(testing::Contains(seatProperty)));
}

TEST_F(VehicleTest, ASeatThatSleepsOrWhosePlayerLeavesLetsItsAvatarGoAndACopyStartsFree) {
    QVAvatar& avatar = AddPlayer(5, {3, 0, 0});
    AddFloor(SERVER_OWNER);
    QVSeat& seat = Place<QVSeat>({0, 0.2f, 0}, {1, 0.4f, 1});
    StepFrames(3);
    PhysicsHelper::CheckSeat(&avatar, &seat, true);
    ASSERT_TRUE(avatar.Seating.AvatarHavSitDown());

    // Loaded with fresh GUIDs, as a pasted or spawned copy is.
    auto& copy = MakeEntity<QVSeat>(SERVER_OWNER);
    GuidMap guids;
    // The data is taken while the seat is occupied, so it could carry the claim along. The copy
    // must come out free and leave the original's claim alone.
    copy.Deserialize(seat.SerializerTemplate(), &guids);
    QVEntity* const loaded[] = {&copy};
    GoTreeHelper::ProcessGoTreeIDAfterLoad(loaded, &guids, false);
    EXPECT_TRUE(copy.isCanSeat());
    EXPECT_TRUE(seat.Seat.HasAvatar());

    // ServerStorage holds entities that are not active, so the move puts the seat to sleep. That
    // must reach the avatar too, or it would go on sitting on a seat that is no longer in the
    // world.
    seat.SetParent(&Root(FrameWorkType::ServerStorage));
    EXPECT_FALSE(seat.IsActive);
    EXPECT_EQ(avatar.VehicleState.SeatGuid(), 0);
    EXPECT_FALSE(avatar.Seating.AvatarHavSitDown());

    seat.SetParent(&Workspace());
    // Frees the seat and waits out the interval, since the next claim is made as a touch and would
    // be refused otherwise.
    seat.Seat.Free();
    StepSeconds(QVVehicleStateComponent::kResitInterval + 0.1);
    PhysicsHelper::CheckSeat(&avatar, &seat, false);
    ASSERT_EQ(avatar.VehicleState.SeatGuid(), seat.GetGuid());
    // Emitted by hand, as when player 5 leaves the room. The avatar still exists here, so its own
    // side of the claim can be checked as well as the seat's.
    RoomHooks::Get().playerLeaving.Emit(Player{.PlayerUid = 5, .EntityGuid = avatar.GetGuid()});
    EXPECT_TRUE(seat.isCanSeat());
    EXPECT_EQ(avatar.VehicleState.SeatGuid(), 0);
}

TEST_F(VehicleTest, AVehicleSeatThatFallsOffTheMapTellsTheScriptsWhoDroveIt) {
    RegisterSettingClasses();
    Root(FrameWorkType::GameSetting).As<QVGameSetting>()->GameSetting.FallenPartsDestroyHeight.Set(-10);
    // The seat starts at -8, 2 above the height at which parts are destroyed, and nothing holds it
    // up, so it crosses the line within the second that is stepped.
    QVVehicleSeat& seat = Place<QVVehicleSeat>({0, -8, 0}, Vector3::One());
    // No entity needs to have this GUID: the event must only pass on what the seat held when it
    // went.
    seat.VehicleSeat.Guid.Set(77);
    // The text is made now because the seat no longer exists when the event is compared.
    const std::string seatGuid = std::to_string(seat.GetGuid());
    const Handle<QVEntity> held(&seat);
    RecordEvents(SERVER_OWNER);
    StepSeconds(1);
    // The event carries the GUID of the driver first and then that of the seat.
    EXPECT_EQ(Events({41}), "41 77 " + seatGuid);
    EXPECT_FALSE(held);
}

// A whole car that sinks below the map goes, part by part, but the avatar who drives it stays in the world.
TEST_F(VehicleTest, ACarThatFallsOffTheMapGoesWithoutItsDriver) {
    RegisterSettingClasses();
    QVAvatar& driver = AddPlayer(5, {3, 0, 0});
    Car car = AddCar();
    StepFrames(3);
    auto* assembly = static_cast<QVSplitParent*>(car.frame->SplitParent());
    PhysicsHelper::CheckSeat(&driver, car.seat, true);
    // The driver enters the assembly's list in a step, not in the claim itself.
    StepFrames(1);
    ASSERT_EQ(assembly->SplitTree.playerGuids, std::vector{driver.GetGuid()});
    // Handles turn false when their entity is destroyed, so they can be asked after the car is
    // gone, which the raw pointers in the car cannot.
    const Handle<QVEntity> held(assembly), frame(car.frame), seat(car.seat), wheel(car.wheels.front());
    const Handle<QVAvatar> rider(&driver);

    // The car stands at about 0.9, so raising the limit to 5 puts the whole car below it at once,
    // without a long fall.
    Root(FrameWorkType::GameSetting).As<QVGameSetting>()->GameSetting.FallenPartsDestroyHeight.Set(5);
    // The volume now reaches up over the car, while avatars keep their own rule for the depth at which they go.
    QVGameSettingService::map.FalenPartsDestroyHeight = -125;
    StepFrames(2);
    EXPECT_FALSE(held || frame || seat || wheel);
    ASSERT_TRUE(rider);
    // The avatar must hang from the world's root again. Left beneath an object of the car, it
    // would have gone with it.
    EXPECT_EQ(rider->GetGameObject()->Parent(), &EngineObjectFactory::GetRoot(SERVER_OWNER));
}

// Where the same request is sent twice, player 6, who does not own the avatar, sends it first and
// player 5 second. The second one taking effect shows that the first was refused for its sender
// and not for its content.
TEST_F(VehicleTest, SeatMessagesFromAClientMoveOnlyItsOwnAvatar) {
    RoomWire wire;
    QVAvatar& mine = AddPlayer(5, {3, 0, 0});
    QVAvatar& theirs = AddPlayer(6, {-3, 0, 0});
    RoomWire::AddPlayer(5, mine.GetGuid());
    RoomWire::AddPlayer(6, theirs.GetGuid());
    AddFloor(SERVER_OWNER);
    QVSeat& seat = Place<QVSeat>({0, 0.2f, 0}, {1, 0.4f, 1});
    StepFrames(3);
    // A reference, so each check below reads the seat's present state.
    const QVSeatComponent& record = seat.Seat;

    // Sit down: 16.
    const CS_CheckHumanoidSeatMsg sit{.HumanoidGuid = mine.GetGuid(), .SeatGuid = seat.GetGuid()};
    RoomWire::ToServer(6, MsgType::MsgTypeCsCheckHumanoidSeatMsg, sit);
    EXPECT_EQ(mine.VehicleState.SeatGuid(), 0) << "another player may not seat it";
    RoomWire::ToServer(5, MsgType::MsgTypeCsCheckHumanoidSeatMsg, sit);
    EXPECT_EQ(mine.VehicleState.SeatGuid(), seat.GetGuid());

    // Free a seat or claim it: 12.
    RoomWire::ToServer(6, MsgType::MsgTypeCsSyncSeatStateMsg,
                       CS_EntitySeatStateMsg{.Guid = seat.GetGuid(), .HasAvatar = false, .OwerGuid = 0});
    EXPECT_TRUE(record.HasAvatar()) << "nor free the seat under it";

    // Get up: 79.
    const CS_SC_EntitySeatState leave{.Guid = mine.GetGuid(), .SeatGuid = seat.GetGuid()};
    RoomWire::ToServer(6, MsgType::MsgTypeCsOrScPlayerSeatStateMsg, leave);
    EXPECT_EQ(mine.VehicleState.SeatGuid(), seat.GetGuid()) << "nor get it up";
    // Here the sender does own the avatar it names, so checking ownership alone would let this
    // through. The seat must also be compared with the avatar that holds it.
    RoomWire::ToServer(6, MsgType::MsgTypeCsOrScPlayerSeatStateMsg,
                       CS_SC_EntitySeatState{.Guid = theirs.GetGuid(), .SeatGuid = seat.GetGuid()});
    EXPECT_EQ(record.Guid(), mine.GetGuid()) << "nor free its seat in the name of its own avatar";
    EXPECT_TRUE(record.HasAvatar());
    // A leave from the owner clears both sides together: the avatar's seat GUID, the seat's Guid
    // and its HasAvatar flag.
    RoomWire::ToServer(5, MsgType::MsgTypeCsOrScPlayerSeatStateMsg, leave);
    EXPECT_EQ(mine.VehicleState.SeatGuid(), 0);
    EXPECT_EQ(record.Guid(), 0);
    EXPECT_FALSE(record.HasAvatar());

    RoomWire::ToServer(6, MsgType::MsgTypeCsSyncSeatStateMsg,
                       CS_EntitySeatStateMsg{.Guid = seat.GetGuid(), .HasAvatar = true, .OwerGuid = mine.GetGuid()});
    EXPECT_FALSE(record.HasAvatar()) << "nor claim a seat for it";
    RoomWire::ToServer(5, MsgType::MsgTypeCsSyncSeatStateMsg,
                       CS_EntitySeatStateMsg{.Guid = seat.GetGuid(), .HasAvatar = true, .OwerGuid = mine.GetGuid()});
    EXPECT_EQ(record.Guid(), mine.GetGuid());
    EXPECT_TRUE(record.HasAvatar());
}

TEST_F(VehicleTest, TheLocalPlayerTakesBySeatTouchOnlyASeatOfItsOwnWorldThatIsFree) {
    QVAvatar& mine = AddAvatar(CLIENT_OWNER, kLocalUid, {3, 0, 0});
    QVAvatar& other = AddAvatar(CLIENT_OWNER, 7, {-3, 0, 0});
    for (QVAvatar* avatar : {&mine, &other}) avatar->PlayerStateManager.AvatarStatusSwitch.Set(true);
    AddFloor(CLIENT_OWNER);
    // Makes one seat of the client's own world and one that counts as replicated, 3 apart along z
    // so that they do not overlap. The flag is set before the seat enters the world.
    const auto place = [](bool byServer) -> QVSeat& {
        QVSeat& seat = MakeEntity<QVSeat>(CLIENT_OWNER);
        seat.IsCreateByServer = byServer;
        seat.Transform.SetPosition({0, 0.2f, byServer ? 3.0f : 0.0f});
        seat.EnterWorld();
        seat.SetParent(&Root(FrameWorkType::WorkSpace, CLIENT_OWNER));
        return seat;
    };
    QVSeat& own = place(false);
    QVSeat& replicated = place(true);
    StepFrames(3);
    // Emits the touch directly, so the result does not depend on the avatars really colliding. The
    // two frames let the avatar's state machine act on it.
    const auto touch = [](QVAvatar& avatar, QVSeat& seat) {
        PhysicsHooks::Get().avatarTouched.Emit(avatar, seat);
        StepFrames(2);
    };

    touch(other, own);
    touch(mine, replicated);
    EXPECT_TRUE(own.isCanSeat()) << "another player's avatar takes nothing here";
    EXPECT_TRUE(replicated.isCanSeat()) << "nor does a seat that the server made";

    touch(mine, own);
    EXPECT_EQ(own.Seat.Guid(), mine.GetGuid());
    EXPECT_TRUE(own.Seat.HasAvatar());
    EXPECT_EQ(mine.VehicleState.SeatGuid(), own.GetGuid());
    EXPECT_EQ(mine.CurrPlayerState(), PlayerActionStatus::Seat);

    // Up again: the seat is free, but a touch within the re-sit interval does not take it.
    StepSeconds(0.2);
    // Jumping is how the local player gets up. It goes through the state machine, so it needs
    // frames before the seat is free.
    mine.PhysicMovement.IsJump = true;
    StepFrames(2);
    ASSERT_EQ(mine.VehicleState.SeatGuid(), 0);
    ASSERT_TRUE(own.isCanSeat());
    touch(mine, own);
    EXPECT_TRUE(own.isCanSeat());
    // No margin is added here, because the frames stepped since the avatar got up already count
    // towards the interval.
    StepSeconds(QVVehicleStateComponent::kResitInterval);
    touch(mine, own);
    EXPECT_EQ(own.Seat.Guid(), mine.GetGuid());
}

TEST_F(VehicleTest, AnOverturnedCarIsRightedAtTheAskOfItsDriverOnly) {
    RoomWire wire;
    SyncStandIn sync;
    Car car = AddCar();
    QVAvatar& driver = AddPlayer(5, {4, 0, 0});
    RoomWire::AddPlayer(5, driver.GetGuid());
    // Player 6 is in the room without an avatar, which makes it the stranger in the requests
    // below.
    RoomWire::AddPlayer(6);
    StepFrames(3);
    PhysicsHelper::CheckSeat(&driver, car.seat, true);
    ASSERT_EQ(car.seat->VehicleSeat.Guid(), driver.GetGuid());
    // A roll of 170 degrees leaves the car almost on its roof, and the two seconds let it come to
    // rest there. The dot product below 0 confirms that its up axis points down.
    car.Body().SetRotation(Quaternion::Euler({0, 30, 170}));
    StepSeconds(2);
    ASSERT_LT(Vector3::Dot(car.frame->GetGameObject()->Up(), Vector3::Up()), 0);
    const Vector3 fallen = car.Body().Position();
    const CS_SC_RetCarPosition reset{.Guid = car.seat->GetGuid()};

    RoomWire::ToServer(6, MsgType::MsgTypeCsResetCarPosition, reset);
    EXPECT_LT(Vector3::Dot(car.frame->GetGameObject()->Up(), Vector3::Up()), 0) << "a stranger may not right it";

    RoomWire::ToServer(5, MsgType::MsgTypeCsResetCarPosition, reset);
    // Righting lifts the body by 1.6 from where it lay, without moving it sideways, turns it
    // upright and stops it. The body is read here because it changes at once, while the frame's
    // object is checked after a second of steps.
    EXPECT_THAT(car.Body().Position(), IsWithin(0.01f, fallen + Vector3{0, 1.6f, 0}));
    EXPECT_GT(Vector3::Dot(car.Body().Rotation() * Vector3::Up(), Vector3::Up()), 0.999f);
    EXPECT_EQ(car.Body().Velocity(), Vector3{});
    StepSeconds(1);
    EXPECT_GT(Vector3::Dot(car.frame->GetGameObject()->Up(), Vector3::Up()), 0.99f) << "it lands on its wheels";
    EXPECT_EQ(driver.VehicleState.SeatGuid(), car.seat->GetGuid()) << "with its driver";

    // A script of the server asks the driver's client, which simulates the car.
    wire.Take();
    CoreFunction::ResetCarPosition(car.seat->GetGuid(), driver.GetGuid(), SERVER_OWNER);
    const std::vector<SentMessage> sent = wire.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].uid, 5);
    EXPECT_EQ(sent[0].kind, MsgType::MsgTypeScResetCarPosition);
    EXPECT_EQ(sent[0].As<CS_SC_RetCarPosition>().Guid, car.seat->GetGuid());
}

TEST_F(VehicleTest, SeatAndWheelCommandsOfAClientGoToTheServerAndAreNotSentByIt) {
    RoomWire wire;
    // Each command runs first as the server, which must send nothing, and then as a client, which
    // must send exactly one message to the server. A receiver uid of 0 stands for the server.
    const struct {
        std::function<void(int32_t owner)> command;
        MsgType kind;
    } commands[] = {
        {[](int32_t owner) { CoreFunction::SeatStateChange(11, 1, true, 12, owner); },
         MsgType::MsgTypeCsSyncSeatStateMsg},
        {[](int32_t owner) { CoreFunction::WheelStateChange(11, true, owner); }, MsgType::MsgTypeCsSyncWheelStateMsg},
        // Without a player in the seat, a client asks the server to right the vehicle.
        {[](int32_t owner) { CoreFunction::ResetCarPosition(11, 0, owner); }, MsgType::MsgTypeCsResetCarPosition},
    };
    for (const auto& [command, kind] : commands) {
        wire.Take();
        command(SERVER_OWNER);
        EXPECT_THAT(wire.Take(), testing::IsEmpty()) << static_cast<int>(kind);
        command(CLIENT_OWNER);
        const std::vector<SentMessage> sent = wire.Take();
        ASSERT_EQ(sent.size(), 1u) << static_cast<int>(kind);
        EXPECT_EQ(sent[0].uid, 0);
        EXPECT_EQ(sent[0].kind, kind);
    }
    // The loop compares only receiver and kind, so one command is sent again to see that its
    // arguments arrive in the right fields.
    CoreFunction::SeatStateChange(11, 1, true, 12, CLIENT_OWNER);
    const CS_EntitySeatStateMsg seat = wire.Take()[0].As<CS_EntitySeatStateMsg>();
    EXPECT_EQ(std::tie(seat.Guid, seat.Type, seat.HasAvatar, seat.OwerGuid), std::make_tuple(11, uint8_t{1}, true, 12));
}

/// Says that one player, or the server, simulates everything.
class OwnedBy final : public PhysicsSyncHost {
public:
    // Takes the shared hook for as long as the object lives, so only one of these may exist at a
    // time and none beside HostSync.
    explicit OwnedBy(int32_t owner) : owner_(owner) { ObjectHooks::Get().physicsSync = this; }
    ~OwnedBy() override { ObjectHooks::Get().physicsSync = nullptr; }
    OwnedBy(const OwnedBy&) = delete;
    OwnedBy& operator=(const OwnedBy&) = delete;

    void Attach(QVSceneInfo&, Component*) override {}
    void Detach(QVSceneInfo&) override {}
    void NoteInteraction(QVSceneInfo&) override {}
    // Ignored on purpose in what it stores: the answer of GetNetworkOwner stays the one given at
    // construction, whatever a call tries to set.
    void SetNetworkOwner(QVSceneInfo&, int32_t) override {}
    int32_t LocalPlayerId() const override { return -1; }
    int32_t GetNetworkOwner(const QVSceneInfo&) const override { return owner_; }

private:
    int32_t owner_;
};

TEST_F(VehicleTest, TheServerTellsAPlayersClientAndTheClientThatSimulatesItsAvatarToSitIt) {
    RoomWire wire;
    QVAvatar& avatar = AddPlayer(5, {3, 0, 0});
    RoomWire::AddPlayer(5, avatar.GetGuid());
    RoomWire::AddPlayer(7);
    QVSeat& seat = Place<QVSeat>({0, 0.2f, 0}, {1, 0.4f, 1});
    // Who simulates the avatar, and which clients must be told. Owner 7 is another client, so both
    // 5 and 7 hear of it; with owner 5 both roles fall to one client, which must be told once and
    // not twice.
    const struct {
        int32_t owner;
        std::vector<int32_t> told;
    } cases[] = {{PhysicsSyncHost::kServerNetworkOwner, {5}}, {5, {5}}, {7, {5, 7}}};
    for (const auto& [owner, told] : cases) {
        // Lives for one pass of the loop, so each case starts with the hook released by the one
        // before.
        const OwnedBy simulator(owner);
        wire.Take();
        PhysicsHelper::HumanoidSeatServer(avatar, seat);
        std::vector<int32_t> receivers;
        for (const SentMessage& sent : wire.Take()) {
            ASSERT_EQ(sent.kind, MsgType::MsgTypeScHumanoidSitMsg);
            const auto sit = sent.As<SC_HumanoidSitMsg>();
            EXPECT_EQ(std::make_pair(sit.HumanoidGuid, sit.SeatGuid), std::make_pair(avatar.GetGuid(), seat.GetGuid()));
            receivers.push_back(sent.uid);
        }
        // The vectors are compared in order, so the avatar's own player has to come before the
        // simulating client.
        EXPECT_EQ(receivers, told) << "simulated by " << owner;
    }
    EXPECT_EQ(avatar.VehicleState.SeatGuid(), 0) << "a player's avatar is seated by its client";
}

TEST_F(VehicleTest, CleaningASeatGetsItsSittingAvatarUpOrElseFreesItAndTellsTheServer) {
    RoomWire wire;
    QVAvatar& avatar = AddAvatar(CLIENT_OWNER, kLocalUid, {3, 0, 0});
    avatar.PlayerStateManager.AvatarStatusSwitch.Set(true);
    AddFloor(CLIENT_OWNER);
    QVSeat& seat = MakeEntity<QVSeat>(CLIENT_OWNER);
    seat.Transform.SetPosition({0, 0.2f, 0});
    seat.EnterWorld();
    seat.SetParent(&Root(FrameWorkType::WorkSpace, CLIENT_OWNER));
    StepFrames(3);

    // Claimed, but not sat on yet.
    seat.Seat.Reserve(avatar.GetGuid());
    ASSERT_NE(avatar.CurrPlayerState(), PlayerActionStatus::Seat);
    wire.Take();
    PhysicsHelper::CleanSeatState(&seat);
    EXPECT_TRUE(seat.isCanSeat());
    const std::vector<SentMessage> sent = wire.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, MsgType::MsgTypeCsOrScPlayerSeatStateMsg);
    const auto leave = sent[0].As<CS_SC_EntitySeatState>();
    EXPECT_EQ(std::make_tuple(leave.Guid, leave.SeatGuid, leave.Type, leave.IsDrive),
              std::make_tuple(avatar.GetGuid(), seat.GetGuid(), uint8_t{0}, true));

    // Sitting: it is got up.
    avatar.VehicleState.SeatGuid.Set(seat.GetGuid());
    StepFrames(2);
    ASSERT_EQ(avatar.CurrPlayerState(), PlayerActionStatus::Seat);
    PhysicsHelper::CleanSeatState(&seat);
    EXPECT_NE(avatar.CurrPlayerState(), PlayerActionStatus::Seat);
    EXPECT_EQ(avatar.VehicleState.SeatGuid(), 0);
}

TEST_F(VehicleTest, ADrivenVehicleCountsAsTouchedByAPlayerInEveryStep) {
    HostSync sync;
    Car car = AddCar();
    QVAvatar& driver = AddPlayer(5, {4, 0, 0});
    StepFrames(3);
    // The record belongs to the assembly that the frame is welded into, not to the frame, so it
    // exists only after the car has been built.
    const PySyncNeedSyncData* record = PhysicsSync::Get().RecordOf(*car.frame->SplitParent());
    ASSERT_NE(record, nullptr);
    // A lambda, because the simulation frame moves on with each step and must be read afresh.
    const auto now = [&] { return static_cast<int64_t>(record->Context().GetSimulationFrame()); };
    const int64_t untouched = record->GetLastPlayerInteractionFrame();

    PhysicsHelper::CheckSeat(&driver, car.seat, true);
    for (int step = 0; step < 3; ++step) {
        StepFrames(1);
        // One frame of slack, since the touch is noted during a step and the counter may have
        // moved on by the time it is read.
        EXPECT_GE(record->GetLastPlayerInteractionFrame(), now() - 1);
        EXPECT_GT(record->GetLastPlayerInteractionFrame(), untouched);
    }
    driver.VehicleState.SeatGuid.Set(0);
    // Taken after the driver has got up and before more steps, so any later touch would change the
    // number.
    const int64_t left = record->GetLastPlayerInteractionFrame();
    StepFrames(3);
    EXPECT_EQ(record->GetLastPlayerInteractionFrame(), left) << "not once the driver is up";
}

TEST_F(VehicleTest, OnTheRoomServerADriversTouchWidensWithTheVehiclesSpeedAndKeepsItBetweenTheBands) {
    RunAs(ApplicationType::Server);
    HostSync sync;
    Car car = AddCar();
    QVAvatar& driver = AddPlayer(5, {4, 0, 0});
    StepFrames(3);
    PhysicsHelper::CheckSeat(&driver, car.seat, true);
    StepFrames(1);
    const physics::SphereCollider* touch = driver.VehicleState.TriggerCollider.Get();
    ASSERT_NE(touch, nullptr);
    ASSERT_EQ(driver.VehicleState.SphereRadius, 1);
    // In m/s, and the radius then.
    const std::pair<float, float> speeds[] = {{3, 1}, {10, 12}, {17, 12}, {30, 24}, {40, 24}, {60, 36}, {3, 1}};
    for (const auto& [speed, radius] : speeds) {
        car.Body().SetVelocity(car.Forward() * speed);
        // Called directly, with no frame stepped, so the velocity just set is exactly the one it
        // sees.
        driver.VehicleState.FixedUpdate();
        EXPECT_FLOAT_EQ(touch->Radius(), radius) << speed << " m/s";
    }

    // Without synchronisation there is nobody to hand the vehicle to.
    car.frame->SplitParent()->DestroyPhySyncComponent(false);
    ASSERT_EQ(driver.VehicleState.GetSeatNetComponent(), nullptr);
    // The same speed gave a radius of 36 in the table above. Without a record it must fall back to
    // the base radius of 1.
    car.Body().SetVelocity(car.Forward() * 60);
    driver.VehicleState.FixedUpdate();
    EXPECT_FLOAT_EQ(touch->Radius(), 1);
}

TEST_F(VehicleTest, OnlyThePeerThatSimulatesAVehicleRightsIt) {
    HostSync sync;
    Car car = AddCar();
    car.Body().SetRotation(Quaternion::Euler({0, 0, 170}));
    StepSeconds(2);
    QVSceneInfo* vehicle = car.frame->SplitParent();
    // The client's turn has to come first: the server's pass rights the car, and after that there
    // would be no overturned car left to refuse.
    for (const int32_t simulator : {5, PhysicsSyncHost::kServerNetworkOwner}) {
        PhysicsHelper::SetNetworkOwner(vehicle, simulator);
        const Vector3 fallen = car.Body().Position();
        CoreFunction::ResetCarPositionFunc(car.seat->GetGuid(), SERVER_OWNER);
        // With player 5 simulating, the server leaves the body where it lies, so the expected lift
        // is 0. With the server simulating, it is the usual 1.6.
        const float lift = simulator == PhysicsSyncHost::kServerNetworkOwner ? 1.6f : 0;
        EXPECT_NEAR(car.Body().Position().y, fallen.y + lift, 0.01f) << simulator;
    }
}

TEST_F(VehicleTest, ALeavingDriverUnlocksTheVehicleOnlyWhileItsPlayerSimulatesIt) {
    HostSync sync;
    Car car = AddCar();
    QVAvatar& driver = AddPlayer(5, {4, 0, 0});
    StepFrames(3);
    const BodyAuthority& vehicle = *PhysicsSync::Get().RecordOf(*car.frame->SplitParent());
    // Player 6 is not the driver's player, so the lock must stay when the driver gets up; with 5
    // it must go. The first pass leaves the vehicle locked, and the second locks it again through
    // the new claim.
    for (const int32_t simulator : {6, 5}) {
        // Claimed as a script does. A touch would be refused in the second pass, because the leave
        // of the first has just started the wait.
        PhysicsHelper::CheckSeat(&driver, car.seat, true);
        ASSERT_TRUE(vehicle.AuthorityLocked);
        PhysicsHelper::SetNetworkOwner(car.frame->SplitParent(), simulator);
        CoreFunction::RefreshVehicleState(driver.GetGuid(), car.seat->GetGuid(), 0, SERVER_OWNER);
        EXPECT_EQ(driver.VehicleState.SeatGuid(), 0);
        EXPECT_TRUE(car.seat->isCanSeat());
        EXPECT_EQ(vehicle.AuthorityLocked, simulator != 5) << "simulated by " << simulator;
    }
}

TEST_F(VehicleTest, OnlyALeaveCommandStartsTheWaitBeforeSittingAgain) {
    QVAvatar& driver = AddPlayer(5, {4, 0, 0});
    StepFrames(1);
    ASSERT_TRUE(driver.VehicleState.CheckTime());
    // The third argument chooses the command: 0 is a leave, and 1, as here, must not start the
    // wait. CheckTime is true while the avatar may sit down by touch.
    CoreFunction::RefreshVehicleState(driver.GetGuid(), 0, 1, SERVER_OWNER);
    EXPECT_TRUE(driver.VehicleState.CheckTime());
    // The avatar sits nowhere in this world, as when its stand-up reached it first.
    CoreFunction::RefreshVehicleState(driver.GetGuid(), 0, 0, SERVER_OWNER);
    EXPECT_FALSE(driver.VehicleState.CheckTime());
}

TEST_F(VehicleTest, ACarWhoseDriverLeavesTheRoomGoesToAPassenger) {
    HostSync sync;
    Car car = AddCar();
    auto& bench = Place<QVSeat>({0.5f, 1.3f, 0.8f}, {0.8f, 0.4f, 0.8f});
    // Uses the car's own tree GUID so that the bench joins the same vehicle, and the build after
    // it makes that real. The assertion further down confirms that both parts share one assembly.
    Weld(bench, *car.frame, car.tree);
    QVSplitParent::ExecuteSplitTree(SERVER_OWNER);
    QVAvatar& driver = AddPlayer(5, {4, 0, 0});
    QVAvatar& passenger = AddPlayer(6, {-4, 0, 0});
    StepFrames(3);
    PhysicsHelper::CheckSeat(&driver, car.seat, true);
    PhysicsHelper::CheckSeat(&passenger, &bench, true);
    StepFrames(3);
    WeldedAssembly* vehicle = car.frame->SplitParent();
    ASSERT_EQ(bench.SplitParent(), vehicle);
    // The leaving player must be the one who simulates the car, or there would be nothing to hand
    // over to the passenger.
    PhysicsHelper::SetNetworkOwner(vehicle, 5);

    RoomHooks::Get().playerLeaving.Emit(Player{.PlayerUid = 5, .EntityGuid = driver.GetGuid()});
    EXPECT_TRUE(car.seat->isCanSeat());
    EXPECT_EQ(PhysicsHelper::GetNetworkOwner(vehicle), 6);
}

TEST_F(VehicleTest, TheDriversThrottleAndSteeringDriveTheWheelsForwardAndRoundABend) {
    Car car = AddCar();
    ASSERT_NE(car.frame->SplitParent(), nullptr);
    ASSERT_NE(car.frame->SplitParent()->Rigidbody(), nullptr);
    QVAvatar& driver = AddPlayer(5, {4, 0, 0});
    StepFrames(3);
    PhysicsHelper::CheckSeat(&driver, car.seat, true);
    ASSERT_EQ(driver.VehicleState.SeatGuid(), car.seat->GetGuid());

    // Makes the car's wheels driven ones. The second that follows lets the suspension settle, so
    // that it does not count as distance driven.
    car.seat->Driver().Begin();
    for (const QVWheel* wheel : car.wheels) EXPECT_TRUE(wheel->IsDrivenWheel());
    StepSeconds(1);
    const Vector3 start = car.Position();

    // In the input, x steers and y is the throttle. The car has not been turned yet, so forward is
    // plain z and any drift shows in x.
    Drive(car, {0, 1}, 2);
    EXPECT_FLOAT_EQ(car.seat->Driver().Throttle(), 1);
    const Vector3 ahead = car.Position();
    EXPECT_GT(ahead.z - start.z, 2) << "it rolls forward";
    EXPECT_LT(std::abs(ahead.x - start.x), 0.5f) << "and straight";

    const Vector3 heading = car.Forward();
    Drive(car, {1, 1}, 2);
    const Vector3 turned = car.Forward();
    // The angle is in degrees about the vertical, and positive means a turn to the right.
    EXPECT_GT(Vector3::SignedAngle(heading, turned, Vector3::Up()), 10) << "steering right turns it right";

    // With the driver gone, the wheels come straight and free.
    car.seat->Driver().End();
    for (const QVWheel* wheel : car.wheels) {
        EXPECT_EQ(wheel->wheelCollider.Wheel()->SteerAngle(), 0);
        EXPECT_EQ(wheel->wheelCollider.Wheel()->MotorTorque(), 0);
    }
}

TEST_F(VehicleTest, ADefaultCarReachesFullTorqueInTenStepsAndIsCappedOnlyUnderThrottle) {
    Car car = AddCar();
    VehicleDriver& driver = car.seat->Driver();
    driver.Begin();
    // Only the driver is stepped, not the engine, so this counts its own ramp. Full throttle must
    // come exactly at the tenth step, neither sooner nor later.
    for (int step = 1; step <= 10; ++step) {
        driver.Step({0, 1});
        EXPECT_EQ(driver.Throttle() == 1, step == 10) << step;
    }
    // Four wheels at 625 make 2500 for the whole car.
    for (const QVWheel* wheel : car.wheels) EXPECT_FLOAT_EQ(wheel->wheelCollider.Wheel()->MotorTorque(), 625);

    // 100 km/h is 27.78 m/s.
    const Vector3 fast = (car.Forward() + Vector3{0.1f, 0, 0}).Normalized() * 30;
    car.Body().SetVelocity(fast);
    driver.Step({});
    EXPECT_NEAR(car.Body().Velocity().Magnitude(), 30, 0.01f) << "no throttle, no cap";
    driver.Step({0, 1});
    EXPECT_THAT(car.Body().Velocity(), IsWithin(0.01f, fast.Normalized() * (100 / 3.6f)));
}

TEST_F(VehicleTest, BackOnTheThrottleBrakesOrReversesByTheVehiclesOwnSpeed) {
    Car fast = AddCar();
    // Stands 10 to the side, on the floor that the first car brought.
    Car slow = AddCar(10);
    fast.seat->Driver().Begin();
    slow.seat->Driver().Begin();
    StepSeconds(1);
    Drive(slow, {0, 1}, 0.1);
    // Let go, and it rolls on.
    slow.seat->Driver().Step({});
    // The other vehicle is driven last, and much faster.
    Drive(fast, {0, 1}, 2);
    // These three checks fix the situation: the fast car is above 5, the slow one below 5 but
    // still rolling forward. If the slow car's driver went by the speed of the car driven last, it
    // would brake instead of reversing.
    ASSERT_GT(fast.Body().Velocity().Magnitude(), 5);
    ASSERT_GT(Vector3::Dot(slow.Body().Velocity(), slow.Forward()), 0.1f);
    ASSERT_LT(slow.Body().Velocity().Magnitude(), 5);

    slow.seat->Driver().Step({0, -1});
    for (const QVWheel* wheel : slow.wheels) {
        EXPECT_LT(wheel->wheelCollider.Wheel()->MotorTorque(), 0) << "it reverses";
        EXPECT_EQ(wheel->wheelCollider.Wheel()->BrakeTorque(), 0);
    }
}

TEST_F(VehicleTest, EveryPowerModeDrivesForwardWithinTheSpeedLimitAndAnUnknownOneDrivesNothing) {
    // Present only for its floor; the cars under test are placed 10 apart so that they cannot
    // meet.
    AddCar();
    float x = 0;
    for (const PowerModeType mode : {PowerModeType::Speed, PowerModeType::Force, PowerModeType::Torque}) {
        Car car = AddCar(x += 10);
        car.seat->VehicleSeat.PowerMode.Set(mode);
        // The limit is in km/h, so 18 is 5 m/s, the figure checked below.
        car.seat->VehicleSeat.SpeedLimit.Set(18);
        car.seat->Driver().Begin();
        StepSeconds(1);
        const float start = car.Position().z;
        Drive(car, {0, 1}, 3);
        EXPECT_GT(car.Position().z - start, 3) << "mode " << static_cast<int>(mode);
        // Each step caps the speed before the engine's step adds the push of that step.
        car.seat->Driver().Step({0, 1});
        EXPECT_LT(car.Body().Velocity().Magnitude(), 5.001f) << "mode " << static_cast<int>(mode);
        car.seat->Driver().End();
    }

    Car car = AddCar(-10);
    // A value outside the three modes. The throttle still climbs to 1, but no mode turns it into
    // motion, so the car may shift by less than 0.05.
    car.seat->VehicleSeat.PowerMode.Set(PowerModeType{7});
    car.seat->Driver().Begin();
    StepSeconds(1);
    const Vector3 start = car.Position();
    Drive(car, {1, 1}, 1);
    EXPECT_FLOAT_EQ(car.seat->Driver().Throttle(), 1);
    EXPECT_LT(Vector3::Distance(car.Position(), start), 0.05f);
}

TEST_F(VehicleTest, ATiltedCarTurnsAboutTheVertical) {
    Car car = AddCar();
    car.seat->VehicleSeat.PowerMode.Set(PowerModeType::Speed);
    car.seat->Driver().Begin();
    car.Body().SetRotation(Quaternion::Euler({0, 0, 30}));
    // The frame lets the seat's object follow the body. A roll of 30 degrees gives a dot product
    // of about 0.87, well under 0.95.
    StepFrames(1);
    ASSERT_LT(Vector3::Dot(car.seat->GetGameObject()->Up(), Vector3::Up()), 0.95f);
    car.seat->Driver().Step({1, 0});
    // The whole turn of 0.3 rad/s must be about the world's y axis. Turning about the tilted car's
    // own up axis would instead give about 0.26 in y and 0.15 in x.
    EXPECT_THAT(car.Body().AngularVelocity(), IsWithin(1e-4f, Vector3{0, 0.1f * 3, 0}));
}

TEST_F(VehicleTest, TheDrawnCarAndItsWheelsFollowTheDrivenBody) {
    RegisterRenderingClasses();
    ConnectRendering();
    // Drawing is tested as a client. The fixture's destructor switches the process back to the
    // room server for the next test.
    RunAs(ApplicationType::Client);
    Stage stage({320, 240});
    Car car = AddCar();
    car.seat->Driver().Begin();
    Drive(car, {0.5f, 1}, 1.5);
    car.seat->Driver().End();

    const Vector3 at = car.Position();
    const Vector3 back = -car.Forward();
    // The camera stands 7 behind the car and 4 above it, so the rear of the frame faces it.
    stage.Look(at + back * 7 + Vector3{0, 4, 0}, at);
    stage.Shoot();
    // The frame's back, in its own shade of green, is drawn where the body has gone.
    const Color32 frame = stage.At(at + back * 1.8f);
    EXPECT_GT(frame.g, frame.r + 30);
    EXPECT_GT(frame.g, frame.b + 30);
    // Each wheel is drawn where its collider is, sprung and steered.
    for (const QVWheel* wheel : car.wheels) {
        EXPECT_THAT(wheel->GetGameObject()->Position(), IsWithin(0.01f, wheel->wheelCollider.Wheel()->WorldPosition()));
    }

    // Seen from the side, a wheel stands round on its axle: its tyre is above, below, before and behind its hub.
    const Node& body = *car.frame->GetGameObject();
    // The first wheel is on the car's left, so a camera 4 further to the left sees it with no part
    // of the car in between.
    const Vector3 hub = car.wheels[0]->GetGameObject()->Position();
    stage.Look(hub - body.Right() * 4, hub);
    stage.Shoot();
    for (const Vector3 towards : {body.Up(), -body.Up(), body.Forward(), -body.Forward()}) {
        // The points lie 0.3 from the hub, inside the wheel's radius of 0.45 but outside half its
        // thickness of 0.2. A wheel drawn with its axle along the car would miss the points before
        // and behind the hub, and something brighter than the dark tyre could show there.
        EXPECT_LT(Brightness(stage.At(hub + towards * 0.3f)), 60);
    }
}

}  // namespace
}  // namespace qv::test
