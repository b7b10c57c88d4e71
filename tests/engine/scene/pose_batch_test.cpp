#include "engine/scene/pose_batch.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "engine/scene/node.h"
#include "support/engine_test.h"

namespace qv {
namespace {

using PoseBatchTest = test::EngineTest;

/// One call that a watcher heard.
struct Heard {
    std::string watcher;
    Node* origin;
    NodeChange changes;
};

/// As "watcher:origin" with an "s" for a change of scale.
std::string Text(const std::vector<Heard>& log) {
    std::string text;
    for (const Heard& heard : log) {
        text += heard.watcher + ':' + heard.origin->Name() + (HasAny(heard.changes, NodeChange::Scaled) ? "s " : " ");
    }
    return text;
}

int Depth(const Node& node) {
    return node.Parent() ? Depth(*node.Parent()) + 1 : 0;
}

/// What a batch tells, from what the writes made in turn told: each watcher once, where it was first told, of every
/// change, from the nearest origin.
std::vector<Heard> Once(const std::vector<Heard>& log) {
    std::vector<Heard> once;
    for (const Heard& heard : log) {
        const auto seen = std::ranges::find(once, heard.watcher, &Heard::watcher);
        if (seen == once.end()) {
            once.push_back(heard);
            continue;
        }
        seen->changes = seen->changes | heard.changes;
        if (Depth(*heard.origin) > Depth(*seen->origin)) seen->origin = heard.origin;
    }
    return once;
}

/// Writes what it hears into its tree's log.
struct Logged : Component {
    Logged(std::vector<Heard>& log, std::string name, Carrying carrying, bool carries = true)
        : log(log), name(std::move(name)), carries(carries) {
        WatchNode(NodeChange::Moved | NodeChange::Scaled, carrying);
    }
    bool CarriesSubtree() const override { return carries; }
    void OnNodeChanged(NodeChange changes, Node& origin) override { log.push_back({name, &origin, changes}); }
    std::vector<Heard>& log;
    std::string name;
    bool carries;
};

/// A skeleton with a body high up, another on a bone further down, colliders that ride on them, plain watchers and a
/// branch that nobody watches:
///
///     R  plain
///     ├ A  carrier, rider
///     │ ├ B  rider
///     │ │ └ C  carrier, rider, plain
///     │ │   └ D
///     │ │     └ E  rider
///     │ └ F  plain
///     │   └ G  rider
///     └ H  rider
///     X  plain, outside R
struct Skeleton {
    explicit Skeleton(bool lowerCarries) {
        const auto add = [&](const char* name, Node* parent) -> Node& {
            return *(nodes.at(name[0] - 'A') = &Node::Create(name, parent));
        };
        Node& root = Node::Create("R");
        Node& a = add("A", &root);
        Node& c = add("C", &add("B", &a));
        add("E", &add("D", &c));
        add("G", &add("F", &a));
        add("H", &root);
        add("X", nullptr);
        r = &root;
        root.AddComponent<Logged>(log, "r", Carrying::None);
        a.AddComponent<Logged>(log, "body", Carrying::Carrier);
        a.AddComponent<Logged>(log, "a", Carrying::Rider);
        At('B').AddComponent<Logged>(log, "b", Carrying::Rider);
        c.AddComponent<Logged>(log, "hand", Carrying::Carrier, lowerCarries);
        c.AddComponent<Logged>(log, "c", Carrying::Rider);
        c.AddComponent<Logged>(log, "cp", Carrying::None);
        At('E').AddComponent<Logged>(log, "e", Carrying::Rider);
        At('F').AddComponent<Logged>(log, "f", Carrying::None);
        At('G').AddComponent<Logged>(log, "g", Carrying::Rider);
        At('H').AddComponent<Logged>(log, "h", Carrying::Rider);
        At('X').AddComponent<Logged>(log, "x", Carrying::None);
        for (Node* node : nodes) {
            if (node) node->SetLocalPosition(Vector3(1, 0, 0));
        }
    }

