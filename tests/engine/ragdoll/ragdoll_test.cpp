/*
 * Drives a ragdoll of four muscles through animation, falls, blows, teleports and mode changes,
 * and checks where its bones and bodies end up. The fixture builds the bones under one node and
 * puts the ragdoll and its reaction on another. Two handlers tie them to the frame loop: the fixed
 * step advances the physics world, and the late update runs the ragdoll's late step. A test
 * changes some state, steps frames or seconds, and then reads positions, pins or states, because
 * effects such as a fading mapping weight show up in a later step.
 */
#include <cstring>
#include <random>

#include "engine/animation/animator.h"
#include "engine/physics/world.h"
#include "engine/ragdoll/humanoid_config.h"
#include "support/engine_test.h"

namespace qv::anim {
namespace {

/// A trunk with a head and one outstretched arm, hovering over a floor.
struct RagdollTest : test::EngineTest {
    // The members declared below are built before this body runs, so the bones, graph, ragdoll and
    // reaction are ready to use here. The floor is 1 thick and centred at y = -0.5, which puts its
    // top at y = 0, the height the tests expect the root to keep.
    RagdollTest() {
        Node& floor = Node::Create();
        floor.SetPosition({0, -0.5f, 0});
        floor.AddComponent<physics::BoxCollider>(Vector3(200, 1, 200));
        root.AddComponent<Animator>().SetGraph(&graph);
        // This order becomes the order of the muscles, and the tests rely on it: front() is the
        // hips, index 2 the arm and back() the hand.
        for (Node* bone : {&hips, &head, &arm, &hand}) {
            const MuscleGroup group = bone == &hips ? MuscleGroup::Hips : MuscleGroup::Arm;
            ragdoll.AddMuscle(*bone, {.group = group, .mass = 3}).AddCollider<physics::BoxCollider>(Vector3::One() / 4);
        }
        ragdoll.SetLimbsCollide(false);
        ragdoll.followsTranslation = true;
        HumanoidConfig::Hard().ApplyTo(ragdoll, &reaction);
    }

    static Node& Bone(std::string name, Node& parent, Vector3 offset) {
        Node& bone = Node::Create(std::move(name), &parent);
        bone.SetLocalPosition(offset);
        return bone;
    }

    // The curve has the same value from time 0 to 1, so the pose does not depend on how far the
    // clip has played. The path starts below the root, as in "Hips/Arm". A second call adds a clip
    // beside the first, so both properties stay held.
    void Hold(std::string_view path, std::string_view property, float value) {
        auto clip = std::make_shared<Clip>();
        clip->SetCurve(path, property, Curve::Constant(0, 1, value));
        graph.Mixer(0).Add(clip);
    }

    // Steps at most the given number of frames and stops early once the state is reached. If the
    // state already holds, no frame is stepped and the result is true. The state is read once more
    // after the loop, so reaching it in the very last frame still counts.
    bool RunUntil(ReactionState state, int steps) {
        while (steps-- > 0 && reaction.State() != state) {
            test::StepFrames();
        }
        return reaction.State() == state;
    }

