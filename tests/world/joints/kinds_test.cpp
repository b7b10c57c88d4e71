/*
 * Checks each kind of joint from two sides: the values its component stores and the engine joint
 * it builds from them. Most tests place an anchored part and a free one, connect them with the
 * settings applied before the joint wakes, and compare the engine's limits, anchors or lengths
 * with numbers worked out from the positions. Others run fixed steps and measure where the parts
 * end up. The rest cover creation from templates, the keys that are written, copies, and a connect
 * point's link to its joint.
 */
#include <gmock/gmock.h>

#include <set>

#include "core/object_model/entity_cloning.h"
#include "core/object_model/guid_helper.h"
#include "core/scene_format/scene_file_hooks.h"
#include "engine/physics/joints.h"
#include "joints_test.h"
#include "resources/store/local_resources.h"
#include "world/joints/connect_point.h"
#include "world/joints/joint_helper.h"
#include "world/joints/kinds/character_joint.h"
#include "world/joints/kinds/fixed_joint.h"
#include "world/joints/kinds/hinge_joint.h"
#include "world/joints/kinds/rod_joint.h"
#include "world/joints/kinds/rope_joint.h"
#include "world/joints/kinds/slider_joint.h"

namespace qv {
namespace {

using test::IsWithin;
using JointKindsTest = test::JointsTest;

TEST_F(JointKindsTest, EachKindIsMadeFromItsTemplateAndAWeldSoMadeWelds) {
    // CreateJoint makes joints from templates, so the loader must be in place before the first
    // call; the hook is emptied again at the end because it outlives this fixture.
    SceneFileHooks::Get().loadTemplateBundle = ABReadManager::LoadTemplateBundle;
    for (const int32_t kind : {QVCharacterJointIndex, QVFixedJointIndex, QVHingeJointIndex, QVRodJointIndex,
                               QVRopeJointIndex, QVSliderJointIndex, QVSpringJointIndex}) {
        const QVJoint* joint = JointHelper::CreateJoint(kind, SERVER_OWNER);
        ASSERT_NE(joint, nullptr) << kind;
        EXPECT_EQ(joint->Class().Index(), kind);
    }
    // The index of a class that is no joint gives null.
    EXPECT_EQ(JointHelper::CreateJoint(QVPartIndex, SERVER_OWNER), nullptr);

    QVPart& a = AddPart({0, 5, 0});
    QVPart& b = AddPart({1, 5, 0});
    auto* weld = dynamic_cast<QVSplitJoint*>(JointHelper::CreateJoint(QVSplitJointIndex, SERVER_OWNER));
    ASSERT_NE(weld, nullptr);
    // The weld is parented before it has a home or a target, the reverse of WeldParts, so the
    // assembly checked below has to come from values set afterwards.
    weld->SetParent(&a);
    weld->joint.SplitTreeGuid.Set(GuidHelper::CreateGuid());
    weld->joint.ConnectedTarget.Set(b.GetGuid());
    FixedStep();
    ASSERT_NE(AssemblyOf(a), nullptr);
    EXPECT_EQ(AssemblyOf(b), AssemblyOf(a));
    SceneFileHooks::Get().loadTemplateBundle = {};
}

// What each kind writes to files and peers, and what it only reads from older files and drops: the break force and
// torque always, and the anchors of a weld or a fixed joint, which hold none.
TEST_F(JointKindsTest, EachKindWritesItsOwnKeysAndDropsTheBreakLimits) {
    struct Case {
        const ComponentSchema& schema;
        std::set<int> written;
        std::set<int> dropped;
    };
    const Case cases[] = {
        {SchemaOf<QVSplitJointComponent>(), {0, 5, 6, 7, 8}, {1, 2, 3, 4}},
        {SchemaOf<QVFixedJointComponent>(), {0, 5, 6}, {1, 2, 3, 4}},
        {SchemaOf<QVSliderJointComponent>(), {0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {3, 4}},
        {SchemaOf<QVCharacterJointComponent>(), {0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {3, 4}},
        {SchemaOf<QVRopeJointComponent>(), {0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17}, {3, 4}},
    };
    for (const Case& c : cases) {
        std::set<int> written;
        std::set<int> dropped;
        // Sets make the comparison independent of the order of the schema's rows. A row may lack a
        // key, hence the test of row.key before a read-only row is counted.
        for (const PropertyInfo& row : c.schema.properties) {
            if (row.IsWritten()) written.insert(*row.key);
            if (row.key && row.storage == Storage::ReadOnly) dropped.insert(*row.key);
        }
        EXPECT_EQ(written, c.written) << c.schema.name;
        EXPECT_EQ(dropped, c.dropped) << c.schema.name;
    }
}

// The default limits are -5 and 5, so a lower limit of 8 lies above the default upper one. A copy
// that took over the lower limit first and held it against the default upper limit would lose the
// 8.
TEST_F(JointKindsTest, SliderLimitsAboveTheDefaultsSurviveEveryCopy) {
    QVPart& base = AddPart({0, 5, 0}, true);
    QVPart& carriage = AddPart({2, 5, 0});
    auto& slider = Connect<QVSliderJoint>(base, carriage, [](QVSliderJointComponent& joint) {
        joint.DLowerLimit.Set(8);
        joint.DUpperLimit.Set(10);
    });
    ASSERT_FLOAT_EQ(slider.joint.DLowerLimit(), 8);

    // The copies take different paths: through Reloaded, through Replicated and through a direct
    // clone under the same base.
    const QVSliderJoint* copies[] = {&Reloaded(slider), &Replicated(slider),
                                     CoreFunction::Clone(slider, &base, false)->As<QVSliderJoint>()};
    for (const QVSliderJoint* copy : copies) {
        ASSERT_NE(copy, nullptr);
        EXPECT_FLOAT_EQ(copy->joint.DLowerLimit(), 8);
        EXPECT_FLOAT_EQ(copy->joint.DUpperLimit(), 10);
    }
}

// The anchors are 2 apart, so the default limits of -5 and 5 reach the engine as -5 - 2 = -7 and 5
// - 2 = 3: the engine counts travel from where the parts stand when joined.
TEST_F(JointKindsTest, ASliderTravelsItsLimitsLessTheDistanceBetweenItsAnchors) {
    QVPart& base = AddPart({0, 5, 0}, true);
    QVPart& carriage = AddPart({2, 5, 0});
    auto& slider = Connect<QVSliderJoint>(base, carriage);
    const auto* engine = dynamic_cast<const physics::SliderJoint*>(slider.joint.ConnectedEngineJoint());
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(engine->GetLimits().has_value());
    EXPECT_FLOAT_EQ(engine->GetLimits()->min, -7);
    EXPECT_FLOAT_EQ(engine->GetLimits()->max, 3);
    EXPECT_FLOAT_EQ(slider.joint.CurrentDistance(), 2);

    // An upper limit below the lower one pulls the lower one down with it. Both are then -6, which
    // is -8 for the engine, and its maximum is kept 0.01 above the minimum so that the range does
    // not close. The engine joint fetched earlier shows the change, so it is updated in place.
    slider.joint.DUpperLimit.Set(-6);
    EXPECT_FLOAT_EQ(slider.joint.DLowerLimit(), -6);
    EXPECT_FLOAT_EQ(engine->GetLimits()->min, -8);
    EXPECT_FLOAT_EQ(engine->GetLimits()->max, -8 + 0.01f);
}

TEST_F(JointKindsTest, OnlyACharacterJointFromTheServerShiftsItsLimitsByTheRecordedTurn) {
    RunAs(ApplicationType::Client);
    for (const bool fromServer : {false, true}) {
        QVPart& body = AddPart({0, 5, 0}, true, CLIENT_OWNER);
        QVPart& limb = AddPart({0, 4, 0}, false, CLIENT_OWNER);
        limb.Transform.SetRotation(Quaternion::Euler(0, 90, 0));
        auto& joint = Connect<QVCharacterJoint>(body, limb, [&](QVCharacterJointComponent& character) {
            // The flag and the recorded pose are set before the joint wakes, since the limits are
            // worked out when the engine joint is made.
            character.Entity().IsCreateByServer = fromServer;
            character.PositionDirection.Set({0, -1, 0});
            character.RotationEuler.Set({0, 0, 0});
        });
        const auto* engine = dynamic_cast<const physics::BallJoint*>(joint.joint.ConnectedEngineJoint());
        ASSERT_NE(engine, nullptr);
        ASSERT_TRUE(engine->GetLimits().has_value());
        // The limb is turned by 90 degrees while the recorded turn is 0, so the shift is 90 for a
        // joint from the server. The default limits are 60 for the twist and 40 for the second
        // swing; the absolute value accepts a shift either way, so a twist limit of 150 or of -30
        // would pass.
        const float shift = fromServer ? 90 : 0;
        EXPECT_NEAR(std::abs(engine->GetLimits()->maxTwist - 60), shift, 0.01f) << fromServer;
        EXPECT_NEAR(std::abs(engine->GetLimits()->swing2 - 40), shift, 0.01f) << fromServer;
    }
}

// The authority switch sets the limits as stored, without the shift a client made, or frees the target.
TEST_F(JointKindsTest, ACharacterJointsAuthorityHoldsItsStoredLimitsOrFreesTheTarget) {
    RunAs(ApplicationType::Client);
    QVPart& body = AddPart({0, 5, 0}, true, CLIENT_OWNER);
    QVPart& limb = AddPart({0, 4, 0}, false, CLIENT_OWNER);
    limb.Transform.SetRotation(Quaternion::Euler(0, 90, 0));
    auto& joint = Connect<QVCharacterJoint>(body, limb, [&](QVCharacterJointComponent& character) {
        character.Entity().IsCreateByServer = true;
        character.PositionDirection.Set({0, -1, 0});
        character.AngleLimit.Set(50);
        character.Swing2Limit.Set(30);
    });
    const auto* engine = dynamic_cast<const physics::BallJoint*>(joint.joint.ConnectedEngineJoint());
    ASSERT_NE(engine, nullptr);
    // With a shift near 90 the twist limit lies far from the stored 50. Without this check the
    // first case below could pass on limits that had been right from the start.
    ASSERT_GT(std::abs(engine->GetLimits()->maxTwist - 50), 80) << "the client shifts its limits";

    using Limits = physics::BallJoint::ConeLimits;
    struct Case {
        bool hasAuthority;
        Limits limits;
    };
    // With authority the twist runs from -50 to 50 and the second swing to 30, as stored; without
    // it, limits of 180 leave the target free to turn. Both cases act on the same engine joint,
    // one after the other.
    for (const Case c : {Case{true, {-50, 50, 50, 30}}, Case{false, {-180, 180, 180, 180}}}) {
        joint.joint.AuthorityChange(c.hasAuthority);
        ASSERT_TRUE(engine->GetLimits().has_value());
        EXPECT_EQ(*engine->GetLimits(), c.limits) << c.hasAuthority;
    }
}

TEST_F(JointKindsTest, AConnectPointForgetsItsJointOnceThatGoes) {
    QVPart& a = AddPart({0, 5, 0});
    QVPart& b = AddPart({1, 5, 0});
    auto& point = MakeEntity<QVConnectPoint>(SERVER_OWNER);
    point.SetParent(&a);
    EXPECT_EQ(point.ConnectPoint.GetConnectJoint(), nullptr);

    auto& fixed = Connect<QVFixedJoint>(a, b);
    point.ConnectPoint.SetConnnectJoint(&fixed.joint);
    EXPECT_EQ(point.ConnectPoint.GetConnectJoint(), &fixed.joint);
    // No step and no end of frame comes between the destruction and the check, so the point must
    // stop returning the joint at once.
    fixed.Destroy();
    EXPECT_EQ(point.ConnectPoint.GetConnectJoint(), nullptr);
}

TEST_F(JointKindsTest, ARodOnATurnedBodyKeepsItsLengthWhenAPartIsScaled) {
    QVPart& top = AddPart({0, 10, 0}, true);
    QVPart& bob = AddPart({3, 10, 0});
    // The quarter turn puts the bob's offset to the top, 3 along the world's x, on a different
    // local axis. An anchor computed without regard to the rotation would miss the top.
    bob.Transform.SetRotation(Quaternion::Euler(0, 90, 0));
    auto& rod = Connect<QVRodJoint>(bob, top);
    ASSERT_FLOAT_EQ(rod.joint.Length(), 3);
    const physics::Joint* engine = rod.joint.ConnectedEngineJoint();
    ASSERT_NE(engine, nullptr);
    // Both ends are worked out in world space anew at each call, because scaling the bob changes
    // what its local anchor stands for.
    const auto ends = [&] {
        return std::pair{engine->OwnBody()->GetNode().TransformPoint(engine->Anchor()),
                         engine->ConnectedBody()->GetNode().TransformPoint(engine->ConnectedAnchor())};
    };
    const auto [own, connected] = ends();
    EXPECT_THAT(own, IsWithin(0.001f, connected));

    // An anchor left as it was would scale with the bob and end up 6 away instead of 3, so it has
    // to be recomputed when the size changes.
    bob.Transform.SetSize({2, 2, 2});
    const auto [ownAfter, connectedAfter] = ends();
    EXPECT_THAT(ownAfter, IsWithin(0.001f, connectedAfter));
    // The bob swings about the top, a rod's length away.
    EXPECT_THAT(ownAfter, IsWithin(0.001f, top.GetGameObject()->Position()));
    EXPECT_NEAR(Vector3::Distance(ownAfter, bob.GetGameObject()->Position()), 3, 0.001f);
}

// Between two free parts the rod's end stays fixed to the target: a moved parent anchor is tied to it where it is,
// while a moved target anchor carries the rod's end along the new direction.
TEST_F(JointKindsTest, AMovedAnchorOfAFreeRodKeepsTheEndOnTheOtherSide) {
    QVPart& a = AddPart({0, 5, 0});
    QVPart& b = AddPart({3, 5, 0});
    auto& rod = Connect<QVRodJoint>(a, b);
    const physics::Joint* engine = rod.joint.ConnectedEngineJoint();
    ASSERT_NE(engine, nullptr);
    // Here the end is a point on the target's body that starts at the parent's place, 3 away from
    // the target; the ball is the parent's own anchor. The two coincide at first and part once an
    // anchor moves.
    const auto rodEnd = [&] { return engine->ConnectedBody()->GetNode().TransformPoint(engine->ConnectedAnchor()); };
    const auto ball = [&] { return engine->OwnBody()->GetNode().TransformPoint(engine->Anchor()); };
    const Vector3 end = rodEnd();
    ASSERT_THAT(end, IsWithin(0.001f, a.GetGameObject()->Position()));

    rod.joint.Anchor.Set({0, 0.5f, 0});
    EXPECT_THAT(rodEnd(), IsWithin(0.001f, end));
    EXPECT_THAT(ball(), IsWithin(0.001f, a.GetGameObject()->TransformPoint({0, 0.5f, 0})));
    EXPECT_THAT(rod.joint.JointAnchor(), IsWithin(0.001f, engine->Anchor()));
    // The current distance runs from the ball to the target's anchor, about 3.04 after the ball
    // has risen by 0.5, although the rod's end has not moved.
    EXPECT_NEAR(rod.joint.CurrentDistance(), Vector3::Distance(ball(), b.GetGameObject()->Position()), 0.001f);

    // The target point is now (3, 5.5, 0) and the ball is at (0, 5.5, 0). The end is laid out from
    // the target towards the ball over the rod's length of 3, which takes it to (0, 5.5, 0).
    rod.joint.ConnectedAnchor.Set({0, 0.5f, 0});
    const Vector3 target = b.GetGameObject()->TransformPoint({0, 0.5f, 0});
    EXPECT_NEAR(Vector3::Distance(rodEnd(), target), 3, 0.001f);
    EXPECT_THAT((rodEnd() - target).Normalized(), IsWithin(0.001f, (ball() - target).Normalized()));
}

// The first engine joint records the rope's length, taking the anchors' distance for a rope without one; a rope that
// has a start length keeps its own length. The give is a tenth of the restitution, from 0 to 1.
TEST_F(JointKindsTest, ARopeTakesItsLengthAndGiveFromWhatItHolds) {
    struct Case {
        float length;
        float startLength;
        float restitution;
        float maxDistance;
        float storedStart;
        float tolerance;
    };
    // The parts are 2 apart. The first rope keeps its length of 1 although that is shorter, and
    // the second has none and takes the 2. The third keeps both its length of 4 and its start
    // length of 2.5, and its restitution of 3 counts as 1, giving 0.1. The last has a restitution
    // of -1, which counts as 0.
    for (const Case c : {Case{1, 0, 0, 1, 1, 0}, Case{0, 0, 0.5f, 2, 2, 0.05f}, Case{4, 2.5f, 3, 4, 2.5f, 0.1f},
                         Case{4, 0, -1, 4, 4, 0}}) {
        QVPart& hook = AddPart({0, 10, 0}, true);
        QVPart& weight = AddPart({0, 8, 0});
        auto& rope = Connect<QVRopeJoint>(hook, weight, [&](QVRopeJointComponent& joint) {
            joint.Length.Set(c.length);
            joint.StartLength.Set(c.startLength);
            joint.Restitution.Set(c.restitution);
        });
        const auto* engine = dynamic_cast<const physics::SpringJoint*>(rope.joint.ConnectedEngineJoint());
        ASSERT_NE(engine, nullptr) << c.length;
        EXPECT_FLOAT_EQ(engine->GetSettings().maxDistance, c.maxDistance) << c.length;
        EXPECT_FLOAT_EQ(rope.joint.Length(), c.maxDistance) << c.length;
        EXPECT_FLOAT_EQ(rope.joint.StartLength(), c.storedStart) << c.length;
        EXPECT_FLOAT_EQ(engine->GetSettings().tolerance, c.tolerance) << c.restitution;
        EXPECT_FLOAT_EQ(rope.joint.CurrentDistance(), 2) << c.length;
    }
}

TEST_F(JointKindsTest, ARopeIsSlackUntilItsLengthAndThenHolds) {
    QVPart& hook = AddPart({0, 10, 0}, true);
    QVPart& weight = AddPart({0, 8, 0});
    Connect<QVRopeJoint>(hook, weight, [](QVRopeJointComponent& rope) { rope.Length.Set(4); });
    // The weight hangs 2 below the hook on a rope of 4, so it must fall at first. The longer run
    // then lets it come to rest at the rope's full length, near a height of 6.
    Simulate(0.2f);
    EXPECT_LT(weight.GetGameObject()->Position().y, 7.9f);
    Simulate(3);
    EXPECT_NEAR(Vector3::Distance(weight.GetGameObject()->Position(), hook.GetGameObject()->Position()), 4, 0.1f);
}

TEST_F(JointKindsTest, ARodKeepsItsLengthWhileItSwings) {
    QVPart& top = AddPart({0, 10, 0}, true);
    QVPart& bob = AddPart({3, 10, 0});
    Connect<QVRodJoint>(bob, top);
    float lowest = 10;
    float worst = 0;
    for (int step = 0; step < 150; ++step) {
        FixedStep();
        const Vector3 place = bob.GetGameObject()->Position();
        // The largest error over all steps is kept, since a look at the last step alone would miss
        // a stretch in mid-swing. The lowest height proves that the bob moved at all: a rod of 3
        // lets it sink from 10 to 7 at most.
        lowest = std::min(lowest, place.y);
        worst = std::max(worst, std::abs(Vector3::Distance(place, top.GetGameObject()->Position()) - 3));
    }
    EXPECT_LT(lowest, 7.5f);
    EXPECT_LT(worst, 0.03f);
}

TEST_F(JointKindsTest, AMotorHingeStopsAtEachOfItsLimits) {
    struct Case {
        float velocity;
        float stop;
    };
    // The sign of the motor's velocity picks the limit that is reached: 90 drives the hinge to its
    // maximum of 45, -90 to its minimum of -30.
    for (const Case c : {Case{90, 45}, Case{-90, -30}}) {
        QVPart& base = AddPart({0, 5, 0}, true);
        QVPart& paddle = AddPart({2, 5, 0});
        paddle.Transform.SetSize({1, 0.2f, 3});
        auto& hinge = Connect<QVHingeJoint>(base, paddle, [&](QVHingeJointComponent& joint) {
            joint.UseMotor.Set(true);
            joint.TargetVelocity.Set(c.velocity);
            joint.Force.Set(500);
            joint.UseLimits.Set(true);
            joint.Min.Set(-30);
            joint.Max.Set(45);
        });
        // The paddle's turn about the hinge's axis, the line from the base to it.
        const auto turn = [&] {
            const Quaternion rotation = paddle.GetGameObject()->Rotation();
            // A turn by t about x has sin(t/2) as its x and cos(t/2) as its w, so twice the
            // arctangent gives t back: a stop at 45 degrees comes from a half angle of 22.5.
            return 2 * std::atan2(rotation.x, rotation.w) * 180 / std::numbers::pi_v<float>;
        };
        // At 90 degrees a second, two seconds are ample to reach either stop. An unchanged angle a
        // second later shows that the hinge is held there and not just passing through.
        Simulate(2);
        const float first = turn();
        Simulate(1);
        EXPECT_NEAR(turn(), first, 0.5f) << c.velocity;
        // The part's turn is compared by size alone; the engine's own angle below is the one
        // checked with its sign.
        EXPECT_NEAR(std::abs(first), std::abs(c.stop), 2) << c.velocity;
        const auto* engine = dynamic_cast<const physics::HingeJoint*>(hinge.joint.ConnectedEngineJoint());
        ASSERT_NE(engine, nullptr);
        EXPECT_NEAR(engine->Angle(), c.stop, 2) << c.velocity;
        // The next case puts its parts in the same places, so these must be gone first.
        hinge.Destroy();
        base.Destroy();
        paddle.Destroy();
    }
}

}  // namespace
}  // namespace qv
