/*
 * Builds small scenes, steps the world and compares what listeners heard with the order, the
 * partners and the geometry that each scene implies. Three listeners take the reports: one keeps
 * phases and the last contact of each, one keeps the pairs that began to touch, and one keeps a
 * single flag for overlap. Contact and trigger reports are mostly folded into one path, so the
 * same expectations serve solid and trigger colliders. The usual order is to build, simulate,
 * check, then disturb the scene and simulate again, and since the records add up over a test,
 * later expectations include the earlier phases unless a test clears them.
 */
#include "engine/physics/contact_listener.h"

#include "engine/physics/physics_test.h"

namespace qv::physics {
namespace {

using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using enum ContactPhase;

// Each report is recorded before `react` runs, so a reaction that destroys or adds things finds
// the record of its own report already complete.
struct Recorder final : ContactListener {
    void OnContact(ContactPhase phase, const Contact& contact) override {
        // Only repeated `Stay` is folded: Enter, Stay, Stay, Exit is kept as three entries, while
        // two Enters in a row would stay two and fail the expected sequence.
        if (phases.empty() || phases.back() != phase || phase != Stay) phases.push_back(phase);
        last[phase] = contact;
        react();
    }
    // A trigger report has no normal, velocity or impulse to pass on, so those members of the
    // recorded contact keep their defaults and mean nothing.
    void OnTrigger(ContactPhase phase, Collider& own, Collider& other) override { OnContact(phase, {&own, &other}); }

