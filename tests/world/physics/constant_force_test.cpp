/*
 * Puts a constant force or torque on a loose unit part, steps the server world for a set time and
 * checks the speed or spin that results. Run sends the fixed-update event before each physics step
 * of the same length, so the expected numbers follow from force, mass and time. Gravity is off
 * throughout these runs, since falling would mix into the results. The last test runs no physics
 * and applies older records to both classes instead.
 */
#include "world/joints/forces/constant_force.h"

#include "core/object_model/event_service.h"
#include "core/scene_format/legacy/force_records.h"
#include "engine/tasks/clock.h"
#include "fixtures/parts/parts_test.h"
#include "welds.h"
#include "world/joints/joints_module.h"

namespace qv {
namespace {

using test::IsWithin;

class ConstantForceTest : public test::PartsTest {
protected:
    ConstantForceTest() { RegisterJointClasses(); }

    /// A loose unit cube without gravity, so that only the forces move it.
    static QVPart& AddFloatingPart(Vector3 position = {}) {
        QVPart& part = AddPart(position, {1, 1, 1}, false);
        part.PhysicsProperty.UseGravity.Set(false);
        return part;
    }

    /// Steps the server world as the game does, with the fixed-step event before each step.
    static void Run(float seconds) {
        // The number of steps is fixed up front and rounded, so a quotient such as 49.9999 still
        // gives 50 steps and not 49.
        for (int steps = RoundToInt(seconds / Clock::FixedDeltaTime()); steps > 0; --steps) {
            QVEventService::SendIn(SERVER_OWNER, EventTypeFixedUpdate);
            Simulate(Clock::FixedDeltaTime());
        }
    }

