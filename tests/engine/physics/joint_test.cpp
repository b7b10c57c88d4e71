/*
 * Hangs, drives, breaks off and moves joints between small box bodies, then compares the settled
 * pose or speed with what mechanics gives by hand. Each test poses its bodies first, joins them
 * through `Join` or by adding the joint itself, and runs whole seconds through `Simulate`, so the
 * expected numbers come from masses, lengths and stiffnesses set in the test. Tests that loop over
 * rows call `Clear` at the head of each row, since bodies of an earlier row would otherwise stay
 * in the scene.
 */
#include "engine/physics/joints.h"
#include "engine/physics/physics_test.h"

namespace qv::physics {
namespace {

class JointTest : public PhysicsTest {
protected:
    // The anchor is turned into the node's local space at once, so the body has to be in its
    // place, with its scale, before it is joined. The axis is handed on as it is, without such a
    // conversion. A null `connected` ties the body to the world.
    template <class Kind>
    static Kind& Join(Body& body, Body* connected, Vector3 worldAnchor, Vector3 axis = Vector3::Forward()) {
        Kind& joint = body.GetNode().AddComponent<Kind>();
        joint.SetConnectedBody(connected);
        joint.SetAnchor(body.GetNode().InverseTransformPoint(worldAnchor));
        joint.SetAxis(axis);
        return joint;
    }