    std::vector<ContactPhase> phases;  ///< With each run of `Stay` as one.
    // Holds the newest contact of each phase. Reading a phase that was never heard inserts an
    // empty contact, with no collider in it.
    std::map<ContactPhase, Contact> last;
    // Does nothing by default, so that it can be called unconditionally; calling an empty
    // `std::function` would throw.
    std::function<void()> react = [] {};
};

using ContactListenerTest = PhysicsTest;

// The foot has no body of its own, so it counts as part of the body it hangs from: the body's node
// hears the landing, the foot's node hears nothing, and the contact still names the foot as `own`.
// The floor has no body, so its own node hears.
TEST_F(ContactListenerTest, ContactsNameTheMemberAndFaceTheReceiver) {
    Collider& floor = AddFloor();
    Body& body = AddBody({0, 3, 0});
    Collider& foot = AddStatic({0, 1, 0});
    // The foot keeps its place in the world, 2 m below the body's middle. Its underside is then
    // 0.5 m above the floor, and it lands before the body's own box can.
    foot.GetNode().SetParent(&body.GetNode());
    body.SetMass(2);
    Recorder& onBody = body.GetNode().AddComponent<Recorder>();
    Recorder& onFoot = foot.GetNode().AddComponent<Recorder>();
    Recorder& onFloor = floor.GetNode().AddComponent<Recorder>();
    Simulate(2);
    // Long enough to part the foot from the floor, and too short for it to come down again, which
    // would add a second Enter.
    body.SetVelocity({0, 5, 0});
    Simulate(0.2f);

    ASSERT_THAT(onBody.phases, ElementsAre(Enter, Stay, Exit));
    EXPECT_EQ(onFloor.phases, onBody.phases);
    EXPECT_TRUE(onFoot.phases.empty());
    const Contact& landing = onBody.last[Enter];
    // A fall of h metres from rest ends at sqrt(2 * g * h), here with h = 0.5. Stopping the mass
    // of 2 at that speed takes an impulse of 2 * speed.
    const float speed = std::sqrt(2 * kG * 0.5f);
    EXPECT_EQ(landing.own, &foot);
    EXPECT_EQ(landing.other, &floor);
    EXPECT_THAT(landing.normal, IsNear(Vector3::Up(), 1e-4f));
    EXPECT_THAT(landing.relativeVelocity, IsNear(Vector3(0, speed, 0), 0.2f));
    EXPECT_THAT(landing.impulse, IsNear(Vector3(0, 2 * speed, 0), 1.2f));
    // Both sides get the same contact, each with the normal turned towards itself.
    EXPECT_THAT(onFloor.last[Enter].normal, IsNear(Vector3::Down(), 1e-4f));
}

// Thrown up at 4 m/s, the box is in the air for 8 / kG seconds. That has to be more than the 0.4 s
// after the throw, so that Exit is the last phase there, and less than the 0.9 s up to the next
// check, so that it has landed by then.
TEST_F(ContactListenerTest, EveryLandingOfABoxThrownUpAgainIsReportedWithItsImpulse) {
    AddFloor();
    Body& body = AddBody({0, 0.6f, 0});
    body.SetMass(2);
    Recorder& recorder = body.GetNode().AddComponent<Recorder>();
    for (int landing = 1; landing <= 3; ++landing) {
        Simulate(0.5f);
        // The first landing gives Enter and Stay, and each later one adds Exit, Enter and Stay: 2,
        // 5 and 8 phases.
        ASSERT_EQ(recorder.phases.size(), 3 * landing - 1) << "landing " << landing;
        ASSERT_EQ(recorder.phases.back(), Stay);
        // The first landing ends a fall of only 0.1 m, so it is slower than the 4 m/s at which the
        // later ones come down.
        if (landing > 1) {
            EXPECT_THAT(recorder.last[Enter].impulse, IsNear(Vector3(0, 2 * 4, 0), 1.5f)) << "landing " << landing;
        }
        body.SetVelocity({0, 4, 0});
        Simulate(0.4f);
        EXPECT_EQ(recorder.phases.back(), Exit);
    }
}

TEST_F(ContactListenerTest, AListenerHearsFromWhenItStartsWorkingToWhenItStops) {
    AddFloor();
    Body& body = AddBody({0, 0.6f, 0});
    Recorder& recorder = body.GetNode().AddComponent<Recorder>();
    // Disabled before the first step, so the box lands unheard, and the first round below starts
    // within a contact whose Enter the listener missed.
    recorder.SetEnabled(false);
    Simulate(0.5f);
    const auto jump = [&] {
        recorder.phases.clear();
        body.SetVelocity({0, 4, 0});
        Simulate(1.5f);
    };
    for (const bool enabled : {true, false, true}) {
        recorder.SetEnabled(enabled);
        jump();
        if (enabled) {
            // The contact is already under way when the listener is enabled, so it begins with
            // Stay and gets no late Enter. The jump then brings Exit, and the landing Enter and
            // Stay.
            EXPECT_THAT(recorder.phases, ElementsAre(Stay, Exit, Enter, Stay));
        } else {
            EXPECT_THAT(recorder.phases, IsEmpty());
        }
    }
}

// The sensor has no velocity of its own; it moves because its node follows the carrier's. At 5 m/s
// from x = -5 it touches the zone at x = -1 after 0.8 s and leaves it at x = 1 after 1.2 s, so by
// 1.4 s all three phases are in.
TEST_F(ContactListenerTest, ANestedKinematicTriggerMeetsAStaticTriggerAndLetsSleepersSleep) {
    SetGravity({});
    Body& carrier = AddBody({-5, 5, 0});
    Body& sensor = AddBody<SphereCollider>({-5, 0, 0});
    sensor.SetKinematic(true);
    ColliderOf(sensor).SetTrigger(true);
    sensor.GetNode().SetParent(&carrier.GetNode());
    Recorder& recorder = sensor.GetNode().AddComponent<Recorder>();
    Collider& zone = AddStatic({});
    zone.SetTrigger(true);
    Body& sleeper = AddBody({4, 0, 0});
    sleeper.Sleep();

    carrier.SetVelocity({5, 0, 0});
    Simulate(1.4f);
    EXPECT_THAT(recorder.phases, ElementsAre(Enter, Stay, Exit));
    EXPECT_EQ(recorder.last[Exit].other, &zone);
    // The sensor goes on from x = 2 to x = 4 and reaches the sleeper at x = 3. The meeting is
    // reported, yet a trigger must not wake what it overlaps.
    Simulate(0.4f);
    EXPECT_EQ(recorder.last[Enter].other, &ColliderOf(sleeper));
    EXPECT_TRUE(sleeper.IsSleeping());
}

TEST_F(ContactListenerTest, AStillTriggerMeetsWhatItGrowsOverAndLeavesWhatItShrinksFrom) {
    SetGravity({});
    Body& body = AddBody({});
    // Keeps the body awake although nothing moves it.
    body.SetSleepThreshold(0);
    // Near enough for the two to be paired, but apart.
    SphereCollider& zone = AddStatic<SphereCollider>({1.4f, 1.4f, 0}, Vector3::One(), 1.0f);
    zone.SetTrigger(true);
    Recorder& recorder = zone.GetNode().AddComponent<Recorder>();
    Simulate(0.2f);
    EXPECT_TRUE(recorder.phases.empty());

    // The body's nearest edge is at (0.5, 0.5), which is 0.9 * sqrt(2) = 1.27 m from the zone's
    // middle: out of reach of a radius of 1, within reach of 1.5. Neither collider moves, so the
    // change of size alone has to bring the pair up again.
    zone.SetRadius(1.5f);
    Simulate(0.2f);
    EXPECT_THAT(recorder.phases, ElementsAre(Enter, Stay));
    EXPECT_EQ(recorder.last[Stay].other, &ColliderOf(body));
    zone.SetRadius(1);
    Simulate(0.2f);
    EXPECT_THAT(recorder.phases, ElementsAre(Enter, Stay, Exit));
}

TEST_F(ContactListenerTest, APairThatMayNoLongerTouchEndsBeforeTheStepGoesOnWhicheverOfItsCollidersItReachesFirst) {
    // A trigger that has moved meets two blocks, and one of the blocks then ignores it. The step reaches the trigger
    // first or the block first; either way the ignored pair ends before the trigger's other pair stays.
    struct Heard final : ContactListener {
        void OnTrigger(ContactPhase phase, Collider&, Collider& other) override { heard.emplace_back(phase, &other); }
        std::vector<std::pair<ContactPhase, Collider*>> heard;
    };
    for (const bool triggerFirst : {true, false}) {
        SCOPED_TRACE(triggerFirst ? "the trigger moved first" : "the block ignores it first");
        Clear();
        Collider& trigger = AddStatic({0, 0, 0}, {2, 2, 2});
        trigger.SetTrigger(true);
        Heard& heard = trigger.GetNode().AddComponent<Heard>();
        Body& ignoring = AddBody({0.5f, 0, 0});
        Body& staying = AddBody({-0.5f, 0, 0});
        // Kinematic, because this test leaves gravity on and the blocks must stay where they are.
        ignoring.SetKinematic(true);
        staying.SetKinematic(true);
        Simulate(kStep);
        // Both pairs begin in the same step, and their order among themselves is left open here.
        // Only the later check fixes an order.
        ASSERT_THAT(heard.heard, UnorderedElementsAre(std::pair(Enter, &ColliderOf(ignoring)),
                                                      std::pair(Enter, &ColliderOf(staying))));
        heard.heard.clear();
        // A move of 1 cm leaves the trigger, 2 m wide, overlapping both blocks, so that only the
        // ignoring can end a pair. The sync hands the move to the physics at once, which makes the
        // order of the two calls below count.
        const auto move = [&] {
            trigger.GetNode().SetPosition({0, 0.01f, 0});
            SyncTransforms();
        };
        if (triggerFirst) move();
        ColliderOf(ignoring).IgnoreCollision(trigger, true);
        if (!triggerFirst) move();
        Simulate(kStep);
        EXPECT_THAT(heard.heard,
                    ElementsAre(std::pair(Exit, &ColliderOf(ignoring)), std::pair(Stay, &ColliderOf(staying))));
    }
}

// Both boxes start 1 cm deep in the floor, so both contacts are due in the first step. The first
// report destroys both bodies: the second is then never delivered, and no Exit follows for either.
// A second call of `react` would use dead references, so the single Enter also shows that it ran
// once.
TEST_F(ContactListenerTest, AListenerMayDestroyWhatIsStillToBeReported) {
    Recorder& recorder = AddFloor().GetNode().AddComponent<Recorder>();
    Body& first = AddBody({0, 0.49f, 0});
    Body& second = AddBody({3, 0.49f, 0});
    recorder.react = [&] {
        first.GetNode().DestroyImmediate();
        second.GetNode().DestroyImmediate();
    };
    Simulate(0.2f);
    EXPECT_THAT(recorder.phases, ElementsAre(Enter));
}

TEST_F(ContactListenerTest, AReportGoesToTheListenersAsTheyWereWhateverTheFirstOneChanges) {
    // Few listeners and many, which a report goes through in different ways.
    for (const size_t count : {size_t{2}, size_t{6}}) {
        SCOPED_TRACE(count);
        Clear();
        AddFloor();
        Body& body = AddBody({0, 0.49f, 0});
        std::vector<Recorder*> recorders;
        for (size_t i = 0; i < count; ++i) recorders.push_back(&body.GetNode().AddComponent<Recorder>());
        Recorder* added = nullptr;
        // The first listener changes the list in the middle of the Enter report. The others that
        // remain must still hear that Enter, and the new one must not, so its record begins with
        // Stay in the second step.
        recorders.front()->react = [&] {
            // `react` runs on every report, but the list may change only once.
            if (added) return;
            added = &body.GetNode().AddComponent<Recorder>();
            // With at least two recorders the last is never the one whose `react` is running. Its
            // pointer is dropped at once, because the loop below reads through those that remain.
            recorders.back()->DestroyImmediate();
            recorders.pop_back();
            // Has the node's list of listeners filled again while the report goes through it.
            EXPECT_TRUE(body.IsListenedTo());
        };
        Simulate(2 * kStep);
        for (const Recorder* recorder : recorders) EXPECT_THAT(recorder->phases, ElementsAre(Enter, Stay));
        ASSERT_TRUE(added);
        EXPECT_THAT(added->phases, ElementsAre(Stay));
    }
}

TEST_F(ContactListenerTest, AColliderMovedOnItsBodyMeetsWhatItReachesWhetherItCreepsOrJumps) {
    SetGravity({});
    Body& body = AddBody({});
    Node& arm = AddStatic({0, 3, 0}).GetNode();
    arm.SetParent(&body.GetNode());
    Collider& nearZone = AddStatic({2.5f, 3, 0});
    Collider& farZone = AddStatic({0, 3, -20});
    nearZone.SetTrigger(true);
    farZone.SetTrigger(true);
    Recorder& near = nearZone.GetNode().AddComponent<Recorder>();
    Recorder& far = farZone.GetNode().AddComponent<Recorder>();
    Simulate(0.1f);

    // Three centimetres a step stay within the box that the broad phase keeps for a while, and then leave it.
    const auto creep = [&] { arm.SetLocalPosition(arm.LocalPosition() + Vector3(0.03f, 0, 0)); };
    // The arm's face starts at x = 0.5 and the zone's at x = 2, so 1.5 m, or 50 steps of 3 cm, lie
    // between them. This stretch has to end before that, and the next one after it.
    Simulate(0.5f, creep);
    EXPECT_TRUE(near.phases.empty());
    Simulate(1, creep);
    EXPECT_THAT(near.phases, ElementsAre(Enter, Stay));

    // The body still stands at the origin, so this local position is exactly that of the far zone.
    // One step must bring both the Exit from the old place and the Enter at the new one.
    arm.SetLocalPosition({0, 3, -20});
    Simulate(kStep);
    EXPECT_THAT(near.phases, ElementsAre(Enter, Stay, Exit));
    EXPECT_THAT(far.phases, ElementsAre(Enter));
}

/// Every pair of colliders that began to touch, in order.
struct Meetings final : ContactListener {
    void OnContact(ContactPhase phase, const Contact& contact) override {
        // Stay and Exit are dropped, so a pair is listed once for each time it meets, and again if
        // it parts and comes back.
        if (phase == Enter) met.emplace_back(contact.own, contact.other);
    }
    void OnTrigger(ContactPhase phase, Collider& own, Collider& other) override { OnContact(phase, {&own, &other}); }

