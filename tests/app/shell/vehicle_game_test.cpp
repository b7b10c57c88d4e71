// The sample map's car, got into, driven and left with the official control script's keys, through the whole program.
#include <chrono>

#include "app/session/scene_service.h"
#include "app/shell/sample_map_game.h"
#include "characters/avatar/animation/animation.h"
#include "characters/avatar/animation/base_animations.h"
#include "characters/vehicles/vehicle_seat.h"
#include "core/object_model/entity_manager.h"
#include "engine/effects/particle_system.h"
#include "engine/physics/body.h"
#include "engine/render/settings.h"
#include "world/effects/particle.h"
#include "world/parts/welded_assembly.h"

namespace qv {
namespace {

using input::KeyCode;
namespace inject = input::inject;

/// What the scripts of both worlds hear of seats: sitting down (39, 40) and getting up (41, 42).
constexpr std::string_view kSeatEvents = R"(
    for _, event in ipairs({ 39, 40, 41, 42 }) do
        EventManager.AddEventHandle(event, function(avatar, seat) print(WORLD .. " " .. event) end)
    end)";

/// The driver's R rights the car. The seat commands are there for map scripts too.
constexpr std::string_view kResetKey = R"(
    print("commands " .. type(CoreFunction.SeatStateChange) .. " " .. type(CoreFunction.WheelStateChange) .. " "
          .. type(CoreFunction.PlayerSeatStateChange) .. " " .. type(CoreFunction.ResetCarPosition) .. " "
          .. type(PhysicsHelper.HumanoidSeatServer) .. " " .. type(PhysicsHelper.GetSpeed))
    local driving
    EventManager.AddEventHandle(39, function(avatar, seat) driving = seat end)
    EventManager.AddEventHandle(41, function() driving = nil end)
    ScriptApiHelper.QVInput_SetInputServiceEvent(0)
    EventManager.AddEventHandle("QVEVENT_INPUT_SERVICE", function(kind, values)
        if kind == 0 and values[1] == 114 and driving then ScriptApiHelper.ResetCarPosition(driving, World.Owner) end
    end))";

class VehicleGame : public test::SampleMapGame {
protected:
    void SetUp() override {
        SampleMapGame::SetUp();
        Write("map/server/seat_events.lua", "WORLD = 'server'" + std::string(kSeatEvents));
        Write("map/client/seat_events.lua", "WORLD = 'client'" + std::string(kSeatEvents));
        Write("map/client/reset.lua", kResetKey);
    }

    /// Plays the map alone, or in the room of a room server that runs as its own program.
    void Enter(bool alone) {
        // The exhaust's smoke is made only where the game is drawn.
        if (alone) Draw();
        if (!alone) OpenRoom();
        ASSERT_NO_FATAL_FAILURE(EnterWhen([] { return Seat() != nullptr; }));
        // Nothing here looks at the picture, and the sun's shadow cascades that the device's quality asks for, drawn
        // in software every frame, would more than double the test's time.
        if (alone) render::GetQuality().shadows = false;
        Frames(48);
    }

    /// Of the client's world, which is the only one of a game played alone.
    static QVVehicleSeat* Seat() {
        for (const auto& [guid, entity] : QVEntityManager::GetAllQVEntity(CLIENT_OWNER)) {
            if (entity->Name() == "DriverSeat") return entity->As<QVVehicleSeat>();
        }
        return nullptr;
    }
    static Vector3 Car() { return Seat()->GetGameObject()->Position(); }
    /// The live particles of the car's exhaust, in the client's world.
    static size_t ExhaustSmoke() {
        for (const auto& [guid, entity] : QVEntityManager::GetAllQVEntity(CLIENT_OWNER)) {
            const auto* exhaust = entity->Name() == "Exhaust" ? entity->As<QVParticle>() : nullptr;
            if (exhaust && exhaust->ParticleS()) return exhaust->ParticleS()->ParticleCount();
        }
        return 0;
    }
    static bool Seated() { return Character()->VehicleState.SeatGuid() == Seat()->GetGuid(); }
    static void TurnTheCamera(float degrees) { Camera().Camera.Yaw.Set(Camera().Camera.Yaw() + degrees); }

    /// Walks toward the seat with the keys and jumps in, for at most that many frames; whether it sits. In a room, a
    /// longer try takes as many more frames as come in half a minute, for a busy machine's room server answers late.
    bool WalkIn(int frames = 480) {
        const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(server && frames > 1 ? 30 : 0);
        for (int frame = 0; (frame < frames || std::chrono::steady_clock::now() < patience) && !Seated(); ++frame) {
            const Vector3 to = Car() - Where();
            inject::Release(KeyCode::W);
            inject::Release(KeyCode::S);
            inject::Release(KeyCode::A);
            inject::Release(KeyCode::D);
            if (std::abs(to.z) > 0.3f) inject::Press(to.z > 0 ? KeyCode::W : KeyCode::S);
            if (std::abs(to.x) > 0.3f) inject::Press(to.x > 0 ? KeyCode::D : KeyCode::A);
            // Beside the car, up onto the seat; from a corner of the car too, where the body keeps it further off.
            if (Vector3{to.x, 0, to.z}.Magnitude() < 2.2f && frame % 24 == 0) {
                inject::Press(KeyCode::Space);
            } else {
                inject::Release(KeyCode::Space);
            }
            Frames(1);
        }
        inject::ReleaseAll();
        return Seated();
    }

    /// Where the character and the seat are, and what the programs wrote.
    std::string Report() const {
        return "at " + testing::PrintToString(Where()) + ", the seat at " + testing::PrintToString(Car()) + "\n" +
               log.Text() + (server ? server->Output() + server->Errors() : "");
    }

