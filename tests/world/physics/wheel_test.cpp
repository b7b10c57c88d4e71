/*
 * Checks how a wheel entity passes its settings to the engine's wheel collider, which writes mark
 * a setting as changed, and what a clone keeps. A wheel gets its collider on waking under the
 * workspace and loses it in storage, so the tests move one between the two to force a rebuild.
 * Between wakings the component and the collider may differ, and the tests read both sides to tell
 * a stored value from an applied one.
 */
#include "world/joints/wheels/wheel.h"

#include "engine/physics/wheel_collider.h"
#include "fixtures/parts/parts_test.h"
#include "support/frames.h"
#include "world/joints/joints_module.h"

namespace qv::test {
namespace {

class WheelTest : public PartsTest {
protected:
    // The joint classes have to be registered before a wheel can be made.
    WheelTest() { RegisterJointClasses(); }

    static QVWheel& AddWheel(int32_t owner = SERVER_OWNER) {
        auto& wheel = MakeEntity<QVWheel>(owner);
        wheel.FileMesh.MeshId.Set("qvasset://QVMesh/Cylinder");
        wheel.EnterWorld();
        // Comes last, as hanging under the workspace wakes the wheel; the mesh id is in place by
        // then.
        wheel.SetParent(&Workspace(owner));
        return wheel;
    }
};

TEST_F(WheelTest, AnAwakeWheelHasAnIdleColliderOfItsDefaultsOnANodeOfItsOwn) {
    QVWheel& wheel = AddWheel();
    const physics::WheelCollider* collider = wheel.wheelCollider.Wheel();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->GetNode().Name(), "wheel_" + std::to_string(wheel.GetGuid()));
    // Idle means that the node is switched off, though its settings are already filled in.
    EXPECT_FALSE(collider->GetNode().IsActiveSelf());
    const physics::WheelSettings& settings = collider->Settings();
    EXPECT_FLOAT_EQ(settings.mass, 20);
    EXPECT_FLOAT_EQ(settings.spring, 35000);
    EXPECT_FLOAT_EQ(settings.damper, 4500);
    EXPECT_FLOAT_EQ(settings.suspensionDistance, 0.3f);
    EXPECT_FLOAT_EQ(settings.sidewaysFriction.asymptoteValue, 0.75f);
    EXPECT_FALSE(wheel.IsA(QVBasePartIndex));
    EXPECT_TRUE(wheel.IsA(QVMeshPartIndex));

    // A script may not write the radius: it follows the height, cut to two decimals.
    wheel.SetValueForLua(WheelColliderComponentIndex, 1, 3.0f);
    EXPECT_FLOAT_EQ(wheel.wheelCollider.Radius(), 0.5f);
    // Half of 1.237 is 0.6185, cut to 0.61, and half of 0.999 is 0.4995, cut to 0.49; rounding
    // would give 0.62 and 0.50.
    for (const auto& [height, radius] : {std::pair{1.237f, 0.61f}, {0.999f, 0.49f}}) {
        wheel.Transform.SetSize({1, height, 1});
        EXPECT_FLOAT_EQ(wheel.wheelCollider.Radius(), radius);
        EXPECT_FLOAT_EQ(collider->Settings().radius, radius);
    }

    // Other settings reach the collider only when the wheel next wakes, or when one is named as changed.
    wheel.wheelCollider.Spring.Set(1000);
    EXPECT_FLOAT_EQ(collider->Settings().spring, 35000);
    wheel.wheelCollider.Damper.Set(900);
    wheel.wheelCollider.ClearPropertyTag();
    // Naming the damper applies the waiting spring of 1000 as well.
    wheel.wheelCollider.ReplaceProperty("Damper");
    EXPECT_FLOAT_EQ(collider->Settings().damper, 900);
    EXPECT_FLOAT_EQ(collider->Settings().spring, 1000);
    EXPECT_EQ(wheel.wheelCollider.Tag(), 0) << "naming a change marks nothing";
    wheel.wheelCollider.Spring.Set(2000);
    // Storage takes the collider away, so the pointer held above must not be used from here on.
    // The wheel builds another on its return, from the values stored by then.
    wheel.SetParent(&Root(FrameWorkType::ServerStorage));
    EXPECT_EQ(wheel.wheelCollider.Wheel(), nullptr);
    wheel.SetParent(&Workspace());
    EXPECT_FLOAT_EQ(wheel.wheelCollider.Wheel()->Settings().spring, 2000);
}

TEST_F(WheelTest, WritesMarkAsEachSettingAsksAndACopyIsUndriven) {
    QVWheel& server = AddWheel();
    QVWheelColliderComponent& wheel = server.wheelCollider;
    wheel.ClearPropertyTag();
    // These three writes repeat the values already held, so any mark comes from the setting's own
    // rule and not from a change.
    wheel.WheelMass.Set(20);
    wheel.Spring.Set(35000);
    wheel.IsAuto.Set(false);
    EXPECT_EQ(wheel.Tag(), 1 << 0) << "the mass always, equal values otherwise never, in the server world";

    QVWheelColliderComponent& client = AddWheel(CLIENT_OWNER).wheelCollider;
    client.ClearPropertyTag();
    client.IsAuto.Set(false);
    // The same equal write that left no mark in the server world sets bit 19 in the client world.
    EXPECT_EQ(client.Tag(), 1 << 19);

    wheel.IsAuto.Set(true);
    wheel.WheelOffset.Set({1, 2, 3});
    wheel.Damper.Set(100);
    auto& copy = static_cast<QVWheel&>(server.Clone());
    // The clone drops the driven flag and the offset but keeps the damper, although all three were
    // written alike.
    EXPECT_FALSE(copy.wheelCollider.IsAuto());
    EXPECT_EQ(copy.wheelCollider.WheelOffset(), Vector3{});
    EXPECT_FLOAT_EQ(copy.wheelCollider.Damper(), 100);

    // Driven but in no vehicle, it is not drawn where its idle collider is.
    const Vector3 before = server.GetGameObject()->Position();
    StepFrames(2);
    EXPECT_EQ(server.GetGameObject()->Position(), before);
}

}  // namespace
}  // namespace qv::test