    std::vector<std::pair<const Collider*, const Collider*>> met;
};

TEST_F(ContactListenerTest, TheCollidersOfABodyThatTurnsMeetThoseOfAnotherBodyEachByItsOwnShape) {
    SetGravity({});
    // The new node has a collider and no body, so the collider belongs to the body of its parent,
    // at an offset from it.
    const auto addPart = [](Body& body, Vector3 local) -> Collider& {
        Node& node = Node::Create("", &body.GetNode());
        node.SetLocalPosition(local);
        return node.AddComponent<BoxCollider>();
    };
    // Turned where it stands, so that its own node never comes near the other body.
    Body& turner = AddBody({});
    turner.SetKinematic(true);
    Collider& arm = addPart(turner, {3, 0, 0});
    // Reports on a trigger go to its own node and contacts of a solid part to the body's node, so
    // the two ends of the turner are heard by different listeners.
    arm.SetTrigger(true);
    Collider& paddle = addPart(turner, {-3, 0, 0});
    Meetings& onTurner = turner.GetNode().AddComponent<Meetings>();
    Meetings& onArm = arm.GetNode().AddComponent<Meetings>();
    Body& target = AddBody({0, 0, 3});
    Collider& ahead = ColliderOf(target);
    Collider& behind = addPart(target, {0, 0, -6});
    Simulate(0.5f);

    const auto turn = [&](int times) {
        for (int i = 0; i < times; ++i) {
            // Multiplied from the left, each 3 degrees turn the body about the world's up axis: 20
            // calls make 60 degrees, the next 20 make 120, and the arm passes the other body's
            // collider at 90.
            turner.GetNode().SetRotation(Quaternion::AngleAxis(3, Vector3::Up()) * turner.GetNode().Rotation());
            Simulate(kStep);
        }
    };
    // Neither end reaches the other body within 60 degrees.
    turn(20);
    EXPECT_THAT(onTurner.met, IsEmpty());
    EXPECT_THAT(onArm.met, IsEmpty());
    turn(20);
    ASSERT_FALSE(onArm.met.empty());
    // Each end meets the collider of the other body that lay in its way.
    const Collider* metByArm = onArm.met[0].second;
    // The paddle is opposite the arm, so it meets whichever collider the arm did not. This holds
    // for either sense of turning.
    const Collider* inPaddlesWay = metByArm == &ahead ? &behind : &ahead;
    EXPECT_THAT(onArm.met[0].second, AnyOf(&ahead, &behind));
    // The target is free to move, and the paddle pushes it, so further meetings may follow. Only
    // the expected pair is looked for.
    EXPECT_THAT(onTurner.met, Contains(std::pair<const Collider*, const Collider*>(&paddle, inPaddlesWay)));
}

TEST_F(ContactListenerTest, ATriggerOnABodyPlacedInSmallStepsEntersAndLeavesAsItsShapeDoes) {
    SetGravity({});
    Body& body = AddBody({});
    body.SetKinematic(true);
    Node& node = Node::Create("", &body.GetNode());
    node.SetLocalPosition({0, 2, 0});
    Collider& sensor = node.AddComponent<BoxCollider>();
    sensor.SetTrigger(true);
    Recorder& recorder = node.AddComponent<Recorder>();
    // A gap of 0.3 m, crossed in placings of 2 cm that stay within the boxes that the broad phase keeps.
    AddStatic({1.3f, 2, 0});
    Simulate(kStep);
    const auto place = [&](float x, int times) {
        for (int i = 0; i < times; ++i) {
            body.GetNode().SetPosition(body.GetNode().Position() + Vector3(x, 0, 0));
            Simulate(kStep);
        }
    };
    // The placings add up to 0.28 m of the 0.3 m gap, then 0.34, back to 0.32 and back to 0.28.
    place(0.02f, 14);
    EXPECT_TRUE(recorder.phases.empty()) << "still 2 cm apart";
    place(0.02f, 3);
    EXPECT_THAT(recorder.phases, ElementsAre(Enter, Stay)) << "4 cm into it";
    place(-0.02f, 1);
    EXPECT_THAT(recorder.phases, ElementsAre(Enter, Stay)) << "2 cm into it";
    place(-0.02f, 2);
    EXPECT_THAT(recorder.phases, ElementsAre(Enter, Stay, Exit)) << "2 cm apart again";
}

/// Whether a trigger overlaps something, as its reports tell.
struct Inside final : ContactListener {
    // One flag is enough for a trigger that can meet only one collider; with two, leaving the
    // first would clear it while the second still overlaps.
    void OnTrigger(ContactPhase phase, Collider&, Collider&) override { inside = phase != Exit; }