    /// Gets into the car, drives it within its limit, rights it and gets out; gets in again once that may be.
    void GetInDriveAndGetOut();
};

void VehicleGame::GetInDriveAndGetOut() {
    EXPECT_THAT(printed, testing::Contains("commands function function function function function function"));
    // The spawn puts the character anywhere on its pad, and the keys' straight route from some of those places, such as
    // its edge nearest the car level with the seat, ends wedged under the frame between the wheels. The walk starts in
    // the pad's middle, so that every run takes the same way in.
    PlaceCharacter({0, Where().y, 0});
    Frames(24);
    const Vector3 start = Where();
    printed.clear();
    ASSERT_TRUE(WalkIn()) << Report();
    Frames(24);
    EXPECT_GT(Vector3::Distance(start, Where()), 2) << "it walked there";
    EXPECT_THAT(printed, testing::Contains("client 39"));
    EXPECT_EQ(Character()->CurrPlayerState(), PlayerActionStatus::Seat);
    const QVAnimation* sit = BaseAnimations::GetBaseAnimation(*Character(), "Sit");
    ASSERT_NE(sit, nullptr);
    EXPECT_GT(Character()->Animator.CurrentWeightOf(*sit), 0.9f) << "it sits";
    // On the seat, facing where the car does.
    const Node& seat = *Seat()->GetGameObject();
    EXPECT_LT(Vector3::Distance(Where(), seat.Position()), 0.8f);
    EXPECT_GT(Vector3::Dot(Character()->GetGameObject()->Forward(), seat.Forward()), 0.95f);

    // A slow car, to reach its limit within the test: 18 km/h is 5 m/s.
    Seat()->VehicleSeat.SpeedLimit.Set(18);
    const physics::Body& body = *Seat()->VehicleBody(false);
    const Vector3 parked = Car();
    const Vector3 heading = Seat()->GetGameObject()->Forward();
    float fastest = 0;
    // Whichever way the camera looks, W is the throttle.
    TurnTheCamera(90);
    inject::Press(KeyCode::W);
    for (int frame = 0; frame < 96; ++frame) {
        Frames(1);
        fastest = std::max(fastest, body.Velocity().Magnitude());
    }
    const Vector3 driven = Car() - parked;
    EXPECT_GT(Vector3::Dot(driven, heading), 4) << "W drives it forward";
    if (drawing) EXPECT_GT(ExhaustSmoke(), 0u) << "smoke comes out of the exhaust as the car drives";
    // The cap comes before the engine's step, which adds that step's push.
    EXPECT_LT(fastest, 5.1f);
    EXPECT_GT(fastest, 4.5f);

    inject::Press(KeyCode::D);
    Frames(48);
    inject::ReleaseAll();
    const float turned = Vector3::SignedAngle(heading, Seat()->GetGameObject()->Forward(), Vector3::Up());
    EXPECT_GT(turned, 5) << "D steers it right";
    Frames(48);

    // Overturned, and righted by the map's script.
    physics::Body& car = *Seat()->VehicleBody(false);
    car.SetRotation(Quaternion::Euler({0, 0, 170}) * car.Rotation());
    Frames(96);
    ASSERT_LT(Vector3::Dot(Seat()->GetGameObject()->Up(), Vector3::Up()), 0);
    inject::Press(KeyCode::R);
    Frames(2);
    inject::Release(KeyCode::R);
    Frames(96);
    EXPECT_GT(Vector3::Dot(Seat()->GetGameObject()->Up(), Vector3::Up()), 0.99f);
    EXPECT_TRUE(Seated());

    // Space gets the driver out; the car is refused for two seconds, and then taken again. A room server counts them
    // in real time from when it hears of it, which a busy machine's frames outlast: there the tries are made within
    // the first second after getting out, however few frames come in it.
    printed.clear();
    inject::Press(KeyCode::Space);
    Frames(2);
    inject::Release(KeyCode::Space);
    const auto out = std::chrono::steady_clock::now();
    const auto gotOut = [&] {
        return Character()->VehicleState.SeatGuid() == 0 &&
               Character()->CurrPlayerState() != PlayerActionStatus::Seat && Seat()->isCanSeat() &&
               std::ranges::find(printed, "client 41") != printed.end();
    };
    for (int frame = 0; frame < 24 && !gotOut(); ++frame) Frames(1);
    EXPECT_EQ(Character()->VehicleState.SeatGuid(), 0);
    EXPECT_NE(Character()->CurrPlayerState(), PlayerActionStatus::Seat);
    EXPECT_TRUE(Seat()->isCanSeat());
    EXPECT_THAT(printed, testing::Contains("client 41"));
    for (int frame = 0; frame < 24 && (!server || std::chrono::steady_clock::now() - out < std::chrono::seconds(1));
         ++frame) {
        WalkIn(1);
        EXPECT_FALSE(Seated()) << frame;
    }
    // A room server counts the wait in real time.
    (void)test::StepUntil([] { return false; }, 2.1);
    EXPECT_TRUE(WalkIn()) << Report();
    Frames(48);
}

TEST_F(VehicleGame, AloneThePlayerGetsIntoTheCarDrivesItWithinItsLimitAndGetsOut) {
    ASSERT_NO_FATAL_FAILURE(Enter(true));
    GetInDriveAndGetOut();
}

TEST_F(VehicleGame, InARoomThePlayerGetsIntoTheServersCarDrivesItAndGetsOut) {
    ASSERT_NO_FATAL_FAILURE(Enter(false));
    GetInDriveAndGetOut();
}

}  // namespace
}  // namespace qv