    /// A bar of 10 kg from the origin to x = 2, whose weight turns it about z with 98 N·m.
    static Body& AddBar() {
        Body& bar = AddBody({1, 0, 0}, {2, 0.2f, 0.2f});
        bar.SetMass(10);
        return bar;
    }
};

TEST_F(JointTest, APendulumKeepsItsPeriodOnAHingeARodAndARope) {
    constexpr float kLength = 2;
    const std::map<std::string, std::function<void(Body&)>> kinds = {
        {"hinge",
         [](Body& bob) {
             Join<HingeJoint>(bob, nullptr, {}, {0, 0, 2});
         }},
        {"rod", [](Body& bob) { Join<BallJoint>(bob, nullptr, {}, {}); }},
        {"rope", [](Body& bob) {
             auto& rope = bob.GetNode().AddComponent<SpringJoint>();
             rope.SetAutoConnectedAnchor(false);
             rope.SetConnectedAnchor({});
             // The spring is far too stiff to stretch visibly and acts from `maxDistance` on, so
             // the weight keeps it taut at 2 m and the bob swings as on a rod.
             rope.SetSettings({.spring = 1e12f, .maxDistance = kLength, .tolerance = 0});
         }}};
    for (const auto& [name, hang] : kinds) {
        Clear();
        Body& bob =
            AddBody<SphereCollider>(Quaternion::Euler(0, 0, 8) * Vector3(0, -kLength, 0), Vector3::One() * 0.1f);
        // The bob stands still for a moment at each end of its swing, where a sleep threshold
        // could stop it.
        bob.SetSleepThreshold(0);
        const Vector3 start = bob.Position();
        hang(bob);
        // The small-swing formula gives 2π·√(2 / 9.81) = 2.84 s. The swing of 8 degrees lengthens
        // that by about 0.1 %, which the tolerance absorbs.
        const float period = 2 * kPi * std::sqrt(kLength / kG);
        Simulate(3 * period);
        EXPECT_THAT(bob.Position(), IsNear(start, 0.02f)) << name;
        // A quarter period on, the bob passes its lowest point at about 0.62 m/s, or 13 mm a step,
        // so the 0.02 m allow for little more than one step of error in the period.
        Simulate(period / 4);
        EXPECT_THAT(bob.Position(), IsNear(Vector3(0, -kLength, 0), 0.02f)) << name;
    }
}

TEST_F(JointTest, AHingeHasLimitsASpringAndAMotor) {
    HingeJoint& hinge = Join<HingeJoint>(AddBar(), nullptr, {});
    hinge.SetLimits(Limits{-30, 45});
    Simulate(2);
    EXPECT_NEAR(hinge.Angle(), -30, 0.5f);

    // At -30 degrees the weight still turns the bar with 98 · cos 30° = 85 N·m, more than the 50
    // that this motor may use and far less than the 500 of the next.
    hinge.SetMotor(HingeJoint::Motor{20, 50});
    Simulate(1);
    EXPECT_NEAR(hinge.Angle(), -30, 0.5f) << "too weak to lift it";
    hinge.SetMotor(HingeJoint::Motor{20, 500});
    Simulate(1);
    EXPECT_NEAR(hinge.Velocity(), 20, 0.1f);
    // From -30 to 45 degrees takes 75 / 20 = 3.75 s, so the five seconds in all bring the bar to
    // its upper limit.
    Simulate(4);
    EXPECT_NEAR(hinge.Angle(), 45, 0.5f);

    hinge.SetMotor({});
    hinge.SetSpring(HingeJoint::Spring{1000, 200, 5});
    Simulate(3);
    // The spring gives way until it balances the weight: 98.1 N·m / 1000 = 0.098 rad, or 5.6
    // degrees below its target of 5, which leaves about -0.6.
    EXPECT_NEAR(hinge.Angle(), 5 - 10 * kG / 1000 * kRadToDeg, 0.3f);
}

TEST_F(JointTest, ASliderStopsAtItsLimitAndKeepsItsLine) {
    Body& rail = AddBody({});
    rail.SetKinematic(true);
    Body& carriage = AddBody({0, 0, 3});
    carriage.SetMass(100);
    // The axis has length 5, and the offset still counts in metres: 2.5 along (0.6, -0.8, 0) is
    // (1.5, -2, 0). The carriage keeps its z of 3, so its weight acts well off the line and would
    // twist a slack joint.
    SliderJoint& slider = Join<SliderJoint>(rail, &carriage, {}, {3, -4, 0});
    slider.SetLimits(Limits{-1, 2.5f});
    Simulate(3);
    EXPECT_NEAR(slider.Offset(), 2.5f, 0.01f);
    EXPECT_THAT(carriage.Position(), IsNear(Vector3(1.5f, -2, 3), 0.01f));
    EXPECT_LT(Quaternion::Angle(carriage.Rotation(), {}), 0.2f);
}

TEST_F(JointTest, ASpringStretchesByWeightOverStiffness) {
    for (const float spring : {20.0f, 1e5f}) {
        Clear();
        Body& weight = AddBody({});
        weight.SetMass(2);
        weight.SetSleepThreshold(0);
        Join<SpringJoint>(weight, nullptr, {}).SetSettings({spring, 10, 0, 1, 0.1f});
        Simulate(6);
        // The spring is slack up to 1 plus the tolerance of 0.1, and stretches from there. With 20
        // N/m the 2 kg add 0.981 m, with 1e5 only 0.0002 m.
        EXPECT_NEAR(weight.Position().y, -1.1f - 2 * kG / spring, 0.005f);
    }
}

TEST_F(JointTest, AChainHoldsTogetherUnderAHeavyEnd) {
    Body* last = nullptr;
    for (int i = 0; i < 8; ++i) {
        Body& link = AddBody({i + 0.5f, 0, 0}, {1, 0.2f, 0.2f});
        link.SetDrag(1);
        // Link i reaches from x = i to i + 1 and is held at its near end by the link before it.
        // The first has none before it and hangs from the world's origin.
        Join<BallJoint>(link, last, {static_cast<float>(i), 0, 0});
        last = &link;
    }
    last->SetMass(20);
    float longest = 0;
    // The distance is taken after every step, so a stretch that lasts just for a moment of the
    // fall counts as well. The last link's centre lies 7.5 m along the chain.
    Simulate(15, [&] { longest = std::max(longest, last->Position().Magnitude()); });
    EXPECT_LT(longest, 7.5f * 1.05f);
    EXPECT_THAT(last->Position(), IsNear(Vector3(0, -7.5f, 0), 0.1f));
}

TEST_F(JointTest, AConeLimitsEachSwingAndTheTwist) {
    SetGravity({});
    // The axis of a row carries the sign: the limits of -10 and 40 apply to the two ways of
    // twisting about x, 20 to the swing about y and 60 to the one about z.
    const std::pair<Vector3, float> rows[] = {{{1, 0, 0}, 40}, {{-1, 0, 0}, 10}, {{0, 1, 0}, 20}, {{0, 0, -1}, 60}};
    for (const auto& [axis, limit] : rows) {
        Clear();
        Body& bar = AddBar();
        Join<BallJoint>(bar, nullptr, {}, Vector3::Right()).SetLimits(BallJoint::ConeLimits{-10, 40, 20, 60});
        Simulate(2, [&, torque = axis * 50] { bar.AddTorque(torque); });
        EXPECT_LT(Quaternion::Angle(bar.Rotation(), Quaternion::AngleAxis(limit, axis)), 1) << limit;
    }
}

TEST_F(JointTest, AMuscleHoldsItsTargetUntilItGoesSlack) {
    Body& trunk = AddBody({});
    // The trunk is turned before the limb is joined to it, and the limb, which starts unturned,
    // must still end at `target` itself. The target thus counts from the pose at joining and not
    // from the trunk's axes.
    trunk.GetNode().SetEulerAngles({10, 50, 0});
    trunk.SetKinematic(true);
    Body& limb = AddBar();
    BallJoint& muscle = Join<BallJoint>(limb, &trunk, {});
    const Quaternion target = Quaternion::Euler(20, -40, 30);
    muscle.SetDrive({1e5f, 1e3f});
    muscle.SetTargetRotation(target);
    Simulate(1);
    EXPECT_LT(Quaternion::Angle(limb.Rotation(), target), 0.5f);
    // Without a spring nothing holds the bar up. The damper merely slows its swing until its
    // centre hangs 1 m below the anchor.
    muscle.SetDrive({.damper = 20});
    Simulate(8);
    EXPECT_THAT(limb.Position(), IsNear(Vector3::Down(), 0.05f));
}

TEST_F(JointTest, ADriveFollowsItsLawOnEachAxis) {
    Body& body = AddBody({});
    body.SetMass(2);
    DriveJoint& drive = body.GetNode().AddComponent<DriveJoint>();
    // The three axes show three laws. Along x the force is capped at 3 N, so 2 kg gain 1.5 m/s²
    // and reach 3 m/s in 2 s, far from the target of 100. Along y a spring sags by 2 · 9.81 / 200
    // = 0.098 m. Along z a damper alone soon brings the target speed.
    drive.SetLinearDrives({{{0, 1e4f, 3}, {200, 40, FLT_MAX}, {0, 50}}});
    drive.SetTargetPosition({0, 5, 0});
    drive.SetTargetVelocity({100, 0, -2});
    drive.SetAngularDrives({{{100, 10}, {100, 10}, {100, 10}}});
    drive.SetTargetRotation(Quaternion::Euler(30, 120, 0));
    Simulate(2);
    EXPECT_THAT(body.Velocity(), IsNear(Vector3(3.0f / 2 * 2, 0, -2), 0.01f));
    EXPECT_NEAR(body.Position().y, 5 - 2 * kG / 200, 0.002f);
    EXPECT_LT(Quaternion::Angle(body.Rotation(), Quaternion::Euler(30, 120, 0)), 0.2f);

    drive.SetAngularDrives({{{0, 10}, {0, 10}, {0, 10}}});
    drive.SetTargetAngularVelocity({0, 2, 0});
    Simulate(1);
    EXPECT_THAT(body.AngularVelocity(), IsNear(Vector3(0, 2, 0), 0.01f));
}

TEST_F(JointTest, ASeatCarriesAWeightlessRiderAndProjectsAStrayOne) {
    SetGravity({});
    Body& seat = AddBody({});
    Body& rider = AddBody({0, 0.8f, 0});
    rider.SetMass(50);
    FixedJoint& joint = Join<FixedJoint>(rider, &seat, {0, 0.8f, 0});
    joint.SetProjection(FixedJoint::Projection{0.05f, 10});
    // A rider with weight would take up momentum from the seat as it is pulled along, and the seat
    // would fall below 3 m/s.
    joint.SetWeightless(true);
    seat.SetVelocity({3, 0, 0});
    Simulate(0.5f);
    EXPECT_THAT(seat.Velocity(), IsNear(Vector3(3, 0, 0), 1e-4f));
    EXPECT_THAT(rider.Position(), IsNear(Vector3(1.5f, 0.8f, 0), 0.01f));

    joint.SetWeightless(false);
    // The impulse now moves both bodies: 51 N·s over 50 kg and the seat's 1 kg give 1 m/s.
    seat.AddForce({0, 51, 0}, ForceMode::Impulse);
    Simulate(0.5f);
    EXPECT_THAT(rider.Velocity(), IsNear(Vector3(3, 1, 0), 0.02f));

    seat.SetPosition({100, 0, 0});
    // A single step has to bring the rider the whole way after the seat.
    Simulate(kStep);
    EXPECT_NEAR(Vector3::Distance(rider.Position(), seat.Position()), 0.8f, 0.05f);
}

TEST_F(JointTest, JoinedBodiesCollideOnlyWhenAskedAndJointsGoWithEitherBody) {
    Body& base = AddBody({});
    base.SetKinematic(true);
    Body& box = AddBody({0, 1, 0});
    const Handle<SliderJoint> slider = Join<SliderJoint>(box, &base, {}, Vector3::Up());
    slider->SetLimits(Limits{-3, 3});
    slider->SetBodiesCollide(true);
    Simulate(1);
    // The limits would let the box fall further. It stays at 1 because two half heights of 0.5
    // hold it on the base.
    EXPECT_NEAR(box.Position().y, 1, 0.01f);
    slider->SetBodiesCollide(false);
    Simulate(2);
    EXPECT_NEAR(box.Position().y, -2, 0.01f);
    // The box must be asleep here, or the fall below would not show that losing the joint wakes
    // it.
    ASSERT_TRUE(box.IsSleeping());

    base.DestroyImmediate();
    EXPECT_FALSE(slider);
    Simulate(1);
    EXPECT_NEAR(box.Velocity().y, -kG, 0.01f);
    const Handle<FixedJoint> fixed = Join<FixedJoint>(box, nullptr, {});
    box.DestroyImmediate();
    EXPECT_FALSE(fixed);
}

TEST_F(JointTest, AKinematicBodyPlacedAnewWakesTheDynamicBodiesJoinedToIt) {
    // Each row joins a kinematic body to a sleeping one in its own way, and places the kinematic body.
    struct Row {
        std::string_view joined;
        std::function<void(Body& placed, Body& sleeper, Body& third)> join;
        bool wakes;
    };
    const Row rows[] = {
        {"to a dynamic body", [](Body& placed, Body& sleeper, Body&) { Join<BallJoint>(placed, &sleeper, {}); }, true},
        {"from a dynamic body", [](Body& placed, Body& sleeper, Body&) { Join<BallJoint>(sleeper, &placed, {}); },
         true},
        {"to a body made dynamic later",
         [](Body& placed, Body& sleeper, Body&) {
             sleeper.SetKinematic(true);
             Join<BallJoint>(placed, &sleeper, {});
             sleeper.SetKinematic(false);
         },
         true},
        {"to a body made kinematic later",
         [](Body& placed, Body& sleeper, Body& third) {
             Join<BallJoint>(placed, &sleeper, {});
             sleeper.SetKinematic(true);
             // This joint leaves the placed body with a dynamic neighbour, so the row shows that
             // the sleeper, now kinematic, is passed over while another body is still joined.
             Join<BallJoint>(third, &placed, {});
         },
         false},
        {"by a joint that was moved over from a kinematic body",
         [](Body& placed, Body& sleeper, Body& third) {
             third.SetKinematic(true);
             Join<BallJoint>(placed, &third, {}).SetConnectedBody(&sleeper);
         },
         true},
        {"by a joint that was moved away",
         [](Body& placed, Body& sleeper, Body& third) {
             third.SetKinematic(true);
             Join<BallJoint>(placed, &sleeper, {}).SetConnectedBody(&third);
         },
         false},
    };
    for (const Row& row : rows) {
        Clear();
        Body& placed = AddBody({0, 5, 0});
        placed.SetKinematic(true);
        Body& sleeper = AddBody({0, 5, 2});
        sleeper.SetUseGravity(false);
        Body& third = AddBody({0, 5, -2});
        third.SetUseGravity(false);
        row.join(placed, sleeper, third);
        Simulate(kStep);
        sleeper.Sleep();
        ASSERT_TRUE(sleeper.IsSleeping() || sleeper.IsKinematic()) << row.joined;
        placed.GetNode().SetPosition({0.5f, 5, 0});
        // No step runs after the placing, so the waking has to come from the sync of the
        // transforms itself.
        SyncTransforms();
        EXPECT_EQ(!sleeper.IsSleeping(), row.wakes) << row.joined;
    }
}

}  // namespace
}  // namespace qv::physics
