/*
 * Checks how solid contacts behave against results known from mechanics: resting heights, friction
 * angles, rolling, bouncing and the speed at which overlaps are undone. Most tests let a scene
 * settle, change one thing, simulate for a round time and compare a position or velocity with a
 * formula. The tests of resting and sliding run the same row of shapes over several kinds of
 * floor, all with their top at y = 0, so one expected height serves all of them. Other tests watch
 * sleeping, since a body at rest must wake when its support moves or goes.
 */
#include "engine/physics/physics_test.h"

namespace qv::physics {
namespace {

class ContactTest : public PhysicsTest {
protected:
    /// One body of each kind of shape, a unit across.
    static std::vector<Body*> AddEachShape(Vector3 first, Vector3 spacing) {
        Body& capsule = AddBody<CapsuleCollider>(first + spacing * 3);
        capsule.GetNode().SetEulerAngles({0, 0, 90});
        // The order follows the spacing: body i stands at first + spacing * i, which the tests use
        // to work out where each should be. The capsule, last, lies on its side.
        return {&AddBody(first), &AddBody<SphereCollider>(first + spacing),
                &AddBody<MeshCollider>(first + spacing * 2, Vector3::One(), CubeMesh()), &capsule};
    }

    static inline const std::map<std::string, std::function<void()>> kFloors = {
        {"box", [] { AddFloor(); }},
        {"hull",
         [] {
             AddStatic<MeshCollider>({0, -0.5f, 0}, {60, 1, 60}, CubeMesh(), true);
         }},
        {"triangles", [] { AddStatic<MeshCollider>({}, Vector3::One(), GridMesh(60)); }},
        {"tiles", [] {
             // Twenty tiles, 2 m wide, cover x from -21 to 19, with a seam at every odd x between.
             for (float x = -20; x < 20; x += 2) AddStatic({x, -0.5f, 0}, {2, 1, 60});
         }}};
};

TEST_F(ContactTest, EveryShapeComesToRestOnEveryFloor) {
    for (const auto& [name, addFloor] : kFloors) {
        Clear();
        addFloor();
        const std::vector<Body*> bodies = AddEachShape({0.3f, 2, 0.2f}, {0, 0, 4});
        Simulate(3);
        for (size_t i = 0; i < bodies.size(); ++i) {
            EXPECT_THAT(bodies[i]->Position(), IsNear(Vector3(0.3f, 0.5f, 0.2f + 4 * i), 0.03f)) << name << i;
            EXPECT_TRUE(bodies[i]->IsSleeping()) << name << i;
        }
    }
}

TEST_F(ContactTest, NothingCatchesOnTheSeamsOfAFloor) {
    for (const auto& [name, addFloor] : kFloors) {
        Clear();
        addFloor();
        const std::vector<Body*> bodies = AddEachShape({-10.3f, 0.5f, 0.2f}, {0, 0, 4});
        Simulate(0.25f);
        for (Body* body : bodies) {
            // With `Minimum` the zeros win over whatever the floor has, so any loss of speed comes
            // from the seams. It is set only after the bodies have settled.
            ColliderOf(*body).SetMaterial({0, 0, 0, Combine::Minimum});
            body->SetVelocity({5, 0, 0});
        }
        // At 5 m/s the bodies go from x = -10.3 to about 9.7, across ten seams of the tiled floor
        // and still well within it.
        Simulate(4);
        for (size_t i = 0; i < bodies.size(); ++i) {
            EXPECT_THAT(bodies[i]->Velocity(), IsNear(Vector3(5, 0, 0), 0.1f)) << name << i;
        }
    }
}

TEST_F(ContactTest, AStackOfTenStandsSleepsAndFallsWithItsFloor) {
    for (const bool hulls : {false, true}) {
        SCOPED_TRACE(hulls);
        Clear();
        Collider& floor = AddFloor();
        std::vector<Body*> stack;
        for (int i = 0; i < 10; ++i) {
            // Offsets of 0, 2 and 4 cm in turn keep the stack from being perfectly straight. The
            // top box, i = 9, is back at 0.
            const Vector3 position(0.02f * (i % 3), 0.5f + i, 0);
            stack.push_back(hulls ? &AddBody<MeshCollider>(position, Vector3::One(), CubeMesh()) : &AddBody(position));
        }
        // It must stand by itself, not because it fell asleep in time.
        stack.back()->SetSleepThreshold(0);
        Simulate(15);
        EXPECT_THAT(stack.back()->Position(), IsNear(Vector3(0, 9.5f, 0), 0.1f));
        stack.back()->SetSleepThreshold(0.005f);
        Simulate(1);
        EXPECT_TRUE(std::ranges::all_of(stack, &Body::IsSleeping));

        // The whole stack is asleep here, so it falls only if the loss of the floor wakes it.
        floor.DestroyImmediate();
        Simulate(1);
        EXPECT_NEAR(stack.back()->Velocity().y, -kG, 0.5f);
    }
}

TEST_F(ContactTest, ALightBoxCarriesOneAHundredTimesAsHeavy) {
    AddFloor();
    AddBody({0, 0.5f, 0});
    Body& heavy = AddBody({0.1f, 1.5f, 0});
    heavy.SetMass(100);
    Simulate(4);
    EXPECT_NEAR(heavy.Position().y, 1.5f, 0.03f);
}

TEST_F(ContactTest, ABoxRestsBelowTheFrictionAngleAndSlidesAboveIt) {
    // The minimum of each pair counts: the friction angle is atan(0.5) = 26.6 degrees.
    for (const float degrees : {25.0f, 28.0f}) {
        Clear();
        const Quaternion tilt = Quaternion::Euler(degrees, 30, 0);
        Collider& slope = AddStatic({}, {100, 1, 100});
        slope.GetNode().SetRotation(tilt);
        slope.SetMaterial({0.5f, 0.25f, 0, Combine::Minimum});
        // The middle is 0.75 m from the slope's, half of 1 m plus half of 0.5 m, so the box starts
        // just in contact.
        Body& box = AddBody(tilt * Vector3(0, 0.75f, 0), {1, 0.5f, 1});
        box.GetNode().SetRotation(tilt);
        box.SetSleepThreshold(0);
        Simulate(1);
        const Vector3 start = box.Position();
        const float speed = box.Velocity().Magnitude();
        Simulate(1);
        if (degrees < 26.6f) {
            EXPECT_THAT(box.Position(), IsNear(start, 0.005f));
        } else {
            const float angle = degrees * kDegToRad;
            // Gravity pulls with g * sin and sliding friction of 0.25 holds back g * 0.25 * cos,
            // so over one second the speed grows by that difference, about 0.25 * kG at 28
            // degrees.
            EXPECT_NEAR(box.Velocity().Magnitude() - speed, kG * (std::sin(angle) - 0.25f * std::cos(angle)), 0.05f);
        }
    }
}

TEST_F(ContactTest, ABallRollsDownASlopeAtFiveSeventhsOfTheSlidingRate) {
    const Quaternion tilt = Quaternion::Euler(10, 0, 0);
    AddStatic({}, {100, 1, 100}).GetNode().SetRotation(tilt);
    Body& ball = AddBody<SphereCollider>(tilt * Vector3::Up());
    Simulate(2);
    // A solid ball puts 2/5 of m * v * v into turning beside its motion along the slope, which
    // divides the acceleration by 1 + 2/5. Two seconds give 2 * g * sin * 5/7.
    EXPECT_NEAR(ball.Velocity().Magnitude(), 2 * kG * std::sin(10 * kDegToRad) * 5 / 7, 0.03f);
}

TEST_F(ContactTest, BouncinessIsAveraged) {
    SetGravity({});
    AddFloor().SetMaterial({.bounciness = 0.2f});
    Body& ball = AddBody<SphereCollider>({0, 2, 0});
    ColliderOf(ball).SetMaterial({.bounciness = 1});
    ball.SetVelocity({0, -10, 0});
    Simulate(0.5f);
    // (0.2 + 1) / 2 = 0.6 of the 10 m/s comes back.
    EXPECT_NEAR(ball.Velocity().y, 6, 0.1f);
}

TEST_F(ContactTest, AnOverlapIsUndoneNoFasterThanTheLimit) {
    SetGravity({});
    AddStatic({0, -5, 0}, {20, 10, 20});
    Body& box = AddBody({0, -1, 0});
    box.SetMaxDepenetrationVelocity(1);
    Simulate(1);
    // The box must rise 1.5 m, from y = -1 to 0.5, to be free of the block. At no more than 1 m/s
    // it is at 0 after one second.
    EXPECT_NEAR(box.Position().y, 0, 0.05f);
    Simulate(2);
    EXPECT_GT(box.Position().y, 0.45f);
}

TEST_F(ContactTest, ADrivenPlatformWakesAndCarriesItsLoad) {
    Body& platform = AddBody({0, -0.5f, 0}, {10, 1, 10});
    platform.SetKinematic(true);
    Body& load = AddBody({0, 0.5f, 0});
    Simulate(1);
    ASSERT_TRUE(load.IsSleeping());
    // Each call asks for one step's share of the way, so the platform moves at (1, 0.5) m/s and,
    // after 2 s, has gone from y = -0.5 to 0.5.
    Simulate(2, [&] { platform.MoveTo(platform.Position() + Vector3(1, 0.5f, 0) * kStep, {}); });
    EXPECT_THAT(load.Velocity(), IsNear(Vector3(1, 0.5f, 0), 0.02f));
    Simulate(2);
    EXPECT_THAT(platform.GetNode().Position(), IsNear(Vector3(2, 0.5f, 0), 1e-3f));
    EXPECT_TRUE(load.IsSleeping());
}

TEST_F(ContactTest, ASleepingBodyFallsAsSoonAsItsFloorNoLongerHoldsIt) {
    const std::map<std::string, std::function<void(Collider&, Collider&)>> changes = {
        {"layer matrix", [](Collider&, Collider&) { SetLayersCollide(0, 0, false); }},
        {"layer", [](Collider& floor, Collider&) { floor.GetNode().SetLayer(5); }},
        {"ignored", [](Collider& floor, Collider& box) { floor.IgnoreCollision(box); }},
        {"trigger", [](Collider& floor, Collider&) { floor.SetTrigger(true); }},
        {"moved",
         [](Collider& floor, Collider&) {
             floor.GetNode().SetPosition({0, -50, 0});
         }},
        {"inactive", [](Collider& floor, Collider&) { floor.GetNode().SetActive(false); }},
        {"other scene", [](Collider& floor, Collider&) { floor.GetNode().MoveToScene(Scene::Create("Other")); }}};
    for (const auto& [name, change] : changes) {
        Clear();
        // Restored for each row, since the row that changes the layer matrix turns it off. Layer 5
        // is cut off from the start, so that moving the floor there is the only change in its row.
        SetLayersCollide(0, 0, true);
        SetLayersCollide(0, 5, false);
        Collider& floor = AddFloor();
        Body& box = AddBody({0, 0.5f, 0});
        Simulate(1);
        ASSERT_TRUE(box.IsSleeping()) << name;
        change(floor, ColliderOf(box));
        Simulate(1);
        // The close tolerance asks for a fall through the whole second; each step of delay would
        // leave the speed short by kG * kStep.
        EXPECT_NEAR(box.Velocity().y, -kG, 0.01f) << name;
    }
}

TEST_F(ContactTest, AFlatMeshWithoutMassStillFallsAndLands) {
    AddFloor();
    // The grid is flat and encloses no volume, and its mass is set to 0, yet it has to move as a
    // dynamic body. Having no thickness, it comes to rest at y = 0 itself.
    Body& sheet = AddBody<MeshCollider>({0, 2, 0}, Vector3::One(), GridMesh(2));
    sheet.SetMass(0);
    Simulate(3);
    EXPECT_NEAR(sheet.Position().y, 0, 0.008f);
}

}  // namespace
}  // namespace qv::physics
