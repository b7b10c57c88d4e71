/*
 * Steps small physics scenes and compares the outcome with figures worked out by hand: motion
 * under forces, which body a collider belongs to, how node and body poses pass to each other, and
 * what survives absurd input. A test builds its scene with the fixture's AddBody and AddStatic,
 * changes it through nodes, bodies or colliders, and calls Simulate, which takes a time in seconds
 * and brings pending node changes into the physics world. Tests that loop over rows call Clear
 * first in each pass, so that nothing built for one row touches the next.
 */
#include <functional>

#include "engine/physics/joints.h"
#include "engine/physics/parent_constraint.h"
#include "engine/physics/physics_test.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene/destruction.h"
#include "engine/scene/pose_batch.h"

namespace qv::physics {
namespace {

using BodyTest = PhysicsTest;

TEST_F(BodyTest, FallsFreelyAndOnlyInTheWorldThatIsStepped) {
    Body& body = AddBody({0, 100, 0});
    Body& elsewhere = AddBody({0, 100, 0});
    elsewhere.GetNode().MoveToScene(Scene::Create("Other"));
    Simulate(2);
    EXPECT_NEAR(body.Velocity().y, -2 * kG, 1e-3f);
    // The drop after 2 s is g * 2² / 2 = 2g. Summing it in steps rather than integrating errs by g
    // * t * kStep / 2, which is kG * kStep at t = 2; hence the tolerance.
    EXPECT_NEAR(body.GetNode().Position().y, 100 - kG * 2 * 2 / 2, kG * kStep + 0.01f);
    EXPECT_EQ(elsewhere.GetNode().Position().y, 100);

    // With drag 2 the speed settles where drag * v = g, at g / 2. The excess of 1.5g left from the
    // free fall shrinks about as e^(-2t), so after 5 s it is well below the tolerance.
    body.SetDrag(2);
    Simulate(5);
    EXPECT_NEAR(body.Velocity().y, -kG / 2, 0.01f);

    body.SetDrag(0);
    body.SetUseGravity(false);
    const Vector3 coasting = body.Velocity();
    Simulate(1);
    EXPECT_THAT(body.Velocity(), IsNear(coasting, 1e-4f));
}

TEST_F(BodyTest, ForceModesScaleByMassAndTime) {
    SetGravity({});
    constexpr float kMass = 4;
    constexpr float kInertia = kMass * (1 + 3 * 3) / 12;  // Of a 1 x 2 x 3 box about y.
    // The speed and spin expected from a unit push in each mode. Only Force and Impulse divide by
    // the mass of 4 and the inertia of 4 * 10 / 12 = 3.33; only Force and Acceleration scale by
    // the length of a step.
    const struct {
        ForceMode mode;
        float speed, spin;
    } rows[] = {{ForceMode::Force, kStep / kMass, kStep / kInertia},
                {ForceMode::Impulse, 1 / kMass, 1 / kInertia},
                {ForceMode::VelocityChange, 1, 1},
                {ForceMode::Acceleration, kStep, kStep}};
    for (const auto& row : rows) {
        Clear();
        Body& body = AddBody({}, {1, 2, 3});
        body.SetMass(kMass);
        body.AddForce({1, 0, 0}, row.mode);
        body.AddTorque({0, 1, 0}, row.mode);
        // Two steps, while the rows expect the gain of one: a push must be used up by the step
        // that follows it, or Force and Acceleration would come out doubled.
        Simulate(2 * kStep);
        EXPECT_NEAR(body.Velocity().x, row.speed, 1e-5f);
        EXPECT_NEAR(body.AngularVelocity().y, row.spin, 1e-5f);
    }
}

TEST_F(BodyTest, ATurnedBodySpinsByItsInertiaAboutTheAxesItNowHasHoweverItWasPlaced) {
    // A kinematic body has no inertia however it turns, so its placings leave it alone; a dynamic one's must follow.
    SetGravity({});
    const Quaternion quarter = Quaternion::Euler({0, 0, 90});  // Its x, of 13/12 kg m², comes to stand along y.
    const struct {
        const char* what;
        std::function<void(Body&)> place;
    } rows[] = {
        {"teleported while dynamic", [&](Body& body) { body.SetRotation(quarter); }},
        {"its node turned while dynamic", [&](Body& body) { body.GetNode().SetRotation(quarter); }},
        {"turned while kinematic",
         [&](Body& body) {
             body.SetKinematic(true);
             body.SetRotation(Quaternion::Euler({30, 0, 0}));
             Simulate(kStep);
             body.GetNode().SetRotation(quarter);
             Simulate(kStep);
             body.SetKinematic(false);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Clear();
        Body& body = AddBody({}, {1, 2, 3});
        // Pushed and stepped once before it is placed, so that an inertia for the unturned pose
        // has been in use; keeping it past the placing would show in the spin below.
        body.AddTorque({0, 1, 0}, ForceMode::Impulse);
        Simulate(kStep);
        body.SetAngularVelocity({});
        row.place(body);
        Simulate(kStep);
        body.AddTorque({0, 1, 0}, ForceMode::Impulse);
        // About y the body now has 13/12, so a unit impulse gives 12/13 = 0.923. With the inertia
        // of its unturned y, (1 + 9) / 12, the spin would be 1.2. No step comes between, since an
        // impulse changes the velocity at once.
        EXPECT_THAT(body.AngularVelocity(), IsNear(Vector3(0, 12.0f / 13, 0), 1e-4f));
    }
}

TEST_F(BodyTest, ExplosionFallsOffWithDistanceAndLifts) {
    Body& near = AddBody<SphereCollider>({3, 0, 0});
    Body& beyond = AddBody<SphereCollider>({0, 0, 11});
    Body& lifted = AddBody<SphereCollider>({-3, 0, 0});
    near.AddExplosionForce(8, {}, 10, 0, ForceMode::Impulse);
    beyond.AddExplosionForce(8, {}, 10, 0, ForceMode::Impulse);
    lifted.AddExplosionForce(8, {}, 10, 4, ForceMode::Impulse);
    // The fall-off is measured to the sphere's surface, not its centre: 3 - 0.5 = 2.5 of a radius
    // of 10 leaves 1 - 0.25 of the 8, which is 6. By the same measure the sphere at 11 begins at
    // 10.5, out of reach.
    EXPECT_THAT(near.Velocity(), IsNear(Vector3(6, 0, 0), 0.01f));
    EXPECT_EQ(beyond.Velocity(), Vector3::Zero());
    // A lift of 4 turns the push as though the blast came from 4 below, along (-3, 4) / 5 = (-0.6,
    // 0.8). Its strength still comes from the true centre, so the velocity is 6 * (-0.6, 0.8) =
    // (-3.6, 4.8).
    EXPECT_THAT(lifted.Velocity(), IsNear(Vector3(-3.6f, 4.8f, 0), 0.01f));
}

TEST_F(BodyTest, ChildCollidersJoinAndLeaveAsBodiesComeAndGo) {
    SetGravity({});
    Node& assembly = Node::Create();
    Collider& small = AddStatic({0, 0, 0});
    Collider& large = AddStatic<MeshCollider>({4, 0, 0}, {1, 3, 1}, CubeMesh(), true);
    small.GetNode().SetParent(&assembly);
    large.GetNode().SetParent(&assembly);
    // This step puts both colliders into the world as static ones, so the body added next has to
    // take over colliders that are already there.
    Simulate(kStep);

    Body& body = assembly.AddComponent<Body>();
    EXPECT_EQ(large.AttachedBody(), &body);
    // Weighted by volume, 1 at x = 0 and 3 at x = 4: (0 * 1 + 4 * 3) / 4 = 3.
    EXPECT_THAT(body.CenterOfMass(), IsNear(Vector3(3, 0, 0), 1e-3f));

    // Half a turn about the centre of mass.
    body.SetAngularDrag(0);
    // Moved from 3 to 1, so the large block lies 3 to the right of the pivot and half a turn
    // brings it to 1 - 3 = -2.
    body.SetCenterOfMass({1, 0, 0});
    body.SetAngularVelocity({0, kPi, 0});
    Simulate(1);
    EXPECT_THAT(large.GetNode().Position(), IsNear(Vector3(-2, 0, 0), 0.01f));
    const Ray down({-2, 5, 0}, Vector3::Down());
    EXPECT_EQ(TheWorld().Raycast(down).value().body, &body);

    body.DestroyImmediate();
    Simulate(1);
    EXPECT_EQ(TheWorld().Raycast(down).value().collider, &large);
    EXPECT_EQ(TheWorld().Raycast(down).value().body, nullptr);
}

TEST_F(BodyTest, ASecondBodyOnANodeCarriesItsCollidersOnlyOnceTheFirstHasGone) {
    // The colliders below ride on the node's first body alone: while it is switched off they are static, and a move
    // by the second body, placing the node as a muscle does, must reach them; once the first has gone, the second
    // carries them.
    SetGravity({});
    Node& node = Node::Create();
    Collider& collider = AddStatic({});
    collider.GetNode().SetParent(&node);
    Body& first = node.AddComponent<Body>();
    Body& second = node.AddComponent<Body>();
    second.SetKinematic(true);
    first.SetEnabled(false);
    // No step comes between the placing and the ray, so the query itself must see the move. Two
    // places are tried, since the first might be caught by a sync still pending from the set-up
    // and so say nothing about later moves.
    for (const float x : {2.0f, 4.0f}) {
        second.PlaceNode({x, 0, 0}, {});
        const std::optional<Hit> hit = TheWorld().Raycast(Ray({x, 5, 0}, Vector3::Down()));
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, &collider);
        EXPECT_EQ(hit->body, nullptr) << x;
    }
    // Enabled again first, so that the first body holds the collider at the moment it goes and the
    // second has to take it over.
    first.SetEnabled(true);
    first.DestroyImmediate();
    for (const float x : {6.0f, 8.0f}) {
        second.PlaceNode({x, 0, 0}, {});
        const std::optional<Hit> hit = TheWorld().Raycast(Ray({x, 5, 0}, Vector3::Down()));
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->body, &second) << x;
    }
}

TEST_F(BodyTest, ABodyIsWeighedByItsSolidCollidersWhicheverIsTakenAwayOrMadeATrigger) {
    // Blocks of volumes 1 to 5 along x, every other one a trigger. Taking one away brings the last to its place among
    // the body's colliders; a collider made a trigger, or solid, leaves the body and comes back last.
    SetGravity({});
    constexpr int kBlocks = 5;
    for (int changed = 0; changed < kBlocks; ++changed) {
        for (const bool taken : {true, false}) {
            SCOPED_TRACE(testing::Message() << "block " << changed << (taken ? " taken away" : " turned"));
            Clear();
            Body& body = Node::Create("Body").AddComponent<Body>();
            std::vector<Collider*> blocks;
            for (int i = 0; i < kBlocks; ++i) {
                Collider& block = AddStatic({2.0f * i, 0, 0}, {1, 1.0f + i, 1});
                block.GetNode().SetParent(&body.GetNode());
                block.SetTrigger(i % 2 == 1);
                blocks.push_back(&block);
            }
            // Lets the body count its blocks before the change, so that what follows tests an
            // update and not the first count.
            Simulate(kStep);
            if (taken) {
                blocks[changed]->GetNode().DestroyImmediate();
                FinishDestruction();
            } else {
                blocks[changed]->SetTrigger(!blocks[changed]->IsTrigger());
            }
            Simulate(kStep);
            float volume = 0;
            float moment = 0;
            for (int i = 0; i < kBlocks; ++i) {
                // Even blocks start solid and odd ones as triggers; a turned block swaps sides.
                // Untouched, the volumes 1, 3 and 5 at x = 0, 4 and 8 would balance at 52 / 9.
                // Turning block 1 solid adds 2 at x = 2 and gives 56 / 11; taking block 4 away
                // leaves 12 / 4 = 3.
                const bool solid = (i % 2 == 1) == (i == changed && !taken);
                if (solid && !(i == changed && taken)) {
                    volume += 1.0f + i;
                    moment += (1.0f + i) * 2.0f * i;
                }
            }
            EXPECT_NEAR(body.CenterOfMass().x, moment / volume, 1e-4f);
        }
    }
}

TEST_F(BodyTest, ADeepColliderFindsItsBodyAgainAfterEveryChangeOfTree) {
    SetGravity({});
    Body& first = AddBody({});
    Body& second = AddBody({5, 0, 0});
    Node& middle = Node::Create("", &first.GetNode());
    Collider& limb = AddStatic({0, 2, 0});
    limb.GetNode().SetParent(&middle);
    const auto expectBody = [&](const char* after, const Body* expected) {
        SCOPED_TRACE(after);
        Simulate(kStep);
        EXPECT_EQ(limb.AttachedBody(), expected);
        // Starts 5 above wherever the limb's node stands now, so it still meets the limb after the
        // middle node's turn has swung it 3 to the side and the scaling has doubled that to 6.
        const Ray down(limb.GetNode().Position() + Vector3(0, 5, 0), Vector3::Down());
        EXPECT_EQ(TheWorld().Raycast(down).value().body, expected);
    };
    expectBody("made", &first);
    limb.GetNode().SetLocalPosition({0, 3, 0});
    expectBody("moved on its body", &first);
    middle.SetParent(&second.GetNode());
    expectBody("its parent moved to another body", &second);
    Body& between = middle.AddComponent<Body>();
    expectBody("a body added between", &between);
    between.SetEnabled(false);
    expectBody("that body disabled", &second);
    between.SetEnabled(true);
    expectBody("that body enabled", &between);
    between.DestroyImmediate();
    expectBody("that body destroyed", &second);
    middle.SetParent(&first.GetNode());
    expectBody("its parent moved back", &first);
    middle.SetLocalEulerAngles({0, 0, 90});
    expectBody("its parent turned on its body", &first);
    middle.SetLocalScale({1, 2, 1});
    expectBody("its parent scaled on its body", &first);
    limb.GetNode().SetLocalPosition({0, 4, 0});
    middle.SetParent(&second.GetNode());
    expectBody("moved, and its parent moved to another body before the next sync", &second);
    middle.SetParent(nullptr);
    expectBody("no body above", nullptr);
}

TEST_F(BodyTest, AColliderDeepInItsBodysTreeTakesEveryScaleAboveIt) {
    // Each sync asks for the collider's scale, and the body's moves between them must not keep an old one.
    SetGravity({});
    Body& body = AddBody({});
    body.SetKinematic(true);
    Node& upper = Node::Create("", &body.GetNode());
    Node& lower = Node::Create("", &upper);
    Collider& limb = AddStatic({0, 2, 0});
    limb.GetNode().SetParent(&lower);
    const auto expectSize = [&](const char* after, Vector3 size) {
        SCOPED_TRACE(after);
        body.GetNode().SetPosition(body.GetNode().Position() + Vector3(0.5f, 0, 0));
        Simulate(kStep);
        EXPECT_THAT(limb.WorldBounds().Size(), IsNear(size, 1e-4f));
    };
    expectSize("made", Vector3::One());
    upper.SetLocalScale({2, 1, 1});
    expectSize("scaled in the middle", {2, 1, 1});
    body.GetNode().SetLocalScale({1, 3, 1});
    expectSize("the body's node scaled", {2, 3, 1});
    // Keep::Local keeps the node's own local values, so the size becomes the product of the scales
    // now above it. Here upper's 2 along x drops out and the body's 3 along y stays.
    lower.SetParent(&body.GetNode(), Keep::Local);
    expectSize("moved out from under the scaled node", {1, 3, 1});
    Node& above = Node::Create();
    above.SetLocalScale({1, 1, 4});
    body.GetNode().SetParent(&above, Keep::Local);
    expectSize("the body put under a scaled node", {1, 3, 4});
    above.SetLocalScale({1, 1, 0.5f});
    expectSize("the node above the body scaled", {1, 3, 0.5f});

    // A collider that waits for its sync already, or that its animation moves on its body, keeps no old shape.
    lower.SetParent(&upper, Keep::Local);
    expectSize("moved back under the scaled node", {2, 3, 0.5f});
    lower.SetLocalPosition({0, 1, 0});
    upper.SetLocalScale({3, 1, 1});
    expectSize("moved on its body, then scaled above", {3, 3, 0.5f});
    lower.SetLocalPosition({0, 2, 0});
    expectSize("moved on its body again", {3, 3, 0.5f});
    {
        PoseBatch batch(body.GetNode());
        batch.SetLocalPositionAndRotation(lower, {0, 3, 0}, {});
        batch.SetLocalScale(upper, {1, 2, 1});
    }
    expectSize("moved and scaled in one batch", {1, 6, 0.5f});
    dynamic_cast<BoxCollider&>(limb).SetSize({2, 1, 1});
    expectSize("its own size set", {2, 6, 0.5f});
    limb.SetEnabled(false);
    // Changed while the collider is switched off, so enabling it must read the scales afresh: y
    // comes to 1 * 3, not the 6 it had before.
    upper.SetLocalScale({1, 1, 1});
    limb.SetEnabled(true);
    expectSize("scaled while disabled", {2, 3, 0.5f});
}

TEST_F(BodyTest, AColliderMovedOnItsBodyTakesEveryChangeMadeBeforeItsSync) {
    // A move of a node between a collider and its body, and then more before the sync: a collider that kept its place
    // on its body from the first move, or that looked no further once it waited for its sync, would miss the rest.
    SetGravity({});
    struct Tree {
        Body& body;
        Node& middle;
        BoxCollider& limb;
        Body& other;
    };
    struct Row {
        const char* name;
        std::function<void(Tree&)> change;
    };
    const Row rows[] = {
        {"nothing more", [](Tree&) {}},
        {"moved again",
         [](Tree& tree) {
             tree.middle.SetLocalPosition({0, 0, 2});
         }},
        {"turned",
         [](Tree& tree) {
             tree.middle.SetLocalEulerAngles({0, 0, 45});
         }},
        {"its centre set",
         [](Tree& tree) {
             tree.limb.SetCenter({0, 1, 0});
         }},
        {"the body's node scaled",
         [](Tree& tree) {
             tree.body.GetNode().SetLocalScale({2, 1, 3});
         }},
        {"a body added between", [](Tree& tree) { tree.middle.AddComponent<Body>(); }},
        {"its body disabled", [](Tree& tree) { tree.body.SetEnabled(false); }},
        {"moved to another body", [](Tree& tree) { tree.middle.SetParent(&tree.other.GetNode()); }},
        {"disabled, moved and enabled",
         [](Tree& tree) {
             tree.limb.SetEnabled(false);
             tree.middle.SetLocalPosition({0, 3, 0});
             tree.limb.SetEnabled(true);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Clear();
        Body& body = AddBody({});
        Body& other = AddBody({10, 0, 0});
        Node& middle = Node::Create("", &body.GetNode());
        middle.SetLocalPosition({0, 2, 0});
        BoxCollider& limb = AddStatic({});
        limb.GetNode().SetParent(&middle, Keep::Local);
        // This step gives the limb a settled place on its body. The move after it leaves the limb
        // waiting for a sync when the row's change comes, and a single sync has to take in both.
        Simulate(kStep);
        middle.SetLocalPosition({1, 2, 0});
        Tree tree{body, middle, limb, other};
        row.change(tree);
        Simulate(kStep);
        // The box around the unit box's corners where the node has them now.
        Vector3 least = Vector3::One() * kInfinity;
        Vector3 most = -least;
        for (int corner = 0; corner < 8; ++corner) {
            // Each bit of corner picks a side on one axis: 5, binary 101, gives (0.5, -0.5, 0.5).
            // In the row turned by 45 degrees the corners reach 0.707 from the centre along x and
            // y, so the expected bounds widen with the turn.
            const Vector3 offset((corner & 1) - 0.5f, (corner >> 1 & 1) - 0.5f, (corner >> 2 & 1) - 0.5f);
            const Vector3 point = limb.GetNode().TransformPoint(limb.Center() + offset);
            least = Vector3::Min(least, point);
            most = Vector3::Max(most, point);
        }
        const Bounds bounds = limb.WorldBounds();
        EXPECT_THAT(bounds.Min(), IsNear(least, 1e-4f));
        EXPECT_THAT(bounds.Max(), IsNear(most, 1e-4f));
    }
}

TEST_F(BodyTest, AColliderFollowsAMoveOfANodeWhoseBodyItIsNotAttachedTo) {
    SetGravity({});
    for (const bool secondOfTwo : {false, true}) {
        SCOPED_TRACE(secondOfTwo ? "the node's first body is disabled, its second works"
                                 : "the node's body is disabled");
        Clear();
        Body& upper = AddBody({});
        Node& middle = Node::Create("", &upper.GetNode());
        // A body that is switched off carries nothing, so the limb rides on upper, and a second
        // body on the same node does not change that while the first is there. A move of middle
        // must reach the limb even though middle's own bodies do not hold it.
        middle.AddComponent<Body>().SetEnabled(false);
        if (secondOfTwo) middle.AddComponent<Body>();
        Collider& limb = AddStatic({0, 2, 0});
        limb.GetNode().SetParent(&middle);
        Simulate(kStep);
        middle.SetLocalPosition({3, 0, 0});
        Simulate(kStep);
        const std::optional<Hit> hit = TheWorld().Raycast(Ray({3, 7, 0}, Vector3::Down()));
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, &limb);
        EXPECT_EQ(hit->body, &upper);
    }
}

TEST_F(BodyTest, NodeAndBodyPosesAreSetSeparately) {
    SetGravity({});
    Body& body = AddBody({});
    Node& node = body.GetNode();
    // The body's position and the node's rotation are set one after the other, and neither may
    // undo the other. The node shows the new position only after the step, which must carry over
    // the node's turn without its old position.
    body.SetPosition({5, 0, 0});
    node.SetEulerAngles({0, 90, 0});
    EXPECT_EQ(node.Position(), Vector3::Zero());
    Simulate(kStep);
    EXPECT_THAT(node.Position(), IsNear(Vector3(5, 0, 0), 1e-5f));
    EXPECT_THAT(body.Rotation() * Vector3::Forward(), IsNear(Vector3::Right(), 1e-5f));

    SetAutoSyncTransforms(false);
    node.SetPosition({0, 7, 0});
    EXPECT_NEAR(body.Position().x, 5, 1e-5f);
    SyncTransforms();
    EXPECT_EQ(body.Position(), Vector3(0, 7, 0));
}

TEST_F(BodyTest, EveryMoveChangesThePoseVersionAndRestingKeepsIt) {
    const Vector3 there(3, 2, 1);
    const std::pair<std::string_view, std::function<void(Body&)>> moves[] = {
        {"stepped",
         [](Body& body) {
             body.SetVelocity({0, 2, 0});
             Simulate(kStep);
         }},
        {"teleported", [&](Body& body) { body.SetPosition(there); }},
        {"turned", [](Body& body) { body.SetRotation(Quaternion::Euler(0, 30, 0)); }},
        {"its node moved", [&](Body& body) { body.GetNode().SetPosition(there); }},
        {"asleep and kinematic, teleported without waking",
         [&](Body& body) {
             body.SetKinematic(true);
             Simulate(kStep);
             ASSERT_TRUE(body.IsSleeping());
             // Read after the step that follows the switch to kinematic, so a difference can come
             // only from SetPosition.
             const std::optional<uint64_t> before = body.PoseVersion();
             body.SetPosition(there);
             EXPECT_TRUE(body.IsSleeping());
             EXPECT_NE(body.PoseVersion(), before);
         }},
        {"driven",
         [&](Body& body) {
             body.SetKinematic(true);
             body.MoveTo(there, Quaternion::Euler(0, 30, 0));
             Simulate(kStep);
         }},
    };
    for (const auto& [name, move] : moves) {
        SCOPED_TRACE(name);
        Clear();
        AddFloor();
        Body& body = AddBody({0, 0.5f, 0});
        Simulate(1);
        ASSERT_TRUE(body.IsSleeping());
        // The version is first shown to hold through a second of rest; only then can a later
        // difference be put down to the move.
        const std::optional<uint64_t> resting = body.PoseVersion();
        ASSERT_TRUE(resting);
        Simulate(1);
        EXPECT_EQ(body.PoseVersion(), resting) << "asleep";

        const Vector3 position = body.Position();
        const Quaternion rotation = body.Rotation();
        move(body);
        // Guards the row itself: a new version proves little unless the pose did change.
        EXPECT_TRUE(body.Position() != position || body.Rotation() != rotation) << "the move took";
        EXPECT_NE(body.PoseVersion(), resting);
    }
    Body& other = AddBody({0, 0.5f, 0});
    other.SetEnabled(false);
    EXPECT_EQ(other.PoseVersion(), std::nullopt) << "a body that does not work has its node's pose";
}

TEST_F(BodyTest, OnlyKinematicAndConstrainedBodiesRideAlong) {
    SetGravity({});
    Body& dynamic = AddBody({0, 3, 0});
    Body& kinematic = AddBody({0, 6, 0});
    Body& parent = AddBody({});
    Node& follower = Node::Create();
    follower.AddComponent<ParentConstraint>().Follow(&parent.GetNode(), {0, 9, 0});
    kinematic.SetKinematic(true);
    dynamic.GetNode().SetParent(&parent.GetNode());
    kinematic.GetNode().SetParent(&parent.GetNode());
    parent.SetVelocity({2, 0, 0});
    // The parent covers 2 units in this time. The dynamic body keeps its world position although
    // its node is a child, because the simulation and not the tree decides its pose; the kinematic
    // one is carried along by its node.
    Simulate(1);
    test::StepFrames();
    EXPECT_TRUE(dynamic.IsSleeping());
    EXPECT_THAT(dynamic.GetNode().Position(), IsNear(Vector3(0, 3, 0), 1e-3f));
    EXPECT_THAT(kinematic.Position(), IsNear(Vector3(2, 6, 0), 1e-3f));
    EXPECT_THAT(follower.Position(), IsNear(Vector3(2, 9, 0), 1e-3f));
}

TEST_F(BodyTest, FrozenAxesAndTheSpinLimitHold) {
    Body& body = AddBody({});
    body.SetFrozen(Freeze::PositionY | Freeze::RotationX | Freeze::RotationZ);
    // Gravity is left on here, so the frozen y has to hold against it as well as against the push.
    body.AddForce({1, 1, 0}, ForceMode::VelocityChange);
    body.AddTorque({50, 50, 50}, ForceMode::VelocityChange);
    Simulate(1);
    EXPECT_THAT(body.Position(), IsNear(Vector3(1, 0, 0), 1e-4f));
    // The frozen axes take nothing of the 50, and the free one is cut to the limit of 7 rad/s.
    EXPECT_THAT(body.AngularVelocity(), IsNear(Vector3(0, 7, 0), 1e-3f));
}

TEST_F(BodyTest, ABodyHeldStillKeepsItsPoseToTheBitButAnOverlapStillPushesItOut) {
    // Turned and off their centres of mass, whose frames a step would round their poses through.
    std::vector<Body*> held;
    for (int i = 0; i < 8; ++i) {
        Body& body = AddBody({1.1f + i * 0.37f, 0.9f + i * 0.13f, -0.7f - i * 0.21f});
        body.GetNode().SetRotation(Quaternion::Euler(37.0f * i, 11.0f + i, -23.0f * i));
        dynamic_cast<BoxCollider&>(ColliderOf(body)).SetCenter({0.3f, 0.1f * i, 0.2f});
        body.SetFrozen(Freeze::All);
        // Kept from falling asleep; otherwise the poses could hold because the bodies sleep and
        // not because they are frozen.
        body.SetSleepThreshold(0);
        held.push_back(&body);
    }
    // The first step may still write poses left over from the set-up. Only after it are they
    // recorded and the flags cleared, so that HasChanged speaks for the following second alone.
    Simulate(kStep);
    std::vector<std::pair<Vector3, Quaternion>> poses;
    for (Body* body : held) {
        poses.emplace_back(body->GetNode().Position(), body->GetNode().Rotation());
        body->GetNode().ClearChanged();
    }
    Simulate(1);
    for (size_t i = 0; i < held.size(); ++i) {
        const Node& node = held[i]->GetNode();
        EXPECT_FALSE(node.HasChanged()) << i;
        EXPECT_EQ(node.Position(), poses[i].first) << i;
        EXPECT_EQ(node.Rotation(), poses[i].second) << i;
    }

    SetGravity({});
    // Unit boxes whose centres are 0.6 apart overlap by 0.4, so the body has to rise from 0.3 to
    // about 0.7 to be free. Gravity is off, which leaves the overlap as the only thing to move it.
    Body& stuck = AddBody({5, 0.3f, 0});
    AddStatic({5, -0.3f, 0});
    Simulate(1);
    EXPECT_GT(stuck.GetNode().Position().y, 0.6f);
}

TEST_F(BodyTest, KinematicBodiesLetGoStandToTheBitAsBodiesAtRestDoAndThenFall) {
    // Turned and off their centres of mass, placed or driven while kinematic, step after step: once dynamic, nothing
    // left of the placings may make a step take them for pushed and round their poses through their centres of mass.
    for (const bool driven : {false, true}) {
        SCOPED_TRACE(driven ? "driven" : "placed");
        Clear();
        AddFloor();
        // Set in each pass, because the end of a pass turns gravity on again for the fall.
        SetGravity({});
        std::vector<Body*> bodies;
        for (int i = 0; i < 8; ++i) {
            Body& body = AddBody({});
            dynamic_cast<BoxCollider&>(ColliderOf(body)).SetCenter({0.3f, 0.1f * static_cast<float>(i), 0.2f});
            body.SetSleepThreshold(0);
            body.SetKinematic(true);
            bodies.push_back(&body);
        }
        for (int step = 4; step >= 0; --step) {
            for (size_t i = 0; i < bodies.size(); ++i) {
                // The steps count down to 0, so each body moves on every one of them and ends at
                // along = i; body 2, for one, ends at x = 1.1 + 2 * 2.37 = 5.84.
                const auto along = static_cast<float>(i) + 0.1f * static_cast<float>(step);
                const Vector3 position(1.1f + along * 2.37f, 1.9f + along * 0.13f, -0.7f - along * 0.21f);
                const Quaternion rotation = Quaternion::Euler(37 * along, 11 + along, -23 * along);
                driven ? bodies[i]->MoveTo(position, rotation)
                       : bodies[i]->GetNode().SetPositionAndRotation(position, rotation);
            }
            Simulate(kStep);
        }
        std::vector<std::pair<Vector3, Quaternion>> placed;
        for (Body* body : bodies) {
            body->SetKinematic(false);
            placed.emplace_back(body->GetNode().Position(), body->GetNode().Rotation());
        }
        // With no gravity and no sleeping, the bodies are stepped for half a second with nothing
        // to drive them, so a change of pose could come only from the stepping or from what the
        // placings left behind.
        Simulate(0.5f);
        for (size_t i = 0; i < bodies.size(); ++i) {
            const Node& node = bodies[i]->GetNode();
            EXPECT_EQ(node.Position(), placed[i].first) << i;
            EXPECT_EQ(node.Rotation(), placed[i].second) << i;
        }
        SetGravity({0, -kG, 0});
        // The bodies hang between 1.9 and 2.81, and a free fall of 1.5 s covers 1.125 * kG, enough
        // to bring them all down. This shows that they stood still for want of a force and not
        // because they were stuck.
        Simulate(1.5f);
        for (size_t i = 0; i < bodies.size(); ++i) EXPECT_LT(bodies[i]->GetNode().Position().y, 1) << i << " fallen";
    }
}

TEST_F(BodyTest, InterpolationShowsPosesBetweenStepsWithoutMovingTheBody) {
    SetGravity({});
    Body& body = AddBody({});
    // At 48 per second the body covers one unit per step, as kStep is 1/48. A quarter of a step
    // therefore shows 0.25 when interpolated from the last pose, and 1.25 when carried on beyond
    // the newest one.
    body.SetVelocity({48, 0, 0});
    body.SetInterpolation(Interpolation::Interpolate);
    Simulate(kStep);
    TheWorld().Interpolate(0.25f);
    EXPECT_NEAR(body.GetNode().Position().x, 0.25f, 1e-4f);
    body.SetInterpolation(Interpolation::Extrapolate);
    TheWorld().Interpolate(0.25f);
    EXPECT_NEAR(body.GetNode().Position().x, 1.25f, 1e-4f);
    Simulate(kStep);
    // 2 and not 2.25: the pose shown was for display alone, and the step goes on from the body's
    // own position of 1.
    EXPECT_NEAR(body.GetNode().Position().x, 2, 1e-4f);
}

TEST_F(BodyTest, ACloneHasTheSameBodyAndShape) {
    Body& body = AddBody<CapsuleCollider>({}, Vector3::One(), 0.25f, 3.0f);
    body.SetMass(7);
    ColliderOf(body).SetTrigger(true);
    Body& copy = *body.GetNode().Clone().GetComponent<Body>();
    EXPECT_EQ(copy.Mass(), 7);
    EXPECT_TRUE(ColliderOf(copy).IsTrigger());
    EXPECT_THAT(ColliderOf(copy).WorldBounds().Size(), IsNear(Vector3(0.5f, 3, 0.5f), 1e-5f));
}

TEST_F(BodyTest, AbsurdNumbersLeaveEverythingFinite) {
    // Beside the values that are not finite, 3e38 lies just under the largest float, so that
    // doubling it overflows, while 1e-10 passes a test for zero but has a reciprocal of 1e10.
    for (const float bad : {NAN, kInfinity, -kInfinity, 0.0f, -1.0f, 1e-10f, 3e38f}) {
        SCOPED_TRACE(bad);
        Clear();
        AddFloor();
        const Vector3 vector(bad, bad, bad);
        // Scales that are not finite are replaced by one; the zero, negative, tiny and huge ones
        // go through.
        const Vector3 scale = vector.IsFinite() ? vector : Vector3::One();
        // The order matters below: body 4, made with ordinary sizes, takes the wheel and all the
        // joints but one, its hinge ties it to body 3, and body 2 takes the drive joint.
        Body* bodies[] = {&AddBody({0, 0.2f, 0}, Vector3::One(), vector),
                          &AddBody<SphereCollider>({0, 0.3f, 0}, scale, bad),
                          &AddBody<CapsuleCollider>({0, 0.1f, 0}, Vector3::One(), bad, bad),
                          &AddBody<MeshCollider>({}, scale, CubeMesh()), &AddBody({0, 0.5f, 0})};
        for (Body* body : bodies) {
            ColliderOf(*body).SetMaterial({bad, bad, bad});
            body->SetMass(bad);
            body->SetDrag(bad);
            body->SetCenterOfMass(vector);
            body->SetPosition(vector);
            body->SetVelocity(vector);
            body->AddForceAtPosition(vector, vector);
            body->AddExplosionForce(bad, vector, bad, bad);
        }
        Node& node = bodies[4]->GetNode();
        HingeJoint& hinge = node.AddComponent<HingeJoint>();
        hinge.SetConnectedBody(bodies[3]);
        hinge.SetAxis(vector);
        hinge.SetSpring(HingeJoint::Spring{bad, bad, bad});
        hinge.SetMotor(HingeJoint::Motor{bad, bad});
        hinge.SetLimits(Limits{bad, bad, bad, bad});
        node.AddComponent<SpringJoint>().SetSettings({bad, bad, bad, bad, bad});
        BallJoint& ball = node.AddComponent<BallJoint>();
        ball.SetLimits(BallJoint::ConeLimits{bad, bad, bad, bad});
        ball.SetDrive({bad, bad, bad});
        ball.SetTargetRotation({bad, bad, bad, bad});
        node.AddComponent<SliderJoint>().SetLimits(Limits{bad, bad, bad, bad});
        node.AddComponent<FixedJoint>().SetProjection(FixedJoint::Projection{bad, bad});
        DriveJoint& drive = bodies[2]->GetNode().AddComponent<DriveJoint>();
        drive.SetAnchor(vector);
        drive.SetLinearDrives({Drive{bad, bad, bad}, Drive{bad, bad, bad}, Drive{bad, bad, bad}});
        drive.SetAngularDrives({Drive{bad, bad, bad}, Drive{bad, bad, bad}, Drive{bad, bad, bad}});
        drive.SetTargetPosition(vector);
        drive.SetTargetVelocity(vector);
        drive.SetTargetRotation({bad, bad, bad, bad});
        drive.SetTargetAngularVelocity(vector);
        WheelCollider& wheel = node.AddComponent<WheelCollider>();
        wheel.SetSettings({bad, bad, bad, {}, bad, bad, bad, bad, bad, {bad, bad, bad, bad, bad}});
        wheel.SetMotorTorque(bad);
        wheel.SetSteerAngle(bad);

        // Here the step length itself is the absurd number; the ordinary stepping after it shows
        // that the world still runs.
        TheWorld().Step(bad);
        Simulate(0.5f);
        TheWorld().CastAll(Box{{}, vector}, Vector3::Up(), bad);
        TheWorld().Overlap(Sphere{vector, bad});
        EXPECT_TRUE(wheel.WorldPosition().IsFinite() && wheel.WorldRotation().IsFinite());
        for (Body* body : bodies) {
            EXPECT_TRUE(body->Position().IsFinite() && body->Velocity().IsFinite() && body->Rotation().IsFinite());
            // Zero, negative and NaN masses were among those set, so a body must end up with a
            // positive one whatever it was given.
            EXPECT_GT(body->Mass(), 0);
        }
    }
}

}  // namespace
}  // namespace qv::physics
