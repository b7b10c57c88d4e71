#include <random>
#include <stdexcept>

#include "engine/physics/contact_listener.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics_test.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene/destruction.h"

namespace qv::physics {
namespace {

/// Makes random changes of every kind to a crowded scene, also from inside listeners.
class WorldTest : public PhysicsTest {
protected:
    struct Meddler final : ContactListener {
        explicit Meddler(WorldTest& owner) : test(owner) {}
        void OnContact(ContactPhase phase, const Contact&) override {
            if (phase == ContactPhase::Enter && test.Pick(8) == 0) test.ChangeSomething();
        }
        WorldTest& test;
    };

    /// Returns the height of every node at the end, and how many bodies each step's overlaps found.
    std::vector<float> Play(unsigned seed) {
        Clear();
        random_.seed(seed);
        nodes_.assign(24, {});
        AddFloor();
        Scene& other = Scene::Create("Other");
        std::vector<float> outcome;
        Simulate(8, [&] {
            for (int i = 0; i < 6; ++i) ChangeSomething();
            World::Of(other).Step(kStep);
            TheWorld().CastAll(Sphere{Point(), 1}, Point());
            for (World* world : {&TheWorld(), &World::Of(other)}) {
                const QueryFilter filter{static_cast<int32_t>(Pick(16)),
                                         Pick(2) == 0 ? Triggers::Hit : Triggers::Ignore};
                outcome.push_back(static_cast<float>(world->OverlapBodies(Sphere{Point(), 1}, filter).size()));
            }
            FinishDestruction();
        });
        for (const Handle<Node>& node : nodes_) outcome.push_back(node ? node->Position().y : 0);
        other.Unload();
        return outcome;
    }

private:
    size_t Pick(size_t count) { return random_() % count; }
    Vector3 Point() { return Vector3{Pick(40) - 20.0f, Pick(30) + 1.0f, Pick(40) - 20.0f} / 10; }

    Node& AnyNode() {
        Handle<Node>& node = nodes_[Pick(nodes_.size())];
        if (!node || node->IsDestroyed()) {
            node = AddBody(Point()).GetNode();
        }
        return *node;
    }

    void ChangeSomething() {
        Node& node = AnyNode();
        Node& other = AnyNode();
        const std::vector<Component*> components = node.GetComponents<Component>();
        Component* component = components.empty() ? nullptr : components[Pick(components.size())];
        Collider* collider = node.GetComponent<Collider>();
        const bool flag = Pick(3) == 0;
        const std::function<void()> changes[] = {
            [&] { node.DestroyImmediate(); }, [&] { node.SetActive(!flag); },
            [&] { node.SetParent(flag ? &other : nullptr); },
            [&] { node.MoveToScene(flag ? *Scene::Find("Other") : Scene::Active()); },
            [&] { node.SetPosition(Point()); }, [&] { node.SetLayer(static_cast<int>(Pick(4))); },
            [&] { node.SetLocalScale(Point()); }, [&] { node.AddComponent<SphereCollider>(); },
            [&] { node.AddComponent<MeshCollider>(CubeMesh()); },
            [&] { node.AddComponent<WheelCollider>().SetMotorTorque(10); }, [&] { node.AddComponent<Meddler>(*this); },
            [&] { node.AddComponent<HingeJoint>().SetConnectedBody(other.GetComponent<Body>()); },
            [&] { node.GetOrAddComponent<Body>().SetKinematic(flag); },
            [&] { node.GetOrAddComponent<Body>().MoveTo(Point(), {}); },
            [&] { node.GetOrAddComponent<Body>().SetFrozen(flag ? Freeze::All : Freeze::Rotation); },
            // From a listener, a step within the delivery of another's reports.
            [&] { TheWorld().Step(kStep); }, [&] { component ? component->DestroyImmediate() : void(); },
            [&] { component ? component->SetEnabled(!flag) : void(); },
            [&] { collider ? collider->SetTrigger(flag) : void(); },
            [&] {
                Collider* ignored = other.GetComponent<Collider>();
                if (collider && ignored) collider->IgnoreCollision(*ignored, !flag);
            }};
        changes[Pick(std::size(changes))]();
    }

