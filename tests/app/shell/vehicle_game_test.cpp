// The sample map's car, got into, driven and left with the official control script's keys, through the whole program.
#include <cstdlib>

#include "app/session/scene_service.h"
#include "app/shell/program/outcome.h"
#include "app/shell/shell_test.h"
#include "characters/avatar/avatar.h"
#include "characters/players/player.h"
#include "characters/vehicles/vehicle_seat.h"
#include "core/object_model/entity_manager.h"
#include "engine/input/inject.h"
#include "engine/physics/body.h"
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

/// The driver's R rights the car.
constexpr std::string_view kResetKey = R"(
    local driving
    EventManager.AddEventHandle(39, function(avatar, seat) driving = seat end)
    EventManager.AddEventHandle(41, function() driving = nil end)
    ScriptApiHelper.QVInput_SetInputServiceEvent(0)
    EventManager.AddEventHandle("QVEVENT_INPUT_SERVICE", function(kind, values)
        if kind == 0 and values[1] == 114 and driving then ScriptApiHelper.ResetCarPosition(driving, World.Owner) end
    end))";

class VehicleGame : public test::ShellTest {
protected:
    void SetUp() override {
        if (const char* folder = std::getenv("QUOVALE_TEST_PICTURES")) {
            options.screenshot = std::filesystem::path(folder) /
                                 (testing::UnitTest::GetInstance()->current_test_info()->name() + std::string(".png"));
        }
        std::filesystem::copy(QV_SAMPLE_MAP, dataFolder / "map", std::filesystem::copy_options::recursive);
        Write("map/server/seat_events.lua", "WORLD = 'server'" + std::string(kSeatEvents));
        Write("map/client/seat_events.lua", "WORLD = 'client'" + std::string(kSeatEvents));
        Write("map/client/reset.lua", kResetKey);
        ChooseLocalMap();
        Start();
        bool ready = false;
        const Subscription onReady = SceneService::Singleton().MapReady.Connect([&] { ready = true; });
        ASSERT_TRUE(test::StepUntil([&] { return ready; })) << log.Text();
        test::StepFrames(48);
        ASSERT_TRUE(QVPlayer::Local() && Character());
        ASSERT_TRUE(Seat());
    }

    void TearDown() override {
        inject::ReleaseAll();
        // Leaving writes the last frame, when a picture is asked for.
        Outcome::RequestStop();
        EXPECT_TRUE(test::StepUntil(FrameLoop::IsQuitting));
        ShellTest::TearDown();
    }

    static QVAvatar* Character() { return QVPlayer::Local()->GetCharacter(); }
    /// A game played alone has only the client's world.
    static QVVehicleSeat* Seat() {
        for (const auto& [guid, entity] : QVEntityManager::GetAllQVEntity(CLIENT_OWNER)) {
            if (entity->Name() == "DriverSeat") return entity->As<QVVehicleSeat>();
        }
        return nullptr;
    }
    static Vector3 Where() { return Character()->GetGameObject()->Position(); }
    static Vector3 Car() { return Seat()->GetGameObject()->Position(); }
    static bool Seated() { return Character()->VehicleState.SeatGuid() == Seat()->GetGuid(); }

    /// Walks toward the seat with the keys and jumps in, for at most that many frames; whether it sits.
    static bool WalkIn(int frames = 480) {
        for (int frame = 0; frame < frames && !Seated(); ++frame) {
            const Vector3 to = Car() - Where();
            inject::Release(KeyCode::W);
            inject::Release(KeyCode::S);
            inject::Release(KeyCode::A);
            inject::Release(KeyCode::D);
            if (std::abs(to.z) > 0.3f) inject::Press(to.z > 0 ? KeyCode::W : KeyCode::S);
            if (std::abs(to.x) > 0.3f) inject::Press(to.x > 0 ? KeyCode::D : KeyCode::A);
            // Beside the car, up onto the seat.
            if (Vector3{to.x, 0, to.z}.Magnitude() < 1.6f && frame % 24 == 0) {
                inject::Press(KeyCode::Space);
            } else {
                inject::Release(KeyCode::Space);
            }
            test::StepFrames(1);
        }
        inject::ReleaseAll();
        return Seated();
    }
};

TEST_F(VehicleGame, ThePlayerGetsIntoTheCarDrivesItWithinItsLimitAndGetsOut) {
    const Vector3 start = Where();
    printed.clear();
    ASSERT_TRUE(WalkIn()) << "at " << testing::PrintToString(Where()) << ", the seat at "
                          << testing::PrintToString(Car()) << "\n"
                          << log.Text();
    test::StepFrames(24);
    EXPECT_GT(Vector3::Distance(start, Where()), 2) << "it walked there";
    EXPECT_THAT(printed, testing::Contains("client 39"));
    EXPECT_EQ(Character()->CurrPlayerState(), PlayerActionStatus::Seat);

    // A slow car, to reach its limit within the test: 18 km/h is 5 m/s.
    Seat()->VehicleSeat.SpeedLimit.Set(18);
    const physics::Body& body = *Seat()->VehicleBody(false);
    const Vector3 parked = Car();
    const Vector3 heading = Seat()->GetGameObject()->Forward();
    float fastest = 0;
    inject::Press(KeyCode::W);
    for (int frame = 0; frame < 96; ++frame) {
        test::StepFrames(1);
        fastest = std::max(fastest, body.Velocity().Magnitude());
    }
    const Vector3 driven = Car() - parked;
    EXPECT_GT(Vector3::Dot(driven, heading), 4) << "W drives it forward";
    // The cap comes before the engine's step, which adds that step's push.
    EXPECT_LT(fastest, 5.1f);
    EXPECT_GT(fastest, 4.5f);

    inject::Press(KeyCode::D);
    test::StepFrames(48);
    inject::ReleaseAll();
    const float turned = Vector3::SignedAngle(heading, Seat()->GetGameObject()->Forward(), Vector3::Up());
    EXPECT_GT(turned, 5) << "D steers it right";
    test::StepFrames(48);

    // Overturned, and righted by the map's script.
    physics::Body& car = *Seat()->VehicleBody(false);
    car.SetRotation(Quaternion::Euler({0, 0, 170}) * car.Rotation());
    test::StepFrames(96);
    ASSERT_LT(Vector3::Dot(Seat()->GetGameObject()->Up(), Vector3::Up()), 0);
    inject::Press(KeyCode::R);
    test::StepFrames(2);
    inject::Release(KeyCode::R);
    test::StepFrames(96);
    EXPECT_GT(Vector3::Dot(Seat()->GetGameObject()->Up(), Vector3::Up()), 0.99f);
    EXPECT_TRUE(Seated());

    // Space gets the driver out; the car is refused for two seconds, and then taken again.
    printed.clear();
    inject::Press(KeyCode::Space);
    test::StepFrames(2);
    inject::Release(KeyCode::Space);
    test::StepFrames(24);
    EXPECT_EQ(Character()->VehicleState.SeatGuid(), 0);
    EXPECT_NE(Character()->CurrPlayerState(), PlayerActionStatus::Seat);
    EXPECT_TRUE(Seat()->isCanSeat());
    EXPECT_THAT(printed, testing::Contains("client 41"));
    for (int frame = 0; frame < 24; ++frame) {
        WalkIn(1);
        EXPECT_FALSE(Seated()) << frame;
    }
    test::StepSeconds(2);
    EXPECT_TRUE(WalkIn());
    test::StepFrames(48);
}

}  // namespace
}  // namespace qv
