/*
 * Checks a spring joint from its properties down to the engine joint it makes. Values arrive by
 * script index, through the property setters or from a legacy record, and are read back from the
 * component or the engine's settings. Most cases connect an anchored part to a loose one. Joining
 * and welding take effect in a set order, so the tests step the world or clear the property tag
 * before they look.
 */
#include <gmock/gmock.h>

#include "core/object_model/component_index.h"
#include "core/scene_format/legacy/joint_records.h"
#include "engine/physics/joints.h"
#include "joints_test.h"
#include "world/joints/kinds/spring_joint.h"

namespace qv {
namespace {

using test::IsWithin;
using SpringTest = test::JointsTest;

// The tag is a set of bits, one for each key: key 8 tests the bit worth 256.
bool Marked(const QVSpringJointComponent& spring, int key) {
    return (spring.Tag() >> key) & 1;
}

TEST_F(SpringTest, ScriptWritesAreClampedToTheirRanges) {
    QVPart& base = AddPart({0, 5, 0}, true);
    QVPart& weight = AddPart({2, 5, 0});
    auto& spring = Connect<QVSpringJoint>(base, weight);
    struct Case {
        int32_t index;
        PropertyValue written;
        PropertyValue stored;
    };
    // Each row writes a value outside its range and expects the nearest bound: for index 11, 0
    // becomes 1 and 25 becomes 10.
    const Case cases[] = {
        {11, int32_t{0}, int32_t{1}},
        {11, int32_t{25}, int32_t{10}},
        {12, 9.0f, 5.0f},
        {13, -1.0f, 0.0f},
        {6, -3.0f, 0.0f},
        {10, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        spring.SetValueForLua(SpringJointComponentIndex, c.index, c.written);
        EXPECT_EQ(spring.GetValueForLua(SpringJointComponentIndex, c.index), c.stored) << c.index;
    }
    // Scripts see colour channels from 0 to 255, while the component holds 0 to 1.
    EXPECT_EQ(spring.GetValueForLua(SpringJointComponentIndex, 14), PropertyValue(Vector3{0, 255, 0}));
    spring.SetValueForLua(SpringJointComponentIndex, 14, Vector3{510, 51, -1});
    // 510 / 255 is 2 and is cut to 1, 51 / 255 is 0.2, and -1 is raised to 0.
    EXPECT_THAT(spring.joint.Color(), IsWithin(1e-6f, Vector3{1, 0.2f, 0}));
}

TEST_F(SpringTest, TheDistanceBoundsGiveWayToEachOtherOnAnActiveSpringOnly) {
    QVPart& base = AddPart({0, 5, 0}, true);
    QVPart& weight = AddPart({2, 5, 0});
    auto& spring =
        Connect<QVSpringJoint>(base, weight, [](QVSpringJointComponent& joint) { joint.MaxDistance.Set(2); });
    // The maximum is already 2, so a minimum of 3 is cut to 2.
    spring.joint.MinDistance.Set(3);
    EXPECT_FLOAT_EQ(spring.joint.MinDistance(), 2);
    // Clears the marks of the earlier writes, so that both marks below come from lowering the
    // maximum alone, which takes the minimum from 2 down to 1 with it.
    spring.joint.ClearPropertyTag();
    spring.joint.MaxDistance.Set(1);
    EXPECT_FLOAT_EQ(spring.joint.MinDistance(), 1);
    EXPECT_FLOAT_EQ(spring.joint.MaxDistance(), 1);
    EXPECT_TRUE(Marked(spring.joint, 8));
    EXPECT_TRUE(Marked(spring.joint, 9));
    const auto* engine = dynamic_cast<const physics::SpringJoint*>(spring.joint.ConnectedEngineJoint());
    ASSERT_NE(engine, nullptr);
    EXPECT_FLOAT_EQ(engine->GetSettings().minDistance, 1);
    EXPECT_FLOAT_EQ(engine->GetSettings().maxDistance, 1);

    // As read from a file: the bounds stay as they come until the spring is made, which lowers the first unmarked.
    auto& loading = MakeEntity<QVSpringJoint>(SERVER_OWNER);
    loading.joint.MaxDistance.Set(2);
    loading.joint.MinDistance.Set(3);
    EXPECT_FLOAT_EQ(loading.joint.MinDistance(), 3);
    loading.joint.ConnectedTarget.Set(weight.GetGuid());
    // Without this the mark left by setting the minimum would hide whether making the spring adds
    // one.
    loading.joint.ClearPropertyTag();
    loading.EnterWorld();
    loading.SetParent(&base);
    EXPECT_FLOAT_EQ(loading.joint.MinDistance(), 2);
    EXPECT_FALSE(Marked(loading.joint, 8));
}

TEST_F(SpringTest, ASpringPullsItsTargetInAndNoneIsMadeWithinOneAssembly) {
    QVPart& base = AddPart({0, 5, 0}, true);
    QVPart& weight = AddPart({6, 5, 0});
    auto& spring = Connect<QVSpringJoint>(base, weight, [](QVSpringJointComponent& joint) {
        joint.Spring.Set(200);
        joint.Damper.Set(20);
        joint.MaxDistance.Set(1);
    });
    ASSERT_NE(spring.joint.ConnectedEngineJoint(), nullptr);
    // It swings about under the base, where a weight on nothing would have fallen some 40 metres.
    float farthest = 0;
    for (int second = 0; second < 3; ++second) {
        Simulate(1);
        farthest = std::max(farthest, spring.joint.GetAnchorsDistance());
    }
    EXPECT_LT(farthest, 8);

    QVPart& a = AddPart({0, 10, 0});
    QVPart& b = AddPart({2, 10, 0});
    Weld(a, b);
    // The weld becomes an assembly in this step; the spring must find it there when it is
    // connected.
    FixedStep();
    ASSERT_NE(AssemblyOf(a), nullptr);
    auto& within = Connect<QVSpringJoint>(a, b);
    EXPECT_EQ(within.joint.ConnectedEngineJoint(), nullptr);
}

TEST_F(SpringTest, AnOlderRecordGivesEverythingButItsThickness) {
    auto& spring = MakeEntity<QVSpringJoint>(SERVER_OWNER);
    legacy::SpringJointComponent old;
    old.Spring = 30;
    old.Coils = 7;
    // Differs from the 0.5 expected below, so a thickness copied from the record would show.
    old.Thickness = 0.05f;
    old.BreakForce = 100;
    ASSERT_TRUE(spring.IComponentToQVComponent(old));
    EXPECT_FLOAT_EQ(spring.joint.Spring(), 30);
    EXPECT_EQ(spring.joint.Coils(), 7);
    EXPECT_FLOAT_EQ(spring.joint.Thickness(), 0.5f);
}

}  // namespace
}  // namespace qv