    std::minstd_rand random_;
    std::vector<Handle<Node>> nodes_;
};

TEST_F(WorldTest, ChangesOfTheGravityAndOfTheLayersBetweenStepsReachABodyAtRest) {
    AddFloor();
    Body& box = AddBody({0, 0.5f, 0});
    box.GetNode().SetLayer(3);
    Simulate(2);
    ASSERT_TRUE(box.IsSleeping());
    SetGravity({0, kG, 0});
    Simulate(0.5f);
    EXPECT_GT(box.GetNode().Position().y, 1) << "woken and lifted";

    SetGravity({0, -kG, 0});
    Simulate(3);
    ASSERT_NEAR(box.GetNode().Position().y, 0.5f, 0.05f) << "back on the floor";
    SetLayersCollide(3, 0, false);
    Simulate(0.5f);
    EXPECT_LT(box.GetNode().Position().y, 0) << "through the floor, which its layer now passes";
}

TEST_F(WorldTest, EachSceneKeepsItsOwnWorldWhicheverWasAskedForLastAndAfterAnotherIsUnloaded) {
    Body& here = AddBody({});
    Scene& other = Scene::Create("Other");
    Body& there = AddBody({});
    there.GetNode().MoveToScene(other);
    const auto found = [](Scene& scene) { return World::Of(scene).OverlapBodies(Sphere{{}, 1}, {kAllLayers}); };
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(found(Scene::Active()), std::vector<Body*>{&here});
        EXPECT_EQ(found(other), std::vector<Body*>{&there});
        EXPECT_EQ(found(other), std::vector<Body*>{&there});
    }
    // A scene made after another is unloaded, maybe where it lay, starts with a world of its own.
    other.Unload();
    EXPECT_EQ(found(Scene::Create("Later")), std::vector<Body*>{});
    EXPECT_EQ(found(Scene::Active()), std::vector<Body*>{&here});
    FinishDestruction();
    EXPECT_EQ(found(*Scene::Find("Later")), std::vector<Body*>{});
}

TEST_F(WorldTest, ElementsFreedWhileTheirChangesWaitLeaveTheOthersToTheirSyncs) {
    // Colliders and bodies that wait for their syncs, some destroyed and freed before it, and new ones made in the
    // memory that those leave, which wait in their turn.
    std::vector<Handle<Node>> nodes;
    for (int i = 0; i < 6; ++i) {
        nodes.emplace_back(i % 2 ? AddStatic({i * 3.0f, 0, 0}).GetNode() : AddBody({i * 3.0f, 0, 0}).GetNode());
    }
    Simulate(kStep);
    for (int round = 0; round < 3; ++round) {
        for (const Handle<Node>& node : nodes) node->SetPosition(node->Position() + Vector3(0, 0, 2));
        for (size_t i = round; i < nodes.size(); i += 3) {
            nodes[i]->DestroyImmediate();
            FinishDestruction();
            nodes[i] = (i % 2 ? AddStatic({i * 3.0f, 0, 0}).GetNode() : AddBody({i * 3.0f, 0, 0}).GetNode());
            nodes[i]->SetPosition(nodes[i]->Position() + Vector3(0, 0, 2 * (round + 1.0f)));
        }
        for (size_t i = 0; i < nodes.size(); ++i) {
            SCOPED_TRACE(testing::Message() << round << " " << i);
            const Vector3 at = nodes[i]->Position();
            const std::vector<Collider*> found = TheWorld().Overlap(Sphere{at, 0.1f}, {kAllLayers});
            EXPECT_EQ(found, std::vector<Collider*>{nodes[i]->GetComponent<Collider>()}) << "synced before the query";
        }
    }
}

TEST_F(WorldTest, AnyRunOfChangesIsSurvivedAndPlaysTheSameTwice) {
    for (unsigned seed = 1; seed <= 3; ++seed) EXPECT_EQ(Play(seed), Play(seed)) << seed;
}

TEST_F(WorldTest, ABodyStandsOnWhicheverOfItsCollidersIsTakenAway) {
    // A body stands on one foot, the only one of its colliders that meets anything, among limbs that meet nothing.
    // Each limb is taken away in turn, and the foot, wherever it came among them, takes another place on the body.
    constexpr int kLimbs = 4;
    for (int foot = 0; foot <= kLimbs; ++foot) {
        for (int taken = 0; taken < kLimbs; ++taken) {
            SCOPED_TRACE(testing::Message() << "foot " << foot << ", limb taken " << taken);
            Clear();
            AddFloor();
            Node& node = Node::Create("Body");
            node.SetPosition({0, 2, 0});
            Body& body = node.AddComponent<Body>();
            body.SetFrozen(Freeze::Rotation);
            std::vector<Handle<Node>> limbs;
            for (int i = 0; i <= kLimbs; ++i) {
                Node& limb = Node::Create(i == foot ? "Foot" : "Limb");
                limb.SetParent(&node);
                limb.SetLocalPosition(i == foot ? Vector3{0, -1.5f, 0} : Vector3{i - 2.0f, 0, 0});
                limb.AddComponent<BoxCollider>();
                if (i != foot) limbs.emplace_back(limb);
            }
            Simulate(0.5f);
            ASSERT_NEAR(node.Position().y, 2, 0.05f) << "on its foot";
            limbs[taken]->DestroyImmediate();
            FinishDestruction();
            body.WakeUp();
            Simulate(0.5f);
            EXPECT_NEAR(node.Position().y, 2, 0.05f) << "still on its foot";
        }
    }
}

/// An element whose next sync fails, as one that cannot get the memory for its counterpart would.
struct FailingElement final : Element {
    FailingElement() : Element(Stage::Attachment) {}
    void Queue() { Invalidate(); }
    void Sync() override {
        if (std::exchange(fails, false)) throw std::runtime_error("no memory for the counterpart");
    }
    bool fails = true;
};

TEST_F(WorldTest, ASyncThatFailsLeavesNoFreedElementInTheQueue) {
    // Two colliders wait around an element whose sync throws; the first is synced before it, and then freed.
    Collider& synced = AddStatic({0, 0, 0});
    FailingElement& failing = Node::Create("Failing").AddComponent<FailingElement>();
    Collider& waiting = AddStatic({5, 0, 0});
    Simulate(kStep);
    synced.GetNode().SetPosition({0, 0, 2});
    failing.Queue();
    waiting.GetNode().SetPosition({5, 0, 2});
    EXPECT_THROW(SyncTransforms(), std::runtime_error);
    synced.GetNode().DestroyImmediate();
    FinishDestruction();
    // New colliders may take the freed one's memory; each is found where it was put, and nothing freed is touched.
    std::vector<Collider*> added;
    for (int i = 0; i < 4; ++i) added.push_back(&AddStatic({10.0f + i * 3, 0, 0}));
    SyncTransforms();
    EXPECT_EQ(TheWorld().Overlap(Sphere{{5, 0, 2}, 0.1f}, {kAllLayers}), std::vector<Collider*>{&waiting});
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(TheWorld().Overlap(Sphere{{10.0f + i * 3, 0, 0}, 0.1f}, {kAllLayers}),
                  std::vector<Collider*>{added[i]});
    }
}

}  // namespace
}  // namespace qv::physics
