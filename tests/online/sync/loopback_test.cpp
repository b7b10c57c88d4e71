#include "engine/input/inject.h"
#include "engine/physics/body.h"
#include "engine/physics/settings.h"
#include "fixtures/avatar/avatar_test.h"
#include "online/sync/physics/physics_sync.h"
#include "online/sync/physics/sync_context.h"
#include "online/sync/physics/worker_innerloop.h"
#include "world/parts/part.h"

namespace qv {
namespace {

using namespace PySyncContants;

/// Both ends of the sync in the one process, the server world's body and its client twin apart in the shared scene.
class Loopback : public test::AvatarTest {
protected:
    Loopback() {
        ConnectPhysicsSync();
        for (const int32_t owner : {SERVER_OWNER, CLIENT_OWNER}) AddFloor(owner);
        loopback = PhysicsSync::Get().StartLoopback();
    }

    ~Loopback() override {
        physics::SetLayersCollide(kBoxLayer, kTwinLayer, true);
        PhysicsSync::Get().Reset();
    }

    static constexpr int kBoxLayer = 8;
    static constexpr int kTwinLayer = 9;

    /// A loose box of the server's and its twin in the client world, 20 m away.
    std::pair<QVPart&, QVPart&> BoxAndTwin(Vector3 position) {
        auto& box = Spawn<QVPart>(Workspace());
        box.IsCreateByServer = true;
        box.Transform.SetSize(Vector3::One());
        box.Transform.SetPosition(position);
        box.PhysicsProperty.Anchored.Set(false);
        QVPart& twin = Replicated(box);
        twin.IsCreateByServer = true;
        twin.SetParent(&Workspace(CLIENT_OWNER));
        twin.GetGameObject()->SetPosition(position + Vector3{0, 0, 20});
        Apart(box, twin);
        return {box, twin};
    }

    /// The box and its twin share the scene of both worlds: on layers that do not meet, neither pushes the other.
    void Apart(QVPart& box, QVPart& twin) {
        box.GetGameObject()->SetLayer(kBoxLayer);
        twin.GetGameObject()->SetLayer(kTwinLayer);
        physics::SetLayersCollide(kBoxLayer, kTwinLayer, false);
    }

    static bool Near(const QVPart& part, Vector3 at) {
        const Vector3 position = part.GetGameObject()->Position();
        return std::abs(position.x - at.x) < 0.5f && std::abs(position.z - at.z) < 0.5f;
    }

    PySyncDistributedWorkerInnerloop* loopback = nullptr;
};

TEST(LoopbackContexts, EachIndexHasItsContextAndTheHostsIsSelectedFirst) {
    PySyncContext host(SERVER_OWNER), guest(CLIENT_OWNER);
    PySyncDistributedWorkerInnerloop loopback(host, guest, 1);
    loopback.Start();
    EXPECT_EQ(loopback.GetContext(0), &host);
    EXPECT_EQ(loopback.GetContext(1), &guest);
    EXPECT_EQ(loopback.GetContext(2), nullptr);
    EXPECT_EQ(loopback.GetContext(-1), nullptr);
    EXPECT_EQ(loopback.CurrentContext(), &host);
    EXPECT_EQ(host.GetClientIndex(), 0);
    EXPECT_EQ(guest.GetClientIndex(), 1);
    EXPECT_NE(guest.GetClientConnectionData(), nullptr);
    loopback.SwitchToGuestContext();
    EXPECT_EQ(loopback.CurrentContext(), &guest);
}

// The first state leaves at step 0 and the simulated network holds every packet between 0.5 and 1 s: applied at once,
// the twin jumps to the box at the first step whose clock has passed the earliest delivery.
TEST_F(Loopback, WithoutTheJitterBufferTheFirstStateArrivesBetweenHalfASecondAndASecondLater) {
    ASSERT_NE(loopback, nullptr);
    loopback->enableJitterBuffer = false;
    auto [box, twin] = BoxAndTwin({3, 0.5f, 0});
    const Vector3 start = box.GetGameObject()->Position();
    int steps = 0;
    while (!Near(twin, start) && steps < 3 * PhysicsFrameRate) {
        test::StepFrames();
        ++steps;
    }
    EXPECT_GE(steps, PhysicsFrameRate / 2 + 1);
    EXPECT_LE(steps, PhysicsFrameRate + 1);
}

// Played out behind the newest packet, the twin follows a falling box, whose state goes in every packet while it
// moves; and the guest's packets acknowledge the host's, so that the host comes to code the box against them.
TEST_F(Loopback, TheJitterBufferPlaysAFallingBoxOutAndTheGuestAcknowledgesIt) {
    ASSERT_NE(loopback, nullptr);
    auto [box, twin] = BoxAndTwin({-3, 40, 0});
    const Vector3 start = box.GetGameObject()->Position();
    test::StepFrames(PhysicsFrameRate / 2);
    EXPECT_FALSE(Near(twin, start)) << "before any packet can have arrived";
    EXPECT_TRUE(test::StepUntil([&] { return Near(twin, start); }));

    PySyncContext& host = *PhysicsSync::Get().ContextOf(SERVER_OWNER);
    ConnectionData& link = *host.GetServerConnectionData(1);
    EXPECT_TRUE(test::StepUntil(
        [&] { return host.GetMostRecentAckedState(link, box.GetGuid(), host.GetResetSequence()).has_value(); }));
}

// The smoothing test stops the host's bodies, once for each press of the return key, however long it is held.
TEST_F(Loopback, EachPressOfTheReturnKeyStopsTheHostsBodiesOnce) {
    ASSERT_NE(loopback, nullptr);
    auto [box, twin] = BoxAndTwin({0, 30, 0});
    physics::Body& body = *box.PhysicsProperty.Rigidbody();
    const auto sideways = [&] { return body.Velocity().x; };

    body.SetVelocity({5, 0, 0});
    input::inject::Press(input::KeyCode::Return);
    test::StepFrames();
    EXPECT_NEAR(sideways(), 0, 0.01f);

    body.SetVelocity({5, 0, 0});
    test::StepFrames();
    EXPECT_GT(sideways(), 4) << "a held key runs the test only once";

    input::inject::Release(input::KeyCode::Return);
    test::StepFrames();
    input::inject::Press(input::KeyCode::Return);
    test::StepFrames();
    EXPECT_NEAR(sideways(), 0, 0.01f);
    input::inject::Release(input::KeyCode::Return);
    test::StepFrames();
}

// A room's own host takes over from the loopback, and the loopback does not start beside it.
TEST_F(Loopback, ARoomsHostEndsTheLoopbackAndKeepsItOff) {
    ASSERT_NE(loopback, nullptr);
    PhysicsSync::Get().StartHost();
    EXPECT_EQ(PhysicsSync::Get().Loopback(), nullptr);
    EXPECT_EQ(PhysicsSync::Get().StartLoopback(), nullptr);
}

}  // namespace
}  // namespace qv