    // The order of these members matters: each bone needs its parent, the ragdoll needs the root,
    // and the reaction needs the ragdoll. In world space the hips start at (0, 1, 0), the head at
    // (0, 1.6, 0), the arm at (0.3, 1.4, 0) and the hand at (0.8, 1.4, 0).
    Node& root = Node::Create();
    Node& hips = Bone("Hips", root, {0, 1, 0});
    Node& head = Bone("Head", hips, {0, 0.6f, 0});
    Node& arm = Bone("Arm", hips, {0.3f, 0.4f, 0});
    Node& hand = Bone("Hand", arm, {0.5f, 0, 0});
    Graph graph;
    Ragdoll& ragdoll = Node::Create().AddComponent<Ragdoll>(root);
    Reaction& reaction = ragdoll.GetNode().AddComponent<Reaction>(ragdoll);
    Subscription step = FrameLoop::On(Phase::FixedStep).Connect([this] {
        physics::World::Of(root.GetScene()).Step(Clock::FixedDeltaTime());
    });
    Subscription late = FrameLoop::On(Phase::LateUpdate).Connect([this] { ragdoll.LateStep(); });
};

TEST_F(RagdollTest, HoldsItsPoseFallsWhenUnpinnedAndGetsUpWhereItLies) {
    test::StepSeconds(2);
    // The hand's rest position is the sum of its offsets: x = 0.3 + 0.5 and y = 1 + 0.4.
    EXPECT_LT(Vector3::Distance(hand.Position(), {0.8f, 1.4f, 0}), 0.02f);

    // Getting up is held back so that the four seconds below end with the body lying down, however
    // soon it comes to rest.
    reaction.canGetUp = false;
    reaction.unpinVelocity = {0, 0, 4};
    reaction.SetState(ReactionState::Unpinned);
    ragdoll.muscleSpring = 0;
    ragdoll.angularLimits = true;
    test::StepSeconds(4);
    EXPECT_LT(hips.Position().y, 0.4f);
    // The root has to travel with the falling body along z, yet stay at floor height, or the
    // figure would get up in the wrong place.
    EXPECT_GT(root.Position().z, 1.5f);
    EXPECT_NEAR(root.Position().y, 0, 0.01f);
    // With the springs at zero, only the joint still keeps the hand at its bone's length of 0.5
    // from the arm.
    EXPECT_NEAR(Vector3::Distance(arm.Position(), hand.Position()), 0.5f, 0.02f);
    EXPECT_EQ(ragdoll.CollisionPinWeight(), 0);

    reaction.canGetUp = true;
    ASSERT_TRUE(RunUntil(ReactionState::GetUp, 48));
    ASSERT_TRUE(RunUntil(ReactionState::Avatar, 60));
    // An upright head is 1 + 0.6 above the root, wherever the root has come to lie.
    EXPECT_LT(Vector3::Distance(head.Position(), root.Position() + Vector3(0, 1.6f, 0)), 0.05f);
}

TEST_F(RagdollTest, ADeadRagdollFallsLimpAndStaysDownWhateverIsSetLater) {
    // Starting from kinematic shows that the kill itself makes the bodies active, since they could
    // not fall otherwise.
    ragdoll.SetMode(RagdollMode::Kinematic);
    test::StepSeconds(1);
    ragdoll.Kill();
    // Neither a fresh configuration nor a request for the Avatar state may revive a dead ragdoll,
    // so the state checked below is still Unpinned.
    HumanoidConfig::Hard().ApplyTo(ragdoll, &reaction);
    reaction.SetState(ReactionState::Avatar);
    test::StepSeconds(4);
    EXPECT_EQ(ragdoll.Mode(), RagdollMode::Active);
    EXPECT_EQ(reaction.State(), ReactionState::Unpinned);
    EXPECT_LT(hips.Position().y, 0.4f);
    EXPECT_NEAR(root.Position().y, 0, 0.01f);
}

TEST_F(RagdollTest, SpringsAloneBendTheJointsAsAnimated) {
    ragdoll.pinWeight = 0;
    // Without pins nothing would hold the figure up, so the hips, which are the first muscle, are
    // frozen as a fixed base for the joints.
    ragdoll.Muscles().front().GetBody().SetFrozen(physics::Freeze::All);
    Hold("Hips/Arm", "localEulerAngles.y", -90);
    test::StepSeconds(2);
    Hold("Hips/Arm", "m_LocalPosition.x", 0.5f);
    test::StepSeconds(2);
    // The turn of -90 degrees about y swings the hand's offset from (0.5, 0, 0) to (0, 0, 0.5).
    // The second clip moves the arm from x = 0.3 to 0.5, so the hand belongs at (0.5, 1.4, 0.5).
    EXPECT_LT(Vector3::Distance(hand.Position(), {0.5f, 1.4f, 0.5f}), 0.05f);
}

TEST_F(RagdollTest, OnlyAHardBlowKnocksItDown) {
    // The light ball has to come first. After the heavy one the ragdoll is already unpinned, and
    // RunUntil would return true at once for any ball that followed.
    for (const float mass : {0.2f, 60.0f}) {
        Node& ball = Node::Create();
        ball.SetPosition({0, 1.1f, -1});
        ball.AddComponent<physics::SphereCollider>(0.2f);
        physics::Body& body = ball.AddComponent<physics::Body>();
        body.SetMass(mass);
        body.SetVelocity({0, 0, 10});
        EXPECT_EQ(RunUntil(ReactionState::Unpinned, 48), mass > 1) << mass;
        // Removing the ball keeps it from touching the ragdoll during the next round.
        ball.DestroyImmediate();
    }
}

TEST_F(RagdollTest, TheBonesFadeToTheAnimationFromTheStepAfterTheLastPinIsRegained) {
    reaction.normalMode = NormalMode::Unmapped;
    test::StepFrames(2);
    ASSERT_EQ(reaction.State(), ReactionState::Avatar);
    ragdoll.mappingWeight = 1;
    Muscle& hurt = ragdoll.Muscles().back();
    // The pin is short by half of what one fixed step regains, so a single step is enough to fill
    // it.
    hurt.SetPin(1 - reaction.config.regainPinSpeed * Clock::FixedDeltaTime() / 2);

    // The step regains the pin whole, but found it short of that.
    test::StepFrames();
    EXPECT_EQ(hurt.Pin(), 1);
    EXPECT_EQ(ragdoll.mappingWeight, 1);
    // This step finds the pins whole from its start, so the mapping weight begins to fall here and
    // not one step earlier.
    test::StepFrames();
    EXPECT_LT(ragdoll.mappingWeight, 1);
}

TEST_F(RagdollTest, PinsLeftWholeByTheLastStepStillMoveAtTheReactionsSpeed) {
    test::StepFrames(2);
    ASSERT_EQ(reaction.State(), ReactionState::Avatar);
    // Whole pins are the case under test: a shortcut that skipped a muscle because its pin is
    // already 1 would also ignore the negative speed set below.
    for (const Muscle& muscle : ragdoll.Muscles()) ASSERT_EQ(muscle.Pin(), 1);
    // A speed below zero takes whole pins down, as it does any others.
    reaction.config.regainPinSpeed = -1;
    test::StepSeconds(0.1f);
    for (const Muscle& muscle : ragdoll.Muscles()) EXPECT_LT(muscle.Pin(), 1);
}

TEST_F(RagdollTest, ModesAndTeleportsLeaveItStandingOnItsBones) {
    reaction.normalMode = NormalMode::Kinematic;
    root.SetPosition({5, 0, 0});
    test::StepFrames(2);
    EXPECT_EQ(ragdoll.Mode(), RagdollMode::Kinematic);
    // The root position of the ragdoll is that of the hips, so a target root at (5, 0, 0) gives a
    // height of 1.
    EXPECT_EQ(ragdoll.RootPosition(), Vector3(5, 1, 0));

    reaction.normalMode = NormalMode::Unmapped;
    test::StepFrames(2);
    EXPECT_EQ(ragdoll.Mode(), RagdollMode::Active);
    root.SetPosition({50, 0, 0});
    // Here false is the wanted result: all 20 frames pass and the jump of 45 along x does not
    // count as a blow that knocks the figure down.
    EXPECT_FALSE(RunUntil(ReactionState::Unpinned, 20));
    EXPECT_LT(Vector3::Distance(ragdoll.RootPosition(), {50, 1, 0}), 0.02f);
    EXPECT_EQ(hips.Position(), Vector3(50, 1, 0));

    ragdoll.SetMode(RagdollMode::Disabled);
    // The sphere reaches down to y = 0.5 and so clears the floor, which leaves the muscles'
    // colliders as the ones it could find. Disabling has to take them out of the world.
    EXPECT_TRUE(physics::World::Of(root.GetScene()).Overlap(physics::Sphere{hips.Position(), 0.5f}).empty());
    ragdoll.SetMode(RagdollMode::Active);
    // Frames are stepped with a bone gone, so the late step has to cope with a missing target as
    // well as report it.
    hand.DestroyImmediate();
    test::StepFrames(2);
    EXPECT_FALSE(ragdoll.IsIntact());
}

TEST_F(RagdollTest, AFallingBodyThatIsTeleportedComesToRestThereWhetherItShiftsOrSnaps) {
    const Vector3 offset{0, 3, 10};
    struct Row {
        std::string_view teleport;
        std::function<void()> make;
        bool snaps;
    };
    // The lambdas run later than the table is built, so the second one reads the root's position
    // after the fall has begun to carry it along.
    const Row rows[] = {
        {"shifted as it lies", [&] { ragdoll.TeleportBy(offset); }, false},
        {"snapped onto its bones", [&] { ragdoll.Teleport(root.Position() + offset, Quaternion::Identity(), true); },
         true},
    };
    for (const Row& row : rows) {
        reaction.canGetUp = false;
        reaction.unpinVelocity = {0, 0, 4};
        reaction.SetState(ReactionState::Unpinned);
        test::StepFrames(6);
        // Unless the body is really moving here, the check for zero velocity after the teleport
        // would prove nothing.
        ASSERT_GT(ragdoll.Muscles().front().GetBody().Velocity().Magnitude(), 1) << row.teleport;
        // Read before the teleport, since a shift is measured from where the body lay, while a
        // snap is measured from the root's new position.
        const Vector3 lying = ragdoll.RootPosition();

        row.make();
        // The hips stand a metre above the target root in the animation.
        const Vector3 expected = row.snaps ? root.Position() + Vector3(0, 1, 0) : lying + offset;
        EXPECT_LT(Vector3::Distance(ragdoll.RootPosition(), expected), 1e-4f) << row.teleport;
        for (const Muscle& muscle : ragdoll.Muscles()) {
            EXPECT_EQ(muscle.GetBody().Velocity(), Vector3()) << row.teleport << ", " << muscle.Target()->Name();
            EXPECT_EQ(muscle.GetBody().AngularVelocity(), Vector3()) << row.teleport << ", " << muscle.Target()->Name();
        }
        // Both rows use the same ragdoll, so it gets time to stand up before the next row drops it
        // again.
        reaction.canGetUp = true;
        RunUntil(ReactionState::Avatar, 200);
    }
}

/// The phases of the trigger reports that its node hears from each other collider, an entry for each change.
struct TriggerPhases final : physics::ContactListener {
    // Repeated reports of one phase are folded into one entry: Enter, Stay, Stay, Exit is kept as
    // Enter, Stay, Exit. Passing through twice would still show, as a second Enter.
    void OnTrigger(physics::ContactPhase phase, physics::Collider&, physics::Collider& other) override {
        std::vector<physics::ContactPhase>& phases = heard[&other];
        if (phases.empty() || phases.back() != phase) phases.push_back(phase);
    }
    std::map<const physics::Collider*, std::vector<physics::ContactPhase>> heard;
};

TEST_F(RagdollTest, KinematicMusclesFollowTheirBonesThroughATriggerAndWakeWhatTheyMeet) {
    ragdoll.SetMode(RagdollMode::Kinematic);
    Node& gate = Node::Create();
    gate.SetPosition({3, 1, 0});
    // The gate spans x from 2.75 to 3.25. Muscle boxes are 0.25 wide and move 0.1 a frame, so they
    // overlap it for several frames and a Stay has time to be heard.
    gate.AddComponent<physics::BoxCollider>(Vector3(0.5f, 4, 4)).SetTrigger(true);
    const TriggerPhases& phases = gate.AddComponent<TriggerPhases>();
    Node& crate = Node::Create();
    crate.SetPosition({6, 1, 0});
    crate.AddComponent<physics::BoxCollider>(Vector3::One() / 2);
    physics::Body& crateBody = crate.AddComponent<physics::Body>();
    // Without gravity the crate keeps floating at y = 1, in the path of the hips, and can be put
    // to sleep there.
    crateBody.SetUseGravity(false);
    test::StepFrames(1);
    crateBody.Sleep();

    bool woke = false;
    for (float x = 0.1f; x < 9; x += 0.1f) {
        root.SetPosition({x, 0, 0});
        test::StepFrames(1);
        for (Muscle& muscle : ragdoll.Muscles()) {
            EXPECT_LT(Vector3::Distance(muscle.GetBody().Position(), muscle.Target()->Position()), 1e-4f)
                << muscle.Target()->Name() << " at x = " << x;
        }
        // Latched, because the crate may have gone back to sleep by the end of the walk.
        woke = woke || !crateBody.IsSleeping();
    }
    for (const Muscle& muscle : ragdoll.Muscles()) {
        const auto heard = phases.heard.find(muscle.Colliders().front().Get());
        ASSERT_NE(heard, phases.heard.end()) << muscle.Target()->Name();
        EXPECT_THAT(heard->second, testing::ElementsAre(physics::ContactPhase::Enter, physics::ContactPhase::Stay,
                                                        physics::ContactPhase::Exit))
            << muscle.Target()->Name();
    }
    EXPECT_TRUE(woke);
}

template <class T>
bool SameBits(const T& a, const T& b) {
    // Comparing bytes is stricter than comparing floats: 0 and -0 count as different here. It
    // suits types without padding, whose bytes are all part of the value.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST_F(RagdollTest, AKinematicMuscleStandsWhereAPlacingOnItsBoneWouldPutItWhateverMovedBetweenFrames) {
    Node& holder = Node::Create("Holder");
    ragdoll.GetNode().SetParent(&holder);
    ragdoll.SetMode(RagdollMode::Kinematic);
    // Each frame some bones hold still and the others turn anew, just before the late step.
    std::mt19937 random(35);
    std::uniform_real_distribution<float> degrees(-40, 40);
    // This handler takes the place of the fixture's own in the late update, so that the bones turn
    // before the late step reads them.
    late = FrameLoop::On(Phase::LateUpdate).Connect([&] {
        for (Node* bone : {&hips, &head, &arm, &hand}) {
            if (random() % 2 == 0) {
                bone->SetLocalRotation(Quaternion::Euler(degrees(random), degrees(random), degrees(random)));
            }
        }
        ragdoll.LateStep();
    });
    const auto shift = [](Node& node) { node.SetPosition(node.Position() + Vector3(0, 0.01f, 0.02f)); };
    struct Row {
        std::string_view between;
        std::function<void()> make;
    };
    const Row rows[] = {
        {"nothing", [] {}},
        {"a muscle's node moved", [&] { shift(ragdoll.Muscles()[2].GetNode()); }},
        {"the ragdoll's node moved", [&] { shift(ragdoll.GetNode()); }},
        {"the ragdoll's parent turned", [&] { holder.SetRotation(holder.Rotation() * Quaternion::Euler(0, 1, 0)); }},
        {"the ragdoll's parent scaled", [&] { holder.SetLocalScale(holder.LocalScale() * 1.01f); }},
        {"made active and kinematic again",
         [&] {
             ragdoll.SetMode(RagdollMode::Active);
             ragdoll.SetMode(RagdollMode::Kinematic);
         }},
        {"teleported with its pose",
         [&] { ragdoll.Teleport(root.Position() + Vector3(0.1f, 0, 0), Quaternion::Identity(), false); }},
    };
    // The probe hangs under the ragdoll's node, so its local values go through the same parents,
    // turned and scaled by the rows above, as those it is compared with.
    Node& placed = Node::Create("Placed", &ragdoll.GetNode());
    for (int frame = 0; frame < 300; ++frame) {
        const Row& row = rows[random() % std::size(rows)];
        row.make();
        test::StepFrames(1);
        for (Muscle& muscle : ragdoll.Muscles()) {
            const Node& node = muscle.GetNode();
            placed.SetPositionAndRotation(muscle.Target()->Position(), muscle.Target()->Rotation());
            EXPECT_TRUE(SameBits(node.LocalPosition(), placed.LocalPosition()) &&
                        SameBits(node.LocalRotation(), placed.LocalRotation()))
                << node.Name() << " after " << row.between << " in frame " << frame;
            EXPECT_LT(Vector3::Distance(muscle.GetBody().Position(), node.Position()), 1e-5f) << node.Name();
        }
    }
}

TEST_F(RagdollTest, IsNoLongerIntactOnceAnyOfItsPartsIsGone) {
    struct Row {
        std::string_view destroyed;
        // Takes the parts as arguments because each row gets a new figure; the names root and arm
        // here hide the fixture's members.
        std::function<void(Node& root, Node& arm, Ragdoll& limbs)> destroy;
        bool intact;
    };
    const Row rows[] = {
        {"something else", [](Node&, Node&, Ragdoll&) { Node::Create().DestroyImmediate(); }, true},
        {"a bone", [](Node&, Node& arm, Ragdoll&) { arm.DestroyImmediate(); }, false},
        {"a bone, at the end of the frame", [](Node&, Node& arm, Ragdoll&) { arm.Destroy(); }, false},
        {"the target root", [](Node& root, Node&, Ragdoll&) { root.DestroyImmediate(); }, false},
        {"a joint",
         [](Node&, Node&, Ragdoll& limbs) {
             limbs.Muscles().back().GetNode().GetComponent<physics::BallJoint>()->DestroyImmediate();
         },
         false},
        {"a body", [](Node&, Node&, Ragdoll& limbs) { limbs.Muscles().back().GetBody().DestroyImmediate(); }, false},
    };
    for (const Row& row : rows) {
        Node& target = Node::Create();
        Node& trunk = Bone("Trunk", target, {0, 1, 0});
        Node& arm = Bone("Arm", trunk, {0.3f, 0.4f, 0});
        Ragdoll& limbs = Node::Create().AddComponent<Ragdoll>(target);
        EXPECT_FALSE(limbs.IsIntact()) << "without muscles";
        limbs.AddMuscle(trunk, {});
        limbs.AddMuscle(arm, {});
        ASSERT_TRUE(limbs.IsIntact()) << row.destroyed;
        row.destroy(target, arm, limbs);
        // A node passed to Destroy goes away at the end of the frame, so one frame has to pass
        // before the check.
        test::StepFrames(1);
        EXPECT_EQ(limbs.IsIntact(), row.intact) << row.destroyed;
    }
}

}  // namespace
}  // namespace qv::anim
