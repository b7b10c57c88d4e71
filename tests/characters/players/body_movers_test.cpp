#include "characters/players/movers/body_movers.h"
#include "characters/players/players_module.h"
#include "engine/physics/body.h"
#include "engine/physics/joints.h"
#include "fixtures/avatar/avatar_test.h"

namespace qv::test {
namespace {

class BodyMoversTest : public AvatarTest {
protected:
    BodyMoversTest() {
        RegisterPlayerClasses();
        AddFloor(SERVER_OWNER);
        box.Transform.SetSize(Vector3::One());
        box.Transform.SetPosition({0, 5, 0});
    }

    Vector3 Where() const { return box.GetGameObject()->Position(); }

    QVPart& box = Spawn<QVPart>(Workspace(SERVER_OWNER));
};

TEST_F(BodyMoversTest, APositionMoverHoldsThePartAtItsTarget) {
    auto& mover = Spawn<QVBodyPosition>(box);
    // A spring sags by the weight over its stiffness: stiff enough for centimetres.
    mover.BodyPosition.P.Set(20000);
    mover.BodyPosition.D.Set(2000);
    mover.BodyPosition.Position.Set({1, 3, 0});
    StepFrames(240);
    EXPECT_LT(Vector3::Distance(Where(), {1, 3, 0}), 0.1f);

    // The joint stays; only its target moves.
    const physics::DriveJoint* joint = mover.BodyPosition.Joint();
    mover.BodyPosition.Position.Set({0, 2, 2});
    StepFrames(240);
    EXPECT_LT(Vector3::Distance(Where(), {0, 2, 2}), 0.1f);
    EXPECT_EQ(mover.BodyPosition.Joint(), joint);

    // Out of the workspace it lets go, and the part falls onto the floor.
    mover.SetParent(&Root(FrameWorkType::ServerStorage));
    StepFrames(240);
    EXPECT_EQ(mover.BodyPosition.Joint(), nullptr);
    EXPECT_NEAR(Where().y, 0.5f, 0.05f);
}

TEST_F(BodyMoversTest, AVelocityMoverDrivesThePartAtItsVelocity) {
    box.Transform.SetPosition({0, 0.5f, 0});
    auto& mover = Spawn<QVBodyVelocity>(box);
    // Against the floor's friction the velocity falls short by the friction over the gain.
    mover.BodyVelocity.P.Set(10000);
    mover.BodyVelocity.Velocity.Set({0, 0, 2});
    mover.BodyVelocity.MaxForce.Set({5000, 0, 5000});
    StepFrames(48);
    const float start = Where().z;
    StepFrames(48);
    EXPECT_NEAR(Where().z - start, 2, 0.2f);
    EXPECT_NEAR(box.PhysicsProperty.Rigidbody()->Velocity().z, 2, 0.1f);
}

TEST_F(BodyMoversTest, AnAngularVelocityMoverSpinsThePart) {
    auto& mover = Spawn<QVBodyAngularVelocity>(box);
    mover.BodyAngularVelocity.P.Set(10000);
    mover.BodyAngularVelocity.AngularVelocity.Set({0, 3, 0});
    StepFrames(96);
    EXPECT_NEAR(box.PhysicsProperty.Rigidbody()->AngularVelocity().y, 3, 0.2f);
}

TEST_F(BodyMoversTest, AForwardMoverTurnsThePartFromWhereItStood) {
    box.Transform.SetPosition({0, 0.5f, 0});
    auto& mover = Spawn<QVBodyForward>(box);
    mover.BodyForward.Forward.Set({0, -90, 0});
    StepFrames(240);
    EXPECT_NEAR(std::abs(box.GetGameObject()->Forward().x), 1, 0.05f);

    // Enabled again, as when the part's joints change, it turns as far again from where the part stands now.
    const auto yaw = [&] {
        const Vector3 forward = box.GetGameObject()->Forward();
        return std::atan2(forward.x, forward.z) * kRadToDeg;
    };
    const float before = yaw();
    mover.EnableJoint();
    StepFrames(240);
    EXPECT_NEAR(std::abs(std::remainder(yaw() - before, 360.0f)), 90, 20);
}

}  // namespace
}  // namespace qv::test