    Node& At(char name) const { return name == 'R' ? *r : *nodes.at(name - 'A'); }

    std::array<Node*, 24> nodes{};
    Node* r = nullptr;
    std::vector<Heard> log;
};

/// One write: a node's name, its new local position, and its new scale where that is not empty.
struct Write {
    char node;
    float x;
    float scale = 0;
};

void Apply(const Write& write, Skeleton& skeleton, PoseBatch* batch) {
    Node& node = skeleton.At(write.node);
    const Quaternion turn = Quaternion::Euler(0, write.x * 10, 0);
    if (write.scale != 0) {
        batch ? batch->SetLocalScale(node, Vector3::One() * write.scale)
              : node.SetLocalScale(Vector3::One() * write.scale);
    } else if (batch) {
        batch->SetLocalPositionAndRotation(node, {write.x, 1, 0}, turn);
    } else {
        node.SetLocalPositionAndRotation({write.x, 1, 0}, turn);
    }
}

/// The named nodes of a skeleton written through batches stand as those of one written node by node.
void ExpectPosedAlike(Skeleton& batched, Skeleton& alone, std::string_view names) {
    for (const char name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(batched.At(name).Position(), alone.At(name).Position());
        EXPECT_EQ(batched.At(name).Rotation(), alone.At(name).Rotation());
        EXPECT_EQ(batched.At(name).WorldScale(), alone.At(name).WorldScale());
    }
}

TEST_F(PoseBatchTest, EachWatcherHearsOnceWhatEachWriteInTurnWouldHaveToldItAndPosesFollow) {
    struct Case {
        const char* what;
        std::vector<Write> writes;
        bool lowerCarries = true;
        bool readBefore = false;
    };
    const Case cases[] = {
        {"a chain, parents first", {{'R', 2}, {'A', 3}, {'B', 4}, {'C', 5}, {'D', 6}, {'E', 7}, {'F', 8}, {'G', 9}}},
        // The riders below C must hear its own move and D's, though the body on A takes the moves above.
        {"below a lower body", {{'A', 3}, {'C', 5}, {'D', 6}}},
        {"below a lower body that does not carry", {{'A', 3}, {'C', 5}, {'D', 6}}, false},
        {"children first, twice, scaled", {{'E', 2}, {'C', 3}, {'B', 1, 2}, {'A', 4}, {'E', 5}, {'H', 6}, {'R', 7}}},
        {"moved, then scaled", {{'B', 2}, {'E', 3}, {'E', 1, 2}}},
        {"unchanged writes tell nothing", {{'B', 1, 1}, {'C', 0}}},
        {"outside the root", {{'B', 2}, {'X', 3}, {'G', 4}}},
        {"fresh poses below", {{'A', 3}, {'G', 2}, {'D', 4}}, true, true},
        {"only below a stale branch", {{'D', 4}, {'E', 2}}, true, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Skeleton alone(test.lowerCarries);
        Skeleton batched(test.lowerCarries);
        for (Skeleton* skeleton : {&alone, &batched}) {
            // C starts where a case may write it again, which must tell nothing.
            skeleton->At('C').SetLocalPositionAndRotation({0, 1, 0}, {});
            if (test.readBefore) (void)skeleton->At('E').Position();
            if (test.readBefore) (void)skeleton->At('G').Position();
            skeleton->log.clear();
            for (Node* node : skeleton->nodes) {
                if (node) node->ClearChanged();
            }
        }
        for (const Write& write : test.writes) Apply(write, alone, nullptr);
        {
            PoseBatch batch(*batched.r);
            for (const Write& write : test.writes) Apply(write, batched, &batch);
        }
        EXPECT_EQ(Text(batched.log), Text(Once(alone.log)));
        ExpectPosedAlike(batched, alone, "RABCDEFGHX");
        for (const char name : std::string_view("RABCDEFGHX")) {
            EXPECT_EQ(batched.At(name).HasChanged(), alone.At(name).HasChanged()) << name;
        }
        alone.r->DestroyImmediate();
        batched.r->DestroyImmediate();
        alone.At('X').DestroyImmediate();
        batched.At('X').DestroyImmediate();
    }
}

TEST_F(PoseBatchTest, TellsNothingBeforeItFinishesAndCanBeUsedAgain) {
    Skeleton skeleton(true);
    skeleton.log.clear();
    PoseBatch batch;
    batch.SetLocalPositionAndRotation(skeleton.At('C'), {0, 2, 0}, {});
    batch.SetLocalPositionAndRotation(skeleton.At('E'), {0, 3, 0}, {});
    EXPECT_TRUE(skeleton.log.empty());
    batch.Finish();
    // C's rider rides on the body there; E's rider, below it, hears the move made on its own node.
    EXPECT_EQ(Text(skeleton.log), "hand:C cp:C e:E ");
    EXPECT_EQ(skeleton.At('E').Position(), Vector3(3, 5, 0));

    skeleton.log.clear();
    batch.SetLocalPositionAndRotation(skeleton.At('C'), {0, 1, 0}, {});
    batch.Finish();
    EXPECT_EQ(Text(skeleton.log), "hand:C cp:C ");
    EXPECT_EQ(skeleton.At('E').Position(), Vector3(3, 4, 0));
}

/// Waits with what it hears, as a collider waits for its sync, and logs only the calls that find it not waiting.
struct Waiting : Component {
    Waiting(std::vector<Heard>& log, std::string name) : log(log), name(std::move(name)) {
        WatchNode(NodeChange::Moved | NodeChange::Scaled, Carrying::Rider);
    }
    void OnNodeChanged(NodeChange changes, Node& origin) override {
        ++calls;
        if (!std::exchange(waits, true)) log.push_back({name, &origin, changes});
    }
    bool AwaitsUpdate(NodeChange) const override { return waits; }
    std::vector<Heard>& log;
    std::string name;
    bool waits = false;
    int calls = 0;
};

/// Two bones of a chain, each with a slot and a part whose watcher waits, and a plain watcher on the lower part:
///
///     R
///     └ A  bone
///       ├ S  slot
///       │ └ P  part, waits
///       └ B  bone
///         └ Q  part, waits, plain
struct Limbs {
    explicit Limbs(bool plain) {
        r = &Node::Create("R");
        a = &Node::Create("A", r);
        p = &Node::Create("P", &Node::Create("S", a));
        b = &Node::Create("B", a);
        q = &Node::Create("Q", b);
        waiting = {&p->AddComponent<Waiting>(log, "p"), &q->AddComponent<Waiting>(log, "q")};
        if (plain) q->AddComponent<Logged>(log, "plain", Carrying::None);
        for (Node* node : {a, p, b, q}) node->SetLocalPosition(Vector3(1, 0, 0));
        Take();
    }

    /// What a sync does: every watcher acts on what it heard.
    void Take() {
        for (Waiting* watcher : waiting) watcher->waits = false;
    }

    int Calls() const { return waiting[0]->calls + waiting[1]->calls; }

    std::vector<Heard> log;
    Node* r;
    Node* a;
    Node* p;
    Node* b;
    Node* q;
    std::vector<Waiting*> waiting;
};

TEST_F(PoseBatchTest, ABatchThatRepeatsTheMovesOfOneBeforeItTellsNothingThatItsWatchersStillWaitWith) {
    struct Case {
        const char* what;
        std::function<void(Limbs&)> between;
        bool repeated = true;  ///< The second batch can leave out its walk.
        bool plain = false;
        bool scales = false;      ///< The second batch also scales a bone.
        bool writesSlot = false;  ///< The second batch also moves a node that the first did not.
    };
    const Case cases[] = {
        {"nothing between", [](Limbs&) {}},
        {"a watcher acts on what it heard", [](Limbs& limbs) { limbs.Take(); }, false},
        {"a part's world pose read", [](Limbs& limbs) { (void)limbs.p->Position(); }, false},
        {"the lower bone's world pose read", [](Limbs& limbs) { (void)limbs.b->Position(); }, false},
        {"a watcher added", [](Limbs& limbs) { limbs.q->AddComponent<Logged>(limbs.log, "new", Carrying::None); },
         false},
        {"a node added", [](Limbs& limbs) { Node::Create("N", limbs.b); }, false},
        {"a watcher that does not wait", [](Limbs&) {}, false, true},
        {"a scale", [](Limbs&) {}, false, false, true},
        {"another node", [](Limbs&) {}, false, false, false, true},
        {"a move in between",
         [](Limbs& limbs) {
             limbs.b->SetLocalPosition({2, 0, 0});
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Limbs plain(test.plain);
        Limbs recorded(test.plain);
        PoseBatchRecord record;
        for (Limbs* limbs : {&plain, &recorded}) {
            PoseBatchRecord* kept = limbs == &recorded ? &record : nullptr;
            {
                PoseBatch first(*limbs->r, kept);
                first.SetLocalPositionAndRotation(*limbs->a, {0, 1, 0}, Quaternion::Euler(0, 30, 0));
                first.SetLocalPositionAndRotation(*limbs->b, {0, 2, 0}, Quaternion::Euler(0, 60, 0));
            }
            test.between(*limbs);
            const int before = limbs->Calls();
            {
                PoseBatch second(*limbs->a, kept);
                second.SetLocalPositionAndRotation(*limbs->a, {0, 1, 1}, Quaternion::Euler(0, 40, 0));
                if (test.writesSlot) second.SetLocalPositionAndRotation(*limbs->p->Parent(), {0, 0, 1}, {});
                second.SetLocalPositionAndRotation(*limbs->b, {0, 2, 1}, Quaternion::Euler(0, 70, 0));
                if (test.scales) second.SetLocalScale(*limbs->b, Vector3::One() * 2);
            }
            if (limbs == &recorded) EXPECT_EQ(limbs->Calls() == before, test.repeated);
        }
        EXPECT_EQ(Text(recorded.log), Text(plain.log));
        for (Limbs* limbs : {&plain, &recorded}) limbs->Take();
        for (const auto& [alone, batched] :
             {std::pair{plain.a, recorded.a}, {plain.p, recorded.p}, {plain.b, recorded.b}, {plain.q, recorded.q}}) {
            SCOPED_TRACE(alone->Name());
            EXPECT_EQ(batched->Position(), alone->Position());
            EXPECT_EQ(batched->Rotation(), alone->Rotation());
            EXPECT_EQ(batched->WorldScale(), alone->WorldScale());
            EXPECT_EQ(batched->HasChanged(), alone->HasChanged());
        }
        // Once the watchers have acted on what they heard, the record no longer speaks for them.
        const int calls = recorded.Calls();
        {
            PoseBatch third(*recorded.a, &record);
            third.SetLocalPositionAndRotation(*recorded.b, {0, 3, 1}, {});
        }
        EXPECT_GT(recorded.Calls(), calls);
        plain.r->DestroyImmediate();
        recorded.r->DestroyImmediate();
    }
}

/// A tree of random shape, the same for the same seed, with carriers that do and do not carry, riders, plain watchers
/// and branches that nothing watches.
struct Grove {
    explicit Grove(uint32_t seed) : random(seed) {
        nodes.push_back(&Node::Create("0"));
        for (int i = 1; i < 28; ++i) AddNode();
        for (Node* node : std::vector(nodes)) {
            if (random() % 2 == 0) AddWatcher(*node);
            node->SetLocalPosition(Vector3(1, 0, 0));
        }
    }

    void AddNode() {
        Node& parent = *nodes[random() % nodes.size()];
        nodes.push_back(&Node::Create(std::to_string(nodes.size()), &parent));
    }

    void AddWatcher(Node& node) {
        const uint32_t kind = random() % 4;
        const std::string name = node.Name() + "/" + std::to_string(watchers.size());
        const Carrying carrying = kind == 0 ? Carrying::Carrier : kind == 1 ? Carrying::None : Carrying::Rider;
        watchers.push_back(&node.AddComponent<Logged>(log, name, carrying, random() % 3 != 0));
    }

    std::mt19937 random;
    std::vector<Node*> nodes;
    std::vector<Logged*> watchers;
    std::vector<Heard> log;
};

TEST_F(PoseBatchTest, ABatchThatFollowsTheLastWalkTellsAndMarksAsOneThatWalksTheTree) {
    // Two groves alike, one posed by batches that keep and follow their walk and one by batches that walk each time,
    // over frames that mostly write the same nodes, with reads, moves and changes to the tree between.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Grove kept(seed);
        Grove walked(seed);
        PoseBatchWalk walk;
        std::mt19937 random(seed * 7919);
        std::vector<std::vector<size_t>> sets(3);
        for (std::vector<size_t>& set : sets) {
            for (size_t i = 0; i < kept.nodes.size(); ++i) {
                if (random() % 3 == 0) set.push_back(i);
            }
        }
        for (int frame = 0; frame < 60; ++frame) {
            SCOPED_TRACE(frame);
            const std::vector<size_t>& set = sets[random() % 8 == 0 ? random() % 3 : 0];
            const uint32_t between = random() % 10;
            const size_t one = random() % kept.nodes.size();
            const float x = static_cast<float>(random() % 1000) / 100;
            const bool scales = random() % 6 == 0;
            for (Grove* grove : {&kept, &walked}) {
                grove->log.clear();
                {
                    PoseBatch batch(*grove->nodes[0], nullptr, grove == &kept ? &walk : nullptr);
                    for (const size_t i : set) {
                        Node& node = *grove->nodes[i];
                        batch.SetLocalPositionAndRotation(node, {x + static_cast<float>(i), 1, 0},
                                                          Quaternion::Euler(0, x * 10, 0));
                        if (scales && i == set.front()) batch.SetLocalScale(node, Vector3::One() * (x + 1));
                    }
                }
                // What comes between frames: reads that leave world poses fresh, a move outside a batch, and changes
                // to the tree, its components and what they watch.
                Node& node = *grove->nodes[one];
                if (between == 0) (void)node.Position();
                if (between == 1) {
                    for (size_t i = one; i < grove->nodes.size(); i += 3) (void)grove->nodes[i]->Rotation();
                }
                if (between == 2) node.SetLocalPosition({x, 2, 0});
                if (between == 3) grove->AddWatcher(node);
                if (between == 4) grove->AddNode();
                if (between == 5 && !grove->watchers.empty()) {
                    grove->watchers[one % grove->watchers.size()]->DestroyImmediate();
                    grove->watchers.erase(grove->watchers.begin() +
                                          static_cast<ptrdiff_t>(one % grove->watchers.size()));
                }
            }
            EXPECT_EQ(Text(kept.log), Text(walked.log));
            // Reading every pose leaves the whole tree fresh, which the frames after must find as well as stale ones.
            if (random() % 4 == 0) {
                for (size_t i = 0; i < kept.nodes.size(); ++i) {
                    SCOPED_TRACE(i);
                    EXPECT_EQ(kept.nodes[i]->Position(), walked.nodes[i]->Position());
                    EXPECT_EQ(kept.nodes[i]->Rotation(), walked.nodes[i]->Rotation());
                    EXPECT_EQ(kept.nodes[i]->WorldScale(), walked.nodes[i]->WorldScale());
                    EXPECT_EQ(kept.nodes[i]->HasChanged(), walked.nodes[i]->HasChanged());
                }
            }
        }
        kept.nodes[0]->DestroyImmediate();
        walked.nodes[0]->DestroyImmediate();
    }
}

/// Fails once when told, as a watcher that cannot get the memory for what it must do would.
struct Failing final : Component {
    Failing() { WatchNode(NodeChange::Moved, Carrying::None); }
    void OnNodeChanged(NodeChange, Node&) override {
        if (std::exchange(fails, false)) throw std::runtime_error("no memory for the change");
    }
    bool fails = false;
};

/// An arm of two bones, each with a watcher that fails once when asked, and a hand that nothing watches, posed by
/// batches that keep their walk.
struct FailingArm {
    FailingArm() { hand.SetLocalPosition({0, 0, 1}); }

    void Pose(float x) {
        PoseBatch batch(root, nullptr, &walk);
        batch.SetLocalPositionAndRotation(upper, {x, 0, 0}, Quaternion::Identity());
        batch.SetLocalPositionAndRotation(lower, {0, x, 0}, Quaternion::Identity());
        batch.Finish();
    }

    /// Poses it twice, changes the tree so that the next batch walks it again, and has that batch's watcher fail.
    void FailAfterAChange(Failing& failing) {
        Pose(1);
        Pose(2);
        Node::Create("Elsewhere");
        failing.fails = true;
        EXPECT_THROW(Pose(3), std::runtime_error);
    }

    Node& root = Node::Create("R");
    Node& upper = Node::Create("Upper", &root);
    Node& lower = Node::Create("Lower", &upper);
    Node& hand = Node::Create("Hand", &lower);
    Failing& onUpper = upper.AddComponent<Failing>();
    Failing& onLower = lower.AddComponent<Failing>();
    PoseBatchWalk walk;
};

TEST_F(PoseBatchTest, AWalkThatAWatcherEndedHalfwayIsNotFollowedInTheFramesAfter) {
    FailingArm arm;
    arm.FailAfterAChange(arm.onLower);
    // Whatever the failed frame left, the frames after it move the hand with the arm.
    for (const float x : {4.0f, 5.0f}) {
        arm.Pose(x);
        EXPECT_EQ(arm.hand.Position(), Vector3(x, x, 1)) << "after the pose at " << x;
    }
}

TEST_F(PoseBatchTest, ABatchWhoseFirstWatcherFailsEndsWithoutReachingPastWhatItsWalkKept) {
    FailingArm arm;
    arm.FailAfterAChange(arm.onUpper);
    arm.Pose(4);
    EXPECT_EQ(arm.hand.Position(), Vector3(4, 4, 1));
}

TEST_F(PoseBatchTest, BatchesThatLiveAtOnceOrInTurnEachTellTheirOwnWrites) {
    // A batch that ends leaves its list of writes to a later one, while another batch still holds its own.
    Skeleton outer(true);
    Skeleton inner(true);
    Skeleton outerAlone(true);
    Skeleton innerAlone(true);
    for (Skeleton* skeleton : {&outer, &inner, &outerAlone, &innerAlone}) skeleton->log.clear();
    auto outerBatch = std::make_unique<PoseBatch>(*outer.r);
    const auto write = [](const Write& write, Skeleton& batched, Skeleton& alone, PoseBatch& batch) {
        Apply(write, batched, &batch);
        Apply(write, alone, nullptr);
    };
    write({'C', 2}, outer, outerAlone, *outerBatch);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        {
            PoseBatch batch(*inner.r);
            write({'E', 3.0f + round}, inner, innerAlone, batch);
            write({'G', 3.0f + round}, outer, outerAlone, *outerBatch);
            write({'C', 2.0f + round, round == 1 ? 2.0f : 0}, inner, innerAlone, batch);
        }
        EXPECT_EQ(Text(inner.log), Text(Once(innerAlone.log)));
        inner.log.clear();
        innerAlone.log.clear();
        EXPECT_EQ(Text(outer.log), "");
    }
    outerBatch.reset();
    EXPECT_EQ(Text(outer.log), Text(Once(outerAlone.log)));
    ExpectPosedAlike(outer, outerAlone, "CEG");
    ExpectPosedAlike(inner, innerAlone, "CEG");
}

}  // namespace
}  // namespace qv