    bool inside = false;
};

TEST_F(ContactListenerTest, ABoxTriggerMeetsAndLeavesABoxInTheStepThatItsShapeDoesWhetherItSlidesTurnsOrGrows) {
    SetGravity({});
    // A bar 2 m long along z beside a block turned by 45 degrees, 6.6 cm from its face and well within its bounds. Each
    // step brings them nearer by 1.4 to 2.6 mm, and then takes them apart again.
    constexpr Vector3 kStart{0.6f, 0.3f, 0};
    // Counts up to 60 and down again, so that steps 40 and 80 have the same pose and every row
    // ends as it began.
    const auto there = [](int step) { return static_cast<float>(step < 60 ? step : 120 - step); };
    const struct {
        const char* what;
        std::function<void(Node&, BoxCollider&, int)> move;
    } rows[] = {
        {"slides", [&](Node& bar, BoxCollider&,
                       int step) { bar.SetPosition(kStart - Vector3(1, 1, 0) * (0.0012f * there(step))); }},
        {"turns about its middle",
         [&](Node& bar, BoxCollider&, int step) {
             // Reaches 9 degrees at step 60, which swings the bar's end, 1 m from its middle,
             // about 11 cm towards the face, past the 6.6 cm gap.
             bar.SetRotation(Quaternion::AngleAxis(0.15f * there(step), Vector3::Up()));
         }},
        {"grows",
         [&](Node&, BoxCollider& box, int step) {
             // The size is scaled by the node's 0.1, so each step adds 1 mm to the half widths in
             // x and y, 1.4 mm towards the face. The gap closes at step 47.
             box.SetSize({1 + 0.02f * there(step), 1 + 0.02f * there(step), 1});
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Clear();
        Collider& block = AddStatic({}, {1, 1, 4});
        block.GetNode().SetRotation(Quaternion::AngleAxis(45, Vector3::Forward()));
        Body& body = AddBody(kStart, {0.1f, 0.1f, 2});
        body.SetKinematic(true);
        auto& box = static_cast<BoxCollider&>(ColliderOf(body));
        box.SetTrigger(true);
        Node& bar = body.GetNode();
        const Inside& reports = bar.AddComponent<Inside>();
        int changes = 0;
        bool wasInside = false;
        for (int step = 0; step <= 120; ++step) {
            row.move(bar, box, step);
            Simulate(kStep);
            const Vector3 half = Vector3::Scale(box.Size(), bar.LocalScale()) / 2;
            // The query works out the overlap from the current shape alone. The reports, which
            // depend on pairs kept from step to step, have to agree with it after each step, not
            // just at the end.
            const std::vector<Collider*> found = TheWorld().Overlap(Box{bar.Position(), half, bar.Rotation()});
            const bool inside = std::ranges::find(found, &block) != found.end();
            ASSERT_EQ(reports.inside, inside) << "step " << step;
            // Adds one when the state differs from that of the step before, and stores the new
            // state in the same expression.
            changes += inside != std::exchange(wasInside, inside);
        }
        EXPECT_EQ(changes, 2) << "it enters and leaves once";
    }
}

TEST_F(ContactListenerTest, CollidersThatLeaveTheirBoxesInOneStepEachMeetWhatTheirOwnShapesReach) {
    // Two bodies of three parts each jump onto a row of six targets 1 m apart: all six parts leave their boxes before
    // the same step, and their boxes overlap one another's, so they are searched for together.
    SetGravity({});
    std::vector<Collider*> targets;
    for (int i = 0; i < 6; ++i) {
        // Widths of 0.8 m at 1 m spacing leave 0.2 m between neighbours, so that a part set down
        // on its own target touches no other.
        targets.push_back(&AddStatic({static_cast<float>(i), 0, 10}, Vector3::One() * 0.8f));
    }
    std::vector<Node*> bodies;
    std::vector<Meetings*> parts;
    for (const float x : {0.0f, 3.0f}) {
        Node& body = Node::Create();
        body.SetPosition({x, 0, -10});
        body.AddComponent<Body>().SetKinematic(true);
        bodies.push_back(&body);
        for (int i = 0; i < 3; ++i) {
            Collider& part = AddStatic({x + static_cast<float>(i), 0, -10}, Vector3::One() * 0.8f);
            part.GetNode().SetParent(&body);
            part.SetTrigger(true);
            parts.push_back(&part.GetNode().AddComponent<Meetings>());
        }
    }
    Simulate(kStep);
    for (Node* body : bodies) body->SetPosition(body->Position() + Vector3(0, 0, 20));
    Simulate(kStep);

    for (size_t i = 0; i < parts.size(); ++i) {
        const Collider* own = parts[i]->GetNode().GetComponent<Collider>();
        // Parts are added from left to right over both bodies, so part i comes down on target i.
        EXPECT_THAT(parts[i]->met, ElementsAre(std::pair<const Collider*, const Collider*>(own, targets[i])))
            << "part " << i;
    }
}

TEST_F(ContactListenerTest, CollidersSearchedForTogetherEachMeetWhatTheirOwnLayerCollidesWith) {
    // A body of two parts on layers 1 and 2 jumps onto targets on layers 3 and 4 beneath each part, and a lone part on
    // layer 2 onto a pair of its own: layer 1 collides with 4 alone, layer 2 with 3 alone. The body's two parts are
    // searched for in one walk, whichever of them leads it.
    SetGravity({});
    SetLayersCollide(1, 3, false);
    SetLayersCollide(2, 4, false);
    const auto addTargets = [&](float x) {
        std::array<Collider*, 2> pair{};
        for (const int layer : {3, 4}) {
            // The targets lie at z = 10.6 and 10.8 and the part arrives at 10.7, so its shape
            // overlaps both, and only the layers decide which one it meets.
            Collider& target = AddStatic({x, 0, 10 + 0.2f * static_cast<float>(layer)}, Vector3::One() * 0.5f);
            target.GetNode().SetLayer(layer);
            pair[static_cast<size_t>(layer - 3)] = &target;
        }
        return pair;
    };
    struct Part {
        Meetings* meetings;
        std::array<Collider*, 2> targets;
    };
    std::vector<Node*> bodies;
    std::vector<Part> parts;
    for (const auto& [x, layers] : {std::pair(0.0f, std::vector{1, 2}), std::pair(20.0f, std::vector{2})}) {
        Node& body = Node::Create();
        body.SetPosition({x, 0, -10});
        body.AddComponent<Body>().SetKinematic(true);
        bodies.push_back(&body);
        for (size_t i = 0; i < layers.size(); ++i) {
            const float partX = x + 2 * static_cast<float>(i);
            Collider& part = AddStatic({partX, 0, -10 + 0.7f}, Vector3::One() * 0.8f);
            part.GetNode().SetParent(&body);
            part.GetNode().SetLayer(layers[i]);
            part.SetTrigger(true);
            parts.push_back({&part.GetNode().AddComponent<Meetings>(), addTargets(partX)});
        }
    }
    Simulate(kStep);
    for (Node* body : bodies) body->SetPosition(body->Position() + Vector3(0, 0, 20));
    Simulate(kStep);

    using Met = std::pair<const Collider*, const Collider*>;
    const auto own = [&](size_t i) { return parts[i].meetings->GetNode().GetComponent<Collider>(); };
    EXPECT_THAT(parts[0].meetings->met, ElementsAre(Met(own(0), parts[0].targets[1])));
    EXPECT_THAT(parts[1].meetings->met, ElementsAre(Met(own(1), parts[1].targets[0])));
    EXPECT_THAT(parts[2].meetings->met, ElementsAre(Met(own(2), parts[2].targets[0])));
}

// Both bodies are at x = 2.5 on their own sides after step 3 and at the origin after step 4, where
// they and the zone all coincide. One step later they have passed each other, so a pair missed in
// step 4 would never be made.
TEST_F(ContactListenerTest, TwoBodiesThatJumpFurtherThanTheirBoxesReachMeetWhereTheyCross) {
    // Placed 2.5 m on in every step, past the 2 m that a box reaches ahead, towards each other and a zone between.
    SetGravity({});
    Collider& zone = AddStatic({});
    zone.SetTrigger(true);
    Body& left = AddBody({-10, 0, 0});
    Body& right = AddBody({10, 0, 0});
    std::vector<Meetings*> meetings;
    for (Body* body : {&left, &right}) {
        body->SetKinematic(true);
        ColliderOf(*body).SetTrigger(true);
        meetings.push_back(&body->GetNode().AddComponent<Meetings>());
    }
    using Met = std::pair<const Collider*, const Collider*>;
    Simulate(kStep);
    for (int step = 1; step <= 8; ++step) {
        left.GetNode().SetPosition(left.GetNode().Position() + Vector3(2.5f, 0, 0));
        right.GetNode().SetPosition(right.GetNode().Position() - Vector3(2.5f, 0, 0));
        Simulate(kStep);
        if (step == 3) {
            EXPECT_THAT(meetings[0]->met, IsEmpty());
            EXPECT_THAT(meetings[1]->met, IsEmpty());
        }
    }
    EXPECT_THAT(meetings[0]->met,
                UnorderedElementsAre(Met(&ColliderOf(left), &zone), Met(&ColliderOf(left), &ColliderOf(right))));
    EXPECT_THAT(meetings[1]->met,
                UnorderedElementsAre(Met(&ColliderOf(right), &zone), Met(&ColliderOf(right), &ColliderOf(left))));
}

}  // namespace
}  // namespace qv::physics
