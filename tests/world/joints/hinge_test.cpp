/*
 * Checks that a hinge's properties and the engine joint built from them agree, from creation
 * through later writes. Most tests connect two parts, change a property and read the engine joint
 * back, while the stored property is read separately because the two may differ on purpose. That
 * happens on a client with a hinge from the server, where the served axis and the limits are kept
 * as sent but the engine may run on others.
 */
#include <gmock/gmock.h>

#include "core/object_model/component_index.h"
#include "engine/physics/joints.h"
#include "joints_test.h"
#include "world/joints/kinds/hinge_joint.h"

namespace qv {
namespace {

using test::IsWithin;
using HingeTest = test::JointsTest;

// Throws when there is no engine joint or it is of another kind, so a test stops with a message
// instead of following a null pointer. The tests ask again after each write rather than keep the
// reference.
const physics::HingeJoint& EngineHinge(const QVHingeJoint& hinge) {
    const auto* engine = dynamic_cast<const physics::HingeJoint*>(hinge.joint.ConnectedEngineJoint());
    if (!engine) throw std::logic_error("the hinge has no engine joint");
    return *engine;
}

// Each property has one bit in the tag, at the position of its key. With keys 15 and 16 marked and
// nothing else, the tag is 32768 + 65536 = 98304.
bool Marked(const QVHingeJointComponent& hinge, int key) {
    return (hinge.Tag() >> key) & 1;
}

TEST_F(HingeTest, TheAxisRunsFromTheParentsAnchorToTheTargetsAndFollowsAMovedAnchor) {
    QVPart& base = AddPart({0, 0, 0}, true);
    QVPart& door = AddPart({0, 0, 2});
    auto& hinge = Connect<QVHingeJoint>(base, door);
    // Not normalised: the difference of the two points, in the parent's space.
    EXPECT_THAT(EngineHinge(hinge).Axis(), IsWithin(1e-5f, Vector3{0, 0, 2}));
    EXPECT_THAT(hinge.joint.JointAxis(), IsWithin(1e-5f, Vector3{0, 0, 2}));

    hinge.joint.ConnectedAnchor.Set({0.5f, 0, 0});
    EXPECT_THAT(EngineHinge(hinge).Axis(), IsWithin(1e-5f, Vector3{0.5f, 0, 2}));
    EXPECT_THAT(hinge.joint.JointAxis(), IsWithin(1e-5f, Vector3{0.5f, 0, 2}));
    // Raising the parent's anchor by 1 lowers the axis by as much: from (0, 1, 0) to the target's
    // anchor at (0.5, 0, 2) it is (0.5, -1, 2).
    hinge.joint.Anchor.Set({0, 1, 0});
    EXPECT_THAT(EngineHinge(hinge).Anchor(), IsWithin(1e-5f, Vector3{0, 1, 0}));
    EXPECT_THAT(EngineHinge(hinge).Axis(), IsWithin(1e-5f, Vector3{0.5f, -1, 2}));
}

// The client takes the server's axis when it makes the hinge and whenever a new one comes, and works out its own when
// an anchor moves in between.
TEST_F(HingeTest, AClientHingeFromTheServerTakesEachAxisThatTheServerSends) {
    RunAs(ApplicationType::Client);
    QVPart& base = AddPart({0, 0, 0}, true, CLIENT_OWNER);
    QVPart& door = AddPart({0, 0, 2}, false, CLIENT_OWNER);
    const Vector3 served{1, 0, 0};
    auto& hinge = Connect<QVHingeJoint>(base, door, [&](QVHingeJointComponent& joint) {
        joint.Entity().IsCreateByServer = true;
        joint.JointAxis.Set(served);
    });
    EXPECT_THAT(EngineHinge(hinge).Axis(), IsWithin(1e-5f, served));
    hinge.joint.ConnectedAnchor.Set({0.5f, 0, 0});
    EXPECT_THAT(EngineHinge(hinge).Axis(), IsWithin(1e-5f, Vector3{0.5f, 0, 2}));
    // The property still holds the served axis while the engine already turns about the one worked
    // out here, so the property alone does not tell which axis is in force.
    EXPECT_THAT(hinge.joint.JointAxis(), IsWithin(1e-5f, served));
    hinge.joint.JointAxis.Set({0, 1, 0});
    EXPECT_THAT(EngineHinge(hinge).Axis(), IsWithin(1e-5f, Vector3{0, 1, 0}));
}

TEST_F(HingeTest, EachBoundGivesWayToTheOtherAndMarksWhatItChanged) {
    QVPart& base = AddPart({0, 5, 0}, true);
    QVPart& door = AddPart({2, 5, 0});
    auto& hinge = Connect<QVHingeJoint>(base, door, [](QVHingeJointComponent& joint) {
        joint.UseLimits.Set(true);
        joint.Max.Set(30);
    });
    // Marks left from the set-up are wiped, so those found below come from the single write to the
    // upper bound.
    hinge.joint.ClearPropertyTag();
    // The lower bound is still 0, above the new upper one, so it is pulled down to -10 and marked
    // under key 15 beside the written key 16.
    hinge.joint.Max.Set(-10);
    EXPECT_FLOAT_EQ(hinge.joint.Min(), -10);
    EXPECT_FLOAT_EQ(hinge.joint.Max(), -10);
    EXPECT_TRUE(Marked(hinge.joint, 15));
    EXPECT_TRUE(Marked(hinge.joint, 16));
    ASSERT_TRUE(EngineHinge(hinge).GetLimits().has_value());
    EXPECT_FLOAT_EQ(EngineHinge(hinge).GetLimits()->min, -10);

    hinge.joint.Max.Set(30);
    // The other way round the written value itself is cut: 40 is above the upper bound of 30, so
    // 30 is stored.
    hinge.joint.Min.Set(40);
    EXPECT_FLOAT_EQ(hinge.joint.Min(), 30);

    // While it is read, a lower bound above the upper stays until the hinge is made, which lowers it unmarked.
    auto& loading = MakeEntity<QVHingeJoint>(SERVER_OWNER);
    loading.joint.Max.Set(30);
    loading.joint.Min.Set(40);
    EXPECT_FLOAT_EQ(loading.joint.Min(), 40);
    loading.joint.ConnectedTarget.Set(door.GetGuid());
    // Cleared after the last write but before the hinge is made, so that a mark under key 15 could
    // only come from the making.
    loading.joint.ClearPropertyTag();
    loading.EnterWorld();
    loading.SetParent(&base);
    EXPECT_FLOAT_EQ(loading.joint.Min(), 30);
    EXPECT_FALSE(Marked(loading.joint, 15));
}

TEST_F(HingeTest, ScriptWritesAreClampedAndBouncinessIsReadOnly) {
    QVPart& base = AddPart({0, 5, 0}, true);
    QVPart& door = AddPart({2, 5, 0});
    auto& hinge = Connect<QVHingeJoint>(base, door);
    struct Case {
        int32_t index;
        float written;
        float stored;
    };
    // Keys 9 and 15 are held to at least -180, and key 9 also to at most 180. Keys 7, 12, 18 and
    // 19 stop at 0, and key 11 takes -500 as it is. Key 17 is the read-only one: 0.5 is written
    // and 0 is still read.
    for (const Case c : {Case{9, 270, 180}, Case{9, -200, -180}, Case{7, -5, 0}, Case{11, -500, -500}, Case{12, -1, 0},
                         Case{15, -400, -180}, Case{18, -3, 0}, Case{19, -2, 0}, Case{17, 0.5f, 0}}) {
        hinge.SetValueForLua(HingeJointComponentIndex, c.index, c.written);
        EXPECT_EQ(hinge.GetValueForLua(HingeJointComponentIndex, c.index), PropertyValue(c.stored)) << c.index;
    }
    // A key that the component cannot read gives an empty value rather than an error.
    EXPECT_EQ(hinge.GetValueForLua(HingeJointComponentIndex, 103), PropertyValue());
}

TEST_F(HingeTest, ASettingReachesABuiltHingeAtOnceAndIsOnlyStoredWithoutOne) {
    QVPart& base = AddPart({0, 5, 0}, true);
    QVPart& door = AddPart({2, 5, 0});
    auto& hinge = Connect<QVHingeJoint>(base, door, [](QVHingeJointComponent& joint) {
        joint.UseSpring.Set(true);
        joint.Spring.Set(50);
        joint.TargetPosition.Set(20);
    });
    hinge.joint.Damper.Set(3);
    // The damper was written after the hinge was built, yet it stands with the 50 and 20 given at
    // creation, so one changed setting must not lose the others.
    EXPECT_EQ(EngineHinge(hinge).GetSpring(), (physics::HingeJoint::Spring{50, 3, 20}));
    hinge.joint.UseSpring.Set(false);
    EXPECT_FALSE(EngineHinge(hinge).GetSpring().has_value());

    // Written while limits are off, the value has nowhere to show in the engine. It must be kept
    // and turn up once limits are switched on.
    hinge.joint.BounceMinVelocity.Set(1.5f);
    hinge.joint.UseLimits.Set(true);
    ASSERT_TRUE(EngineHinge(hinge).GetLimits().has_value());
    EXPECT_FLOAT_EQ(EngineHinge(hinge).GetLimits()->bounceMinVelocity, 1.5f);

    // This hinge never enters the world. The write is still stored and marked under key 8, so
    // nothing is lost for a later build.
    auto& idle = MakeEntity<QVHingeJoint>(SERVER_OWNER);
    idle.joint.ClearPropertyTag();
    idle.joint.Damper.Set(4);
    EXPECT_FLOAT_EQ(idle.joint.Damper(), 4);
    EXPECT_TRUE(Marked(idle.joint, 8));
    EXPECT_EQ(idle.joint.ConnectedEngineJoint(), nullptr);
}

TEST_F(HingeTest, ASpringHingeTurnsItsTargetTowardTheTargetAngle) {
    QVPart& base = AddPart({0, 5, 0}, true);
    QVPart& paddle = AddPart({2, 5, 0});
    paddle.Transform.SetSize({1, 0.2f, 3});
    auto& hinge = Connect<QVHingeJoint>(base, paddle, [](QVHingeJointComponent& joint) {
        joint.UseSpring.Set(true);
        joint.Spring.Set(400);
        joint.Damper.Set(20);
        joint.TargetPosition.Set(40);
    });
    Simulate(6);
    // Near enough: the paddle falls asleep once it turns slowly.
    EXPECT_NEAR(std::abs(EngineHinge(hinge).Angle()), 40, 6);
}

TEST_F(HingeTest, AHingeOnAWeldedPartHangsOnTheAssemblysBodyAtTheAnchorInItsSpace) {
    QVPart& a = AddPart({0, 5, 0}, true);
    QVPart& b = AddPart({2, 5, 0}, true);
    // Held still, so that it stays where it is while the assembly is built.
    QVPart& door = AddPart({4, 5, 0}, true);
    Weld(a, b);
    FixedStep();
    const QVSplitParent* assembly = AssemblyOf(b);
    ASSERT_NE(assembly, nullptr);
    // The assembly's origin lies midway between the two welded parts, at x = 1, so b sits 1 along
    // x in its space. The anchor numbers below rest on this.
    ASSERT_THAT(assembly->Transform.WorldPosition(), test::IsAt(1, 5, 0));
    auto& hinge = Connect<QVHingeJoint>(b, door, [](QVHingeJointComponent& joint) { joint.Anchor.Set({0, 0.5f, 0}); });
    ASSERT_NE(hinge.joint.ConnectedEngineJoint(), nullptr);
    ASSERT_NE(assembly->Rigidbody(), nullptr);
    EXPECT_EQ(hinge.joint.ConnectedEngineJoint()->OwnBody(), assembly->Rigidbody());
    // The anchor 0.5 above b is (2, 5.5, 0) in the world and (1, 0.5, 0) from the assembly's
    // origin. From there to the door at (4, 5, 0) the axis is (2, -0.5, 0).
    EXPECT_THAT(EngineHinge(hinge).Anchor(), IsWithin(1e-5f, Vector3{1, 0.5f, 0}));
    EXPECT_THAT(EngineHinge(hinge).Axis(), IsWithin(1e-5f, Vector3{2, -0.5f, 0}));
}

// A client shifts the limits by how far the target has turned since the server made the hinge, in the sense that the
// direction between the bodies tells.
TEST_F(HingeTest, AClientHingeFromTheServerShiftsItsLimitsByTheTurnSinceThen) {
    RunAs(ApplicationType::Client);
    struct Case {
        bool fromServer;
        Vector3 direction;
        float min, max;
    };
    for (const Case c :
         {Case{false, {0, -1, 0}, 0, 90}, Case{true, {0, -1, 0}, 30, 120}, Case{true, {0, 1, 0}, -30, 60}}) {
        QVPart& base = AddPart({0, 5, 0}, true, CLIENT_OWNER);
        QVPart& door = AddPart({2, 5, 0}, true, CLIENT_OWNER);
        // The parts lie along x, so the hinge's axis is x too and this rotation is wholly a turn
        // about it.
        door.Transform.SetRotation(Quaternion::Euler(30, 0, 0));
        auto& hinge = Connect<QVHingeJoint>(base, door, [&](QVHingeJointComponent& joint) {
            joint.Entity().IsCreateByServer = c.fromServer;
            joint.PositionDirection.Set(c.direction);
            joint.UseLimits.Set(true);
            joint.Max.Set(90);
        });
        ASSERT_TRUE(EngineHinge(hinge).GetLimits().has_value());
        EXPECT_NEAR(EngineHinge(hinge).GetLimits()->min, c.min, 0.01f) << c.fromServer << c.direction.y;
        EXPECT_NEAR(EngineHinge(hinge).GetLimits()->max, c.max, 0.01f) << c.fromServer << c.direction.y;
        // The shift is for the engine alone. The property keeps the unshifted bound.
        EXPECT_FLOAT_EQ(hinge.joint.Min(), 0);
    }
}

}  // namespace
}  // namespace qv