    static float MassOf(const QVPart& part) { return part.PhysicsProperty.Rigidbody()->Mass(); }
};

TEST_F(ConstantForceTest, PushesAlongTheWorldOrThePartsAxesOnlyInTheWorkspace) {
    QVPart& part = AddFloatingPart();
    auto& force = Spawn<QVConstantForce>(part);
    EXPECT_TRUE(force.IsA(QVConstantForceIndex) && force.IsA(QVObjectIndex));
    EXPECT_FALSE(force.IsA(QVConstantTorqueIndex));
    // Scaled by the mass, the push accelerates the part by 2 whatever it weighs, so one second
    // from rest gives a speed of 2.
    force.ConstantForce.Force.Set(Vector3{2, 0, 0} * MassOf(part));
    Run(1);
    EXPECT_THAT(part.PhysicsProperty.GetVelocity(), IsWithin(0.1f, Vector3{2, 0, 0}));

    // Out of the workspace it stops pushing, and starts again once it is back.
    force.SetParent(&Root(FrameWorkType::ServerStorage));
    // Another second of pushing would have brought the speed to 4; staying at 2 shows that the
    // force rests.
    Run(1);
    EXPECT_THAT(part.PhysicsProperty.GetVelocity(), IsWithin(0.1f, Vector3{2, 0, 0}));
    force.SetParent(&part);

    // A script turns the switch: the force now follows the part, which faces along the world's x axis.
    part.Transform.SetRotation(Quaternion::Euler(0, 90, 0));
    force.SetValueForLua(ConstantForceComponentIndex, 3, false);
    EXPECT_TRUE(force.ConstantForce.IsRelativeForce());
    // The quarter turn lays the part's z axis along the world's x, so this push slows the part by
    // 2 within a second, to 0. Force still holds its old value: were it applied as well, the two
    // would cancel and the speed stay at 2.
    force.ConstantForce.RelativeForce.Set(Vector3{0, 0, -2} * MassOf(part));
    Run(1);
    EXPECT_THAT(part.PhysicsProperty.GetVelocity(), IsWithin(0.1f, Vector3{0, 0, 0}));
}

TEST_F(ConstantForceTest, AForceOffTheCentreAlsoTurnsThePart) {
    QVPart& part = AddFloatingPart();
    auto& force = Spawn<QVConstantForce>(part);
    force.ConstantForce.ApplyAtTheCenterOfMass.Set(false);
    force.ConstantForce.OffSet.Set({0, 0.5f, 0});
    force.ConstantForce.Force.Set({1, 0, 0});
    Run(0.5f);
    EXPECT_GT(part.PhysicsProperty.GetVelocity().x, 0);
    // The lever (0, 0.5, 0) crossed with the push (1, 0, 0) gives a torque of -0.5 about z, hence
    // a negative spin.
    EXPECT_LT(part.PhysicsProperty.GetAngularVelocity().z, -0.01f);
}

TEST_F(ConstantForceTest, InAnAssemblyItPushesAtItsPartsPlace) {
    QVPart& bottom = AddFloatingPart();
    QVPart& top = AddFloatingPart({0, 1, 0});
    test::Weld(bottom, top);
    ASSERT_NE(top.SplitParent(), nullptr);
    // AddFloatingPart switched gravity off for the parts one by one; the welded pair moves with
    // the split parent's body, which is set here directly.
    top.SplitParent()->Rigidbody()->SetUseGravity(false);

    auto& force = Spawn<QVConstantForce>(top);
    // Two equal cubes at heights 0 and 1 have their common centre at 0.5, so a push of 50 at the
    // upper one turns the pair with -25 about z.
    force.ConstantForce.Force.Set({50, 0, 0});
    Run(0.5f);
    // Above the compound's centre, a push along x also tips the pair over.
    EXPECT_GT(top.PhysicsProperty.GetVelocity().x, 0.05f);
    EXPECT_LT(top.PhysicsProperty.GetAngularVelocity().z, -0.01f);
}

TEST_F(ConstantForceTest, ATorqueSpinsItsBodyFasterThanBodiesMayOtherwise) {
    QVPart& part = AddFloatingPart();
    auto& torque = Spawn<QVConstantTorque>(part);
    EXPECT_FLOAT_EQ(part.PhysicsProperty.Rigidbody()->MaxAngularVelocity(), QVConstantTorque::kMaxAngularVelocity);
    torque.ConstantTorque.Torque.Set({0, 1000, 0});
    Run(2);
    EXPECT_GT(part.PhysicsProperty.GetAngularVelocity().y, 20);

    // The flags exclude each other and the one set last wins, which is checked in both directions.
    torque.ConstantTorque.IsRelativeTorque.Set(true);
    EXPECT_FALSE(torque.ConstantTorque.IsTorque());
    torque.ConstantTorque.IsTorque.Set(true);
    EXPECT_FALSE(torque.ConstantTorque.IsRelativeTorque());
}

TEST_F(ConstantForceTest, ARelativeTorqueInAnAssemblyTurnsItAboutItsPartsAxes) {
    QVPart& bottom = AddFloatingPart();
    QVPart& top = AddFloatingPart({0, 1, 0});
    top.Transform.SetRotation(Quaternion::Euler(90, 0, 0));
    test::Weld(bottom, top);
    ASSERT_NE(top.SplitParent(), nullptr);
    top.SplitParent()->Rigidbody()->SetUseGravity(false);
    const Vector3 axis = top.GetGameObject()->TransformDirection(Vector3::Up());
    ASSERT_LT(std::abs(axis.y), 0.01f) << "the part's up must not be the assembly's";

    auto& torque = Spawn<QVConstantTorque>(top);
    torque.ConstantTorque.IsRelativeTorque.Set(true);
    torque.ConstantTorque.RelativeTorque.Set({0, 50, 0});
    Run(0.5f);
    const Vector3 spin = top.PhysicsProperty.GetAngularVelocity();
    EXPECT_GT(Vector3::Dot(spin, axis), 0.1f);
    // The right side is the share of the spin that lies along the axis. What remains across it may
    // be 5 percent of the whole: a spin of 2 may stray by 0.1.
    EXPECT_THAT(spin, IsWithin(0.05f * spin.Magnitude(), axis * Vector3::Dot(spin, axis)));
}

TEST_F(ConstantForceTest, OlderRecordsKeepOneFlagOfEachPairAndDropTheLimits) {
    auto& force = MakeEntity<QVConstantForce>(SERVER_OWNER);
    legacy::ConstantForceComponent both;
    both.IsRelativeForce = true;
    ASSERT_TRUE(force.IComponentToQVComponent(both));
    EXPECT_FALSE(force.ConstantForce.IsForce());
    EXPECT_TRUE(force.ConstantForce.IsRelativeForce());

    auto& torque = MakeEntity<QVConstantTorque>(SERVER_OWNER);
    torque.ConstantTorque.Torque.Set({1, 2, 3});
    legacy::ConstantTorqueComponent limited;
    limited.LimitEnabled = true;
    limited.UpperAngle = 45;
    limited.Torque = {1, 2, 3};
    ASSERT_TRUE(torque.IComponentToQVComponent(limited));
    const QVConstantTorque& loaded = Reloaded(torque);
    EXPECT_TRUE(loaded.ConstantTorque.IsTorque());
    EXPECT_EQ(loaded.ConstantTorque.Torque(), (Vector3{1, 2, 3}));
}

}  // namespace
}  // namespace qv
