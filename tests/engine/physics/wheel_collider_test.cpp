/*
 * Drives a four-wheeled car on a floor and checks its height, speed, wheel spin and turning circle
 * against simple formulas. BuildCar comes first in each test, as it sets the pointers that
 * SetTorques and the checks use. The formulas take a wheel radius of 0.5 m, so torque / 0.5 is the
 * force at the ground.
 */
#include "engine/physics/wheel_collider.h"

#include "engine/physics/physics_test.h"

namespace qv::physics {
namespace {

class WheelColliderTest : public PhysicsTest {
protected:
    /// On default wheels, 3 m between the axles; the first two are in front.
    void BuildCar(float mass) {
        Clear();
        floor = &AddFloor();
        car = &AddBody({0, 0.7f, 0}, Vector3::One(), Vector3(2, 0.4f, 4));
        car->SetMass(mass);
        wheels.clear();
        for (const Vector3 position : {Vector3(-1, 0, 1.5f), {1, 0, 1.5f}, {-1, 0, -1.5f}, {1, 0, -1.5f}}) {
            Node& node = Node::Create("Wheel", &car->GetNode());
            node.SetLocalPosition(position);
            wheels.push_back(&node.AddComponent<WheelCollider>());
        }
        Simulate(2);
    }

    void SetTorques(float motor, float brake) {
        for (WheelCollider* wheel : wheels) {
            wheel->SetMotorTorque(motor);
            wheel->SetBrakeTorque(brake);
        }
    }

    Collider* floor = nullptr;
    Body* car = nullptr;
    std::vector<WheelCollider*> wheels;
};

TEST_F(WheelColliderTest, ACarSettlesAtTheSagOfItsSpringsAndFallsWithoutGround) {
    for (const float mass : {1200.0f, 10.0f}) {
        BuildCar(mass);
        // Four springs of 35000 N/m share the load: 1200 kg sinks about 0.084 m, 10 kg under a
        // millimetre.
        EXPECT_NEAR(car->Position().y, 0.5f + 0.15f - mass * kG / (4 * 35000), 0.003f);
        EXPECT_NEAR(wheels[0]->WorldPosition().y, 0.5f, 0.003f);
        EXPECT_EQ(wheels[0]->Ground().value().collider, floor);
        EXPECT_TRUE(car->IsSleeping());
        // The car is asleep here, so its fall also shows that losing the floor wakes it.
        floor->DestroyImmediate();
        Simulate(1);
        EXPECT_NEAR(car->Velocity().y, -kG, 0.01f);
    }
}

TEST_F(WheelColliderTest, TorqueAcceleratesAndLockedWheelsSkid) {
    BuildCar(1000);
    SetTorques(500, 0);
    Simulate(4);
    // Each wheel of 20 kg resists like 10 kg more of car.
    const float speed = car->Velocity().z;
    EXPECT_NEAR(speed, 4 * (4 * 500 / 0.5f) / 1040, 0.3f);
    // At radius 0.5 a turn covers pi metres.
    EXPECT_NEAR(wheels[0]->RevolutionsPerMinute(), speed / kPi * 60, 10);

    SetTorques(0, 1e4f);
    Simulate(1);
    EXPECT_NEAR(speed - car->Velocity().z, 0.5f * kG, 0.2f);
    EXPECT_EQ(wheels[0]->RevolutionsPerMinute(), 0);
    Simulate(4);
    EXPECT_TRUE(car->IsSleeping());
}

TEST_F(WheelColliderTest, SteeringTurnsRightOnTheCircleOfItsGeometry) {
    for (const float mass : {1000.0f, 20.0f}) {
        BuildCar(mass);
        wheels[0]->SetSteerAngle(15);
        wheels[1]->SetSteerAngle(15);
        // Scales with the mass plus 40 kg for the wheels, so both cars gain about 0.8 m/s each
        // second.
        SetTorques(0.1f * mass + 4, 0);
        Simulate(4);
        const float radius = 3 / std::tan(15 * kDegToRad);
        EXPECT_GT(car->Velocity().Magnitude(), 1);
        EXPECT_NEAR(car->Velocity().Magnitude() / car->AngularVelocity().y, radius, 0.1f * radius) << mass;
    }
}

TEST_F(WheelColliderTest, BrakesHoldOnASlopeOnlyIfStrongEnough) {
    BuildCar(1000);
    // Keeps sleep from holding the car in place of the brakes.
    car->SetSleepThreshold(0);
    SetGravity({1, -kG, 2});
    SetTorques(0, 400);
    Simulate(2);
    EXPECT_LT(car->Velocity().Magnitude(), 0.01f);
    SetTorques(0, 100);
    Simulate(2);
    // The slope pulls with 2000 N and the brakes resist with 800, which leaves about 2.3 m/s after
    // 2 s; at 400 they could resist 3200.
    EXPECT_NEAR(car->Velocity().z, 2 * (2000 - 4 * 100 / 0.5f) / 1040, 0.1f);
}

}  // namespace
}  // namespace qv::physics
