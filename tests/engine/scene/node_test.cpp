/*
 * Exercises the node tree: how world poses follow from local ones, how changes reach watching
 * components, and what becomes of nodes when they are moved, cloned, linked or destroyed. Small
 * components write the name of each change's origin into a string, so a test reads both the number
 * and the order of calls from a text such as "NTT". World poses are worked out lazily, which is
 * why many tests read a pose between two changes: the read leaves it fresh, and the next change
 * must mark it stale again. Where a shortcut must equal the full calculation the comparison is
 * exact, elsewhere it allows a small distance.
 */
#include "engine/scene/node.h"

#include <gmock/gmock.h>

#include <array>
#include <bit>
#include <functional>

#include "engine/scene/pose_batch.h"
#include "engine/scene/scene.h"
#include "support/console_capture.h"
#include "support/engine_test.h"

namespace qv {
namespace {

using NodeTest = test::EngineTest;

// Compares by distance, so one tolerance covers the three axes together. A NaN in the value makes
// the comparison false and fails the match. The listener prints the actual vector, which the empty
// description would not show.
MATCHER_P(IsNear, expected, "") {
    *result_listener << arg.x << ", " << arg.y << ", " << arg.z;
    return Vector3::Distance(arg, expected) < 1e-4f;
}

// Joins the names without a separator, so the order is readable only while the names are single
// letters or there is one child.
std::string ChildNames(const Node& node) {
    std::string names;
    for (const Node* child : node.Children()) {
        names += child->Name();
    }
    return names;
}

// Adds one name per call, so an empty log means that it was never told. By default it starts to
// watch in its constructor; with fromCreate it waits for OnCreate, and the two paths must both
// register with the node.
struct Watcher : Component {
    explicit Watcher(NodeChange changes, bool fromCreate = false) : changes(changes), fromCreate(fromCreate) {
        if (!fromCreate) WatchNode(changes);
    }
    // Components of the engine choose what they watch once they are on their node.
    void OnCreate() override {
        if (fromCreate) WatchNode(changes);
    }
    void OnNodeChanged(NodeChange, Node& origin) override { origins += origin.Name(); }
    // The copy watches nothing, so a cloned tree holds a component that tests can count but that
    // logs no changes.
    void CloneOnto(Node& copy) const override { copy.AddComponent<Watcher>(NodeChange::None); }
    NodeChange changes;
    bool fromCreate;
    std::string origins;
};

/// Watches moves as a carrier or a rider does; a carrier carries while `carries` holds.
struct Carried : Component {
    // Only Moved is asked for. The role is what differs between uses: a carrier spares the riders
    // below it, and those on its own node, the moves that it carries them through.
    Carried(Carrying carrying, bool carries = true) : carries(carries) { WatchNode(NodeChange::Moved, carrying); }
    // Watching again replaces the earlier role of this component rather than adding a second one.
    void WatchAs(Carrying carrying) { WatchNode(NodeChange::Moved, carrying); }
    // Read from a plain field, so a test can switch carrying off between two moves without
    // watching again.
    bool CarriesSubtree() const override { return carries; }
    void OnNodeChanged(NodeChange, Node& origin) override { origins += origin.Name(); }
    bool carries;
    std::string origins;
};

/// Runs an action when it is disabled, which for these tests is when it is destroyed.
struct Saboteur : Component {
    // The action runs inside the destruction of its node, which lets a test change the tree while
    // the engine is still taking it down.
    explicit Saboteur(std::function<void()> onDisable) : action(std::move(onDisable)) {}
    void OnDisable() override { action(); }
    std::function<void()> action;
};

TEST_F(NodeTest, WorldPoseFollowsEveryAncestor) {
    Node& root = Node::Create("root");
    Node& leaf = Node::Create("leaf", &Node::Create("middle", &root));
    leaf.SetLocalPosition({0, 0, 1});
    leaf.SetLocalScale({1, 5, 1});
    EXPECT_THAT(leaf.Position(), IsNear(Vector3(0, 0, 1)));

    root.SetPosition({10, 0, 0});
    root.SetEulerAngles({0, 90, 0});
    root.SetLocalScale({1, 2, 3});
    // The leaf's offset of 1 along z becomes 3 by the root's scale, and the turn of 90 degrees
    // about y lays it along x: 10 + 3 = 13.
    EXPECT_THAT(leaf.Position(), IsNear(Vector3(13, 0, 0)));
    EXPECT_THAT(leaf.Forward(), IsNear(Vector3(1, 0, 0)));
    EXPECT_THAT(leaf.WorldScale(), IsNear(Vector3(1, 10, 3)));
    // The leaf's scale gives (1, 5, 1) and its place (1, 5, 2). The root's scale makes that (1,
    // 10, 6), its turn (6, 10, -1), and its position (16, 10, -1). The next line runs the same sum
    // backwards.
    EXPECT_THAT(leaf.TransformPoint({1, 1, 1}), IsNear(Vector3(16, 10, -1)));
    EXPECT_THAT(leaf.InverseTransformPoint({16, 10, -1}), IsNear(Vector3(1, 1, 1)));

    leaf.SetPositionAndRotation({16, 4, 0}, {});
    // Undoing the root's pose: (16, 4, 0) less (10, 0, 0) is (6, 4, 0), turned back (0, 4, 6),
    // divided by the scale (1, 2, 3) gives (0, 2, 2). An unturned world rotation needs -90 degrees
    // locally, which is reported as 270.
    EXPECT_THAT(leaf.LocalPosition(), IsNear(Vector3(0, 2, 2)));
    EXPECT_THAT(leaf.LocalEulerAngles(), IsNear(Vector3(0, 270, 0)));
}

// What is stored of an object is its local pose, so the shortcut through a parent at the origin must give what the
// whole sum gives, to the bit, the sign of each zero included.
TEST_F(NodeTest, AStaleScaleIsTheOneThatTheWholePoseGivesBitForBit) {
    Node& top = Node::Create("top");
    // Factors such as 0.1 and 3.3 have no exact float form, so multiplying the four in another
    // order may round to another last bit. Round numbers would hide that difference.
    top.SetLocalScale({0.1f, 1, 1});
    Node& upper = Node::Create("upper", &top);
    upper.SetLocalScale({3.3f, 1, 1});
    Node& lower = Node::Create("lower", &upper);
    lower.SetLocalScale({7.7f, 1, 1});
    Node& leaf = Node::Create("leaf", &lower);
    leaf.SetLocalScale({1.3f, 1, 1});
    // Read while the whole chain is stale, then while only the nodes below a fresh one are.
    const Vector3 stale = leaf.WorldScale();
    // Read for its effect as much as for its value: it brings the upper two nodes up to date and
    // leaves the leaf's next scale to be built on a fresh ancestor.
    EXPECT_EQ(upper.Position(), Vector3::Zero());
    leaf.SetLocalPosition({1, 0, 0});
    const Vector3 partly = leaf.WorldScale();
    leaf.Position();
    // By now the leaf's whole pose has been read, so this scale is the reference for both earlier
    // ones. Exact equality is meant; a tolerance would let a different order of multiplication
    // pass.
    EXPECT_EQ(stale.x, leaf.WorldScale().x);
    EXPECT_EQ(partly.x, leaf.WorldScale().x);
}

TEST_F(NodeTest, AWorldScaleOnceReadFollowsEveryChangeOfScaleOrParentAbove) {
    // The leaf's scale is read before each change, so that a scale kept from the read before would show.
    Node& root = Node::Create("root");
    Node& scaled = Node::Create("scaled");
    scaled.SetLocalScale({4, 4, 4});
    Node& upper = Node::Create("upper", &root);
    Node& lower = Node::Create("lower", &upper);
    Node& leaf = Node::Create("leaf", &lower);
    leaf.SetLocalScale({1, 2, 1});
    struct Case {
        const char* what;
        std::function<void()> change;
        Vector3 expected;
    };
    // The cases run in order on one tree and each builds on the last, so moving or removing one
    // changes the expected values after it. In the batch case, x is 3 from upper times 2 from
    // lower, y is 2 from lower times 2 from the leaf, and z is 5 from root times 2.
    const Case cases[] = {
        {"a move above",
         [&] {
             upper.SetLocalPosition({1, 2, 3});
         },
         {1, 2, 1}},
        {"a scale two levels up",
         [&] {
             upper.SetLocalScale({3, 1, 1});
         },
         {3, 2, 1}},
        {"a scale at the root, under a moved middle",
         [&] {
             lower.SetLocalPosition({0, 1, 0});
             root.SetLocalScale({1, 1, 5});
         },
         {3, 2, 5}},
        {"a scale in a batch",
         [&] {
             // The batch finishes when the lambda returns, before the loop reads the scale.
             PoseBatch batch(root);
             batch.SetLocalScale(lower, {2, 2, 2});
         },
         {6, 4, 10}},
        {"a new parent, its local pose kept", [&] { lower.SetParent(&scaled, Keep::Local); }, {8, 16, 8}},
        {"a scale above the new parent",
         [&] {
             scaled.SetLocalScale({1, 1, 1});
         },
         {2, 4, 2}},
        {"a new parent, its world pose kept", [&] { lower.SetParent(&root, Keep::World); }, {2, 4, 2}},
        {"a scale above that",
         [&] {
             // Keeping the world pose under a root of scale (1, 1, 5) left lower with a local
             // scale of (2, 2, 0.4). Halving the root's x therefore halves the leaf's x from 2 to
             // 1 and leaves the other axes alone.
             root.SetLocalScale({0.5f, 1, 5});
         },
         {1, 4, 2}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        (void)leaf.WorldScale();
        test.change();
        EXPECT_THAT(leaf.WorldScale(), IsNear(test.expected));
    }
}

// A matrix is worked out only when asked for, which may be long after the position was: it must be that of the pose
// at the time of asking, to the bit, whichever was read first.
TEST_F(NodeTest, AMatrixIsThatOfThePoseWhenAskedForWhateverWasReadBefore) {
    Node& root = Node::Create("root");
    Node& middle = Node::Create("middle", &root);
    Node& leaf = Node::Create("leaf", &middle);
    Node& elsewhere = Node::Create("elsewhere");
    leaf.SetLocalPositionAndRotation({0.3f, 1.7f, -2.1f}, Quaternion::Euler({10, 20, 30}));
    leaf.SetLocalScale({1.1f, 0.9f, 1.3f});
    // Builds the expected matrix from the stored local pose alone, so it does not depend on what
    // the node has kept of its world pose.
    const auto local = [](const Node& node) {
        return Matrix4x4::TRS(node.LocalPosition(), node.LocalRotation(), node.LocalScale());
    };
    // Each change is made twice, with another amount, so that each order of reading follows a change.
    const std::function<void(float)> changes[] = {
        [&](float k) {
            root.SetLocalPositionAndRotation({1.1f * k, 2.2f, 3.3f}, Quaternion::Euler({0, 33 * k, 0}));
        },
        [&](float k) {
            middle.SetLocalScale({2 * k, 0.5f, 1.5f});
        },
        [&](float k) {
            PoseBatch batch(root);
            batch.SetLocalPositionAndRotation(middle, {0.7f, 0, 0.1f * k}, Quaternion::Euler({5, 0, 12 * k}));
        },
        [&](float k) { middle.SetParent(k > 1 ? &root : &elsewhere, Keep::Local); },
        [&](float k) {
            elsewhere.SetLocalScale({3 * k, 3, 0.5f});
        },
        [&](float k) {
            leaf.SetLocalPosition({0, 0, k});
        },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        for (const bool positionFirst : {true, false}) {
            SCOPED_TRACE(testing::Message() << "change " << i << (positionFirst ? ", position read first" : ""));
            // The amounts differ because writing an equal value again would be no change, and the
            // second order of reading would then follow nothing.
            changes[i](positionFirst ? 1 : 1.5f);
            if (positionFirst) leaf.Position();
            // Looked up on each pass because one change swaps the parent: the amount 1 puts middle
            // under elsewhere, 1.5 puts it back under root. Neither of them has a parent, so two
            // matrices are enough for what lies above the leaf.
            const Node& top = *middle.Parent();
            // The grouping matters for an exact match: parents first, then the leaf. Float
            // products grouped otherwise can differ in the last bits.
            const Matrix4x4 above = local(top) * local(middle);
            EXPECT_EQ(leaf.LocalToWorld(), above * local(leaf));
            EXPECT_EQ(leaf.Position(), above.MultiplyPoint(leaf.LocalPosition()));
            EXPECT_EQ(middle.LocalToWorld(), above);
            EXPECT_EQ(leaf.TransformPoint({1, 2, 3}), (above * local(leaf)).MultiplyPoint({1, 2, 3}));
        }
    }
}

TEST_F(NodeTest, APlaceUnderAParentAtTheOriginIsWhatTheWholeSumGives) {
    // Too small for a normal float, so it is held as a subnormal. Together with the negative zeros
    // and a value near the float maximum it covers inputs that a needless operation could alter.
    constexpr float kTiny = 1e-40f;
    const Vector3 points[] = {{1, 2.5f, -3}, {0, -0.0f, 7}, {-0.0f, -0.0f, -0.0f}, {kTiny, -kTiny, 3e38f}};
    // A folder whose pose holds a -0 stands at the origin all the same.
    const std::pair<Vector3, Quaternion> folderPoses[] = {
        {Vector3::Zero(), Quaternion::Identity()},
        {{-0.0f, 0, -0.0f}, Quaternion::Identity()},
        {Vector3::Zero(), {-0.0f, 0, -0.0f, 1}},
    };
    Node& root = Node::Create("root");
    Node& folder = Node::Create("folder", &root);
    Node& object = Node::Create("object", &folder);
    for (const auto& [position, rotation] : folderPoses) {
        folder.SetLocalPositionAndRotation(position, rotation);
        for (const Vector3& point : points) {
            object.SetPosition(point);
            // The full calculation, written out without scale because the folder and root keep a
            // scale of one. The sign of a zero can change on the way: -0 less 0 stays -0, but -0
            // less -0 is +0.
            const Vector3 sum = folder.LocalRotation().Inverse() * (point - folder.LocalPosition());
            using Bits = std::array<uint32_t, 3>;
            // Compares bit patterns, since == takes -0 and +0 as equal.
            EXPECT_EQ(std::bit_cast<Bits>(object.LocalPosition()), std::bit_cast<Bits>(sum))
                << point.x << ", " << point.y << ", " << point.z << " under " << position.x << ", " << rotation.x;
        }
    }
    folder.SetLocalPosition({0, 1, 0});
    // With the folder off the origin the shortcut no longer applies: 2.5 less 1 gives a local
    // height of 1.5.
    object.SetPosition({1, 2.5f, -3});
    EXPECT_THAT(object.LocalPosition(), IsNear(Vector3(1, 1.5f, -3)));
}

TEST_F(NodeTest, DegenerateValuesNeverReachThePose) {
    const test::ConsoleCapture console;
    Node& parent = Node::Create("parent");
    Node& child = Node::Create("child", &parent);
    child.SetLocalRotation({0, 180, 0, 0});
    // The four numbers are brought to unit length, 180 / 180 = 1, and not read as angles.
    EXPECT_EQ(child.LocalRotation(), Quaternion(0, 1, 0, 0));

    parent.SetLocalScale({0, 1, 1});
    child.SetPosition({1, 2, 3});
    child.SetPosition({NAN, 0, 0});
    // No local x can give a world x of 1 under a scale of 0, so it becomes 0 instead of an
    // infinity, while y and z are solved as usual. The NaN write after it is refused as a whole
    // and leaves this value standing.
    EXPECT_EQ(child.LocalPosition(), Vector3(0, 2, 3));
    EXPECT_THAT(console.Text(), testing::HasSubstr("not finite"));
}

TEST_F(NodeTest, APlaceWrittenAloneKeepsTheRotationAndAnEqualOneTellsNobody) {
    const test::ConsoleCapture console;
    Node& node = Node::Create("N");
    node.SetLocalRotation({0, 180, 0, 0});
    const auto& watcher = node.AddComponent<Watcher>(NodeChange::Moved);
    node.SetLocalPosition({1, 2, 3});
    node.SetLocalPosition({1, 2, 3});
    // The node has no parent, so its world position equals its local one and this too is an equal
    // write. Three calls thus add up to a single "N".
    node.SetPosition({1, 2, 3});
    EXPECT_EQ(watcher.origins, "N");
    // Under a parent too: an equal place tells nobody, and another one does.
    Node& child = Node::Create("C", &node);
    const auto& childWatcher = child.AddComponent<Watcher>(NodeChange::Moved);
    // The child already stands at its parent's origin, which is (1, 2, 3) in the world, so even
    // this first write changes nothing. Only the move to z = 4 is heard.
    child.SetPosition({1, 2, 3});
    child.SetPosition({1, 2, 3});
    child.SetPosition({1, 2, 4});
    EXPECT_EQ(childWatcher.origins, "C");
    EXPECT_THAT(child.Position(), IsNear(Vector3(1, 2, 4)));
    EXPECT_EQ(node.LocalRotation(), Quaternion(0, 1, 0, 0));
    EXPECT_THAT(node.Position(), IsNear(Vector3(1, 2, 3)));
    EXPECT_EQ(console.Text(), "");

    // The refusal must come before anything is stored or told, so both the position and the
    // watcher's log are checked to be as they were.
    for (const float bad : {NAN, INFINITY}) node.SetLocalPosition({bad, 2, 3});
    EXPECT_EQ(node.LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(watcher.origins, "N");
    EXPECT_THAT(console.Text(), testing::HasSubstr("not finite"));
}

TEST_F(NodeTest, ANodeMadeInPlaceStandsAsIfMovedThereEvenIfItsPoseWasReadAsItWasMade) {
    const test::ConsoleCapture console;
    /// Reads the world pose of each child as it arrives, at the parent's origin.
    struct Greeter : Component {
        Greeter() { WatchNode(NodeChange::Children); }
        // Reading here makes the new child's world pose fresh at the moment it arrives. If its
        // final pose did not mark that stale, the later reads would return the parent's origin.
        void OnNodeChanged(NodeChange, Node& origin) override { seen.push_back(origin.Children().Last()->Position()); }
        std::vector<Vector3> seen;
    };
    Node& parent = Node::Create("parent");
    parent.SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 90, 0));
    parent.SetLocalScale({2, 2, 2});
    const auto& greeter = parent.AddComponent<Greeter>();

    const Quaternion turn = Quaternion::Euler(10, 20, 30);
    Node& moved = Node::Create("moved", &parent);
    moved.SetPositionAndRotation({5, 2, 3}, turn);
    moved.SetLocalScale({3, 1, 2});
    moved.ClearChanged();
    // Position and rotation are given in world space and the scale in local space, as in the three
    // calls made on moved. The two nodes are then compared exactly, in local and in world terms.
    Node& placed = Node::Create("placed", &parent, {5, 2, 3}, turn, {3, 1, 2});
    // One call for each child, so a node made in place is announced once, as any other is.
    EXPECT_EQ(greeter.seen.size(), 2);
    EXPECT_TRUE(placed.HasChanged());
    EXPECT_EQ(placed.LocalPosition(), moved.LocalPosition());
    EXPECT_EQ(placed.LocalRotation(), moved.LocalRotation());
    EXPECT_EQ(placed.LocalScale(), moved.LocalScale());
    EXPECT_EQ(placed.Position(), moved.Position());
    EXPECT_EQ(placed.Rotation(), moved.Rotation());
    EXPECT_EQ(placed.WorldScale(), moved.WorldScale());
    EXPECT_EQ(console.Text(), "");

    // Bad values are dropped one by one: the position falls back to zero and the scale to one, and
    // the node is still made.
    Node& refused = Node::Create("refused", &parent, {NAN, 0, 0}, turn, {1, INFINITY, 1});
    EXPECT_EQ(refused.LocalPosition(), Vector3::Zero());
    EXPECT_EQ(refused.LocalScale(), Vector3::One());
    EXPECT_THAT(console.Text(), testing::HasSubstr("not finite"));
}

TEST_F(NodeTest, ReparentingKeepsTheChosenPoseAndRefusesLoops) {
    Node& parent = Node::Create("parent");
    parent.SetPositionAndRotation({1, 0, 0}, Quaternion::Euler(0, 90, 0));
    parent.SetLocalScale({2, 2, 2});
    Node& node = Node::Create("node");
    node.SetPosition({5, 0, 0});

    EXPECT_TRUE(node.SetParent(&parent));
    // SetParent keeps the world pose unless told otherwise. The node is 4 along x from the parent,
    // which is the parent's own z after its turn, and the scale of 2 halves that to 2.
    EXPECT_THAT(node.LocalPosition(), IsNear(Vector3(0, 0, 2)));
    EXPECT_THAT(node.Forward(), IsNear(Vector3(0, 0, 1)));
    EXPECT_THAT(node.WorldScale(), IsNear(Vector3::One()));
    // The parent would end up below its own child, so the call returns false; so does making a
    // node its own parent.
    EXPECT_FALSE(parent.SetParent(&node));
    EXPECT_FALSE(node.SetParent(&node));

    node.SetParent(nullptr, Keep::Local);
    // With the local pose kept, (0, 0, 2) is now read without the parent's place, turn and scale.
    EXPECT_THAT(node.Position(), IsNear(Vector3(0, 0, 2)));
}

TEST_F(NodeTest, ChildrenKeepTheirOrderAndAreFoundByPath) {
    Node& root = Node::Create("root");
    Node& a = Node::Create("a", &root);
    Node& b = Node::Create("b", &root);
    Node& c = Node::Create("c", &root);
    Node& deep = Node::Create("deep", &b);
    c.SetSiblingIndex(0);
    // An index past the end puts the node last. The order goes from "abc" to "cab" and then to
    // "cba".
    a.SetSiblingIndex(99);
    EXPECT_EQ(ChildNames(root), "cba");
    EXPECT_EQ(b.SiblingIndex(), 1);

    // A path given to Find starts at the node's direct children, and a deeper node needs its full
    // path or FindDescendant. The scene's search may start a path at a node that is not a root,
    // unless it begins with a slash.
    EXPECT_EQ(root.Find("deep"), nullptr);
    EXPECT_EQ(Scene::FindNode("b/deep"), &deep);
    EXPECT_EQ(Scene::FindNode("/b/deep"), nullptr);
    deep.SetActive(false);
    // The scene's search passes over inactive nodes, while a search from a node, as in the next
    // two lines, still finds them.
    EXPECT_EQ(Scene::FindNode("/root/b/deep"), nullptr);
    EXPECT_EQ(root.Find("b/deep"), &deep);
    EXPECT_EQ(root.FindDescendant("deep"), &deep);

    deep.AddComponent<Watcher>(NodeChange::None);
    // The copy is asked for with one of root's own children as the argument, so the tree that is
    // copied is also the one that changes.
    Node& copy = root.Clone(&a);
    EXPECT_EQ(ChildNames(copy), "cba");
    // The copied component sits on an inactive node, which the search leaves out by default. The
    // next line shows that it was copied all the same.
    EXPECT_EQ(copy.GetComponentInChildren<Watcher>(), nullptr);
    EXPECT_EQ(copy.GetComponentsInChildren<Watcher>(Inactive::Include).size(), 1u);
}

TEST_F(NodeTest, WatchersHearOnlyTheChangesTheyAskedFor) {
    Node& top = Node::Create("T");
    Node& node = Node::Create("N", &top);
    const auto& moved = node.AddComponent<Watcher>(NodeChange::Moved);
    const auto& shape = node.AddComponent<Watcher>(NodeChange::Scaled | NodeChange::Layer);
    const auto& tree = node.AddComponent<Watcher>(NodeChange::Reparented);

    node.SetPosition({1, 0, 0});
    node.SetPosition({1, 0, 0});
    top.SetPosition({1, 0, 0});
    node.SetLayer(4);
    top.SetParent(&Node::Create());
    // The repeated position tells nothing, and the layer is not a move. The new parent stands at
    // the origin and alters no pose, yet reparenting is told as a move, a scale and a reparenting,
    // which accounts for the last "T" in each log.
    EXPECT_EQ(moved.origins, "NTT");
    EXPECT_EQ(shape.origins, "NT");
    EXPECT_EQ(tree.origins, "T");
}

TEST_F(NodeTest, EveryChangeReachesTheWatchersAndPosesBelowHoweverOftenItIsMade) {
    Node& top = Node::Create("T");
    Node& middle = Node::Create("M", &top);
    Node& leaf = Node::Create("L", &middle);
    const auto& early = leaf.AddComponent<Watcher>(NodeChange::Moved);
    // Moves that nobody reads in between leave the nodes below stale, and the later ones must still arrive.
    top.SetPosition({1, 0, 0});
    top.SetPosition({2, 0, 0});
    EXPECT_THAT(leaf.Position(), IsNear(Vector3(2, 0, 0)));
    middle.SetLocalPosition({0, 1, 0});
    top.SetPosition({3, 0, 0});
    EXPECT_THAT(leaf.Position(), IsNear(Vector3(3, 1, 0)));
    // Each letter is one move: two of the top with no read between them, one of the middle, and
    // one of the top again. An "M" or last "T" missing would mean that a walk had stopped early at
    // nodes that were already stale.
    EXPECT_EQ(early.origins, "TTMT");

    // A watcher that comes later, or a watched subtree that is moved in under nodes that nobody watched, is heard
    // from as well.
    Node& row = Node::Create("R", &top);
    Node& side = Node::Create("S", &row);
    Node& other = Node::Create("O");
    Node& moved = Node::Create("X", &other);
    const auto& carried = moved.AddComponent<Watcher>(NodeChange::Moved);
    top.SetPosition({4, 0, 0});
    // The watcher sits one level below the node that is moved, and nothing on row or side watched
    // before. The nodes above must learn of it here, or the next move of the top would pass it by.
    other.SetParent(&side, Keep::Local);
    const auto& late = row.AddComponent<Watcher>(NodeChange::Moved, true);
    top.SetPosition({5, 0, 0});
    // The top's move to 4 came before the branch joined it and is not heard. "O" is the
    // reparenting and "T" the move to 5.
    EXPECT_EQ(carried.origins, "OT");
    EXPECT_EQ(late.origins, "T");
    EXPECT_THAT(moved.Position(), IsNear(Vector3(5, 0, 0)));
}

TEST_F(NodeTest, ARiderHearsOnlyTheMovesMadeBelowItsCarrierAndTheNodesBelowStillFollow) {
    Node& top = Node::Create("T");
    Node& body = Node::Create("A", &top);
    Node& limb = Node::Create("B", &body);
    Node& part = Node::Create("C", &limb);
    auto& carrier = body.AddComponent<Carried>(Carrying::Carrier);
    const auto& onBody = body.AddComponent<Carried>(Carrying::Rider);
    const auto& rider = part.AddComponent<Carried>(Carrying::Rider);
    const auto& plain = part.AddComponent<Watcher>(NodeChange::Moved);

    body.SetPosition({1, 0, 0});
    // Read between the moves, so that the walk must come down to mark the nodes stale that nobody but riders watch.
    EXPECT_THAT(part.Position(), IsNear(Vector3(1, 0, 0)));
    top.SetPosition({0, 2, 0});
    EXPECT_THAT(part.Position(), IsNear(Vector3(1, 2, 0)));
    limb.SetLocalPosition({0, 0, 3});
    EXPECT_THAT(part.Position(), IsNear(Vector3(1, 2, 3)));
    // A scale is not something that a carrier takes its riders through, so they are told of it as
    // a move even while it carries.
    body.SetLocalScale({2, 2, 2});
    part.SetLayer(3);
    // The answer is asked for anew with each move, so the next one reaches the riders with no
    // further call.
    carrier.carries = false;
    body.SetPosition({5, 0, 0});
    EXPECT_THAT(part.Position(), IsNear(Vector3(5, 0, 6)));
    // The carried moves of A and T are absent. What remains is the limb's own move below the
    // carrier, the scale of the body, and the move made after carrying was switched off.
    EXPECT_EQ(rider.origins, "BAA");
    EXPECT_EQ(onBody.origins, "AA");
    // A plain watcher is not spared anything by a carrier and hears all five changes of pose; the
    // change of layer is not among them.
    EXPECT_EQ(plain.origins, "ATBAA");
    EXPECT_EQ(carrier.origins, "ATAA");

    // A watcher that comes in under a carried branch that only riders watched is reached by carried moves as well.
    carrier.carries = true;
    Node& branch = Node::Create("D", &Node::Create("E", &body));
    branch.AddComponent<Carried>(Carrying::Rider);
    Node& held = Node::Create("H");
    Node& tool = Node::Create("X", &held);
    const auto& inHand = tool.AddComponent<Watcher>(NodeChange::Moved);
    // Until now the branch held a rider alone, so carried moves had no one to tell there. The
    // arrival of a plain watcher must change that for each node up to the body.
    held.SetParent(&branch, Keep::Local);
    body.SetPosition({6, 0, 0});
    // ... and still after it has left and come back, and after a watcher beside it is gone.
    held.SetParent(nullptr, Keep::Local);
    held.SetParent(&branch, Keep::Local);
    // Added and removed at once. If the removal cleared the mark for the whole node, the watcher
    // that stays on it would miss the next move.
    tool.AddComponent<Watcher>(NodeChange::Moved).DestroyImmediate();
    body.SetPosition({7, 0, 0});
    // H joins, A moves, H leaves, H returns, A moves. The rider's log stays as it was because the
    // body carries again.
    EXPECT_EQ(inHand.origins, "HAHHA");
    EXPECT_EQ(rider.origins, "BAA");
    EXPECT_THAT(tool.Position(), IsNear(Vector3(7, 0, 0)));
}

TEST_F(NodeTest, ANodeCarriesWhileACarrierIsOnItHoweverCarriersComeGoOrWatchAgain) {
    Node& body = Node::Create("A");
    Node& part = Node::Create("B", &body);
    const auto& rider = part.AddComponent<Carried>(Carrying::Rider);
    body.AddComponent<Watcher>(NodeChange::Moved);
    auto& first = body.AddComponent<Carried>(Carrying::Carrier);
    float x = 0;
    // Moved once in place and once by a batch; a rider below a carrier hears neither.
    const auto moves = [&] {
        body.SetLocalPosition({++x, 0, 0});
        PoseBatch batch(body);
        // This batch ends as the lambda returns, so both moves have been told before the caller
        // counts them.
        batch.SetLocalPositionAndRotation(body, {++x, 0, 0}, {});
    };
    // The steps run in order on the same body. Watching twice as a carrier must count once, or the
    // step after it, which gives up the role, would leave the node marked as carrying.
    const struct {
        const char* what;
        std::function<void()> change;
        bool carried;
    } steps[] = {
        {"a carrier", [] {}, true},
        {"one that watches as a carrier again", [&] { first.WatchAs(Carrying::Carrier); }, true},
        {"then as nothing", [&] { first.WatchAs(Carrying::None); }, false},
        {"then as a carrier once more", [&] { first.WatchAs(Carrying::Carrier); }, true},
        {"a second one, the first gone",
         [&] {
             // Added before the first one goes, so the node is never without a carrier. Removing
             // one must not end the carrying that the other still does.
             body.AddComponent<Carried>(Carrying::Carrier);
             first.DestroyImmediate();
         },
         true},
        {"none left", [&] { body.GetComponent<Carried>()->DestroyImmediate(); }, false},
        {"a new one", [&] { body.AddComponent<Carried>(Carrying::Carrier); }, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const size_t heard = rider.origins.size();
        moves();
        // Counts only what this step added: two calls, one for each way of moving, or none when
        // carried. The position is checked in both cases, since being spared the call must not
        // leave the rider's node stale.
        EXPECT_EQ(rider.origins.size() - heard, step.carried ? 0u : 2u);
        EXPECT_THAT(part.Position(), IsNear(Vector3(x, 0, 0)));
    }
}

TEST_F(NodeTest, ACarriersOwnMoveIsToldToAllButItAndTheNodesBelowStillFollow) {
    Node& body = Node::Create("A");
    Node& part = Node::Create("C", &Node::Create("B", &body));
    part.SetLocalPosition({0, 0, 1});
    auto& carrier = body.AddComponent<Carried>(Carrying::Carrier);
    const auto& onBody = body.AddComponent<Carried>(Carrying::Rider);
    const auto& rider = part.AddComponent<Carried>(Carrying::Rider);
    const Quaternion turn = Quaternion::Euler(0, 90, 0);

    // Only riders besides it: read in between, so that the nodes below are fresh and must be marked stale.
    EXPECT_THAT(part.Position(), IsNear(Vector3(0, 0, 1)));
    // Cleared so that the flag checked after the move can come only from that move, which no
    // watcher below needs to hear.
    part.ClearChanged();
    // The third argument names the component that makes the move, which is then not told of its
    // own work.
    body.SetPositionAndRotation({1, 0, 0}, turn, carrier);
    EXPECT_TRUE(part.HasChanged());
    // The turn lays the part's offset of 1 along z on the x axis: 1 + 1 = 2.
    EXPECT_THAT(part.Position(), IsNear(Vector3(2, 0, 0)));

    // Whatever else hears every move, on its node or below, is told; so are the riders once it does not carry.
    const auto& beside = body.AddComponent<Watcher>(NodeChange::Moved);
    body.SetPositionAndRotation({2, 0, 0}, turn, carrier);
    body.GetComponent<Watcher>()->DestroyImmediate();
    const auto& below = part.AddComponent<Watcher>(NodeChange::Moved);
    body.SetPositionAndRotation({3, 0, 0}, turn, carrier);
    part.GetComponent<Watcher>()->DestroyImmediate();
    // From here the riders have to follow by themselves, so the move to 4 is the one they hear.
    // The three before it were carried.
    carrier.carries = false;
    body.SetPositionAndRotation({4, 0, 0}, turn, carrier);
    EXPECT_THAT(part.Position(), IsNear(Vector3(5, 0, 0)));
    EXPECT_EQ(beside.origins, "A");
    EXPECT_EQ(below.origins, "A");
    EXPECT_EQ(rider.origins, "A");
    EXPECT_EQ(onBody.origins, "A");
    // Empty even after the move made while it did not carry: being left out depends on having made
    // the move, not on carrying.
    EXPECT_EQ(carrier.origins, "");
}

TEST_F(NodeTest, ANodeHasChangedUntilClearedWhenItOrAnAncestorMoves) {
    Node& top = Node::Create("T");
    Node& leaf = Node::Create("L", &Node::Create("M", &top));
    // A new node counts as changed, so whoever polls the flag handles it the first time without a
    // special case.
    EXPECT_TRUE(leaf.HasChanged());
    leaf.ClearChanged();
    top.ClearChanged();
    EXPECT_FALSE(leaf.HasChanged());
    top.SetPosition({1, 0, 0});
    EXPECT_TRUE(leaf.HasChanged());
    leaf.ClearChanged();
    EXPECT_FALSE(leaf.HasChanged());
    // Clearing belongs to one node: the leaf's flag is down while the top, which moved, still
    // shows its own.
    EXPECT_TRUE(top.HasChanged());

    // Another parent that changed before the clearing does not count, the move to it does.
    Node& other = Node::Create("O");
    other.SetPosition({0, 2, 0});
    leaf.ClearChanged();
    // The clearing came after the other node's move, so that older change must not show through
    // the new parent. What counts is the reparenting itself.
    leaf.SetParent(&other);
    EXPECT_TRUE(leaf.HasChanged());
    leaf.ClearChanged();
    EXPECT_FALSE(leaf.HasChanged());
}

TEST_F(NodeTest, TheLastChangeMarkMovesWithEveryChangeToTheNodeOrAboveAndWithNothingElse) {
    struct Row {
        std::string_view change;
        std::function<void(Node& top, Node& middle, Node& leaf, Node& other)> make;
        bool moves;
    };
    // Each row gets a fresh tree, so no row sees the marks that another left. The first group has
    // changes that do not alter where the leaf stands, and the second has those made to it or
    // above it.
    const Row rows[] = {
        {"the pose that it has", [](Node&, Node&, Node& leaf, Node&) { leaf.SetLocalPosition(leaf.LocalPosition()); },
         false},
        {"a child's move",
         [](Node&, Node&, Node& leaf, Node&) {
             Node::Create("C", &leaf).SetPosition({1, 0, 0});
         },
         false},
        {"a sibling's move",
         [](Node&, Node& middle, Node&, Node&) {
             Node::Create("S", &middle).SetPosition({1, 0, 0});
         },
         false},
        {"another tree's move",
         [](Node&, Node&, Node&, Node& other) {
             other.SetPosition({1, 0, 0});
         },
         false},
        {"a clearing", [](Node&, Node&, Node& leaf, Node&) { leaf.ClearChanged(); }, false},
        {"its own move",
         [](Node&, Node&, Node& leaf, Node&) {
             leaf.SetPosition({1, 0, 0});
         },
         true},
        {"a turn at the top", [](Node& top, Node&, Node&, Node&) { top.SetRotation(Quaternion::Euler(0, 30, 0)); },
         true},
        {"a scale in the middle",
         [](Node&, Node& middle, Node&, Node&) {
             middle.SetLocalScale({2, 2, 2});
         },
         true},
        {"a new parent", [](Node&, Node&, Node& leaf, Node& other) { leaf.SetParent(&other); }, true},
        {"a batch's write",
         [](Node& top, Node& middle, Node&, Node&) {
             PoseBatch batch(top);
             batch.SetLocalPositionAndRotation(middle, {0, 3, 0}, Quaternion::Identity());
             // Finished by hand so that the mark is read after the batch has told its writes.
             batch.Finish();
         },
         true},
    };
    for (const Row& row : rows) {
        Node& top = Node::Create("T");
        Node& middle = Node::Create("M", &top);
        Node& leaf = Node::Create("L", &middle);
        Node& other = Node::Create("O");
        const uint64_t before = leaf.LastChange();
        row.make(top, middle, leaf, other);
        // Only a difference is checked, not a direction or an amount. Reparenting counts as a
        // change even though the new parent stands at the origin and the pose comes out the same.
        EXPECT_EQ(leaf.LastChange() != before, row.moves) << row.change;
    }
}

TEST_F(NodeTest, ALinkLeadsToItsObjectWhileItLivesAndNoCopyTakesIt) {
    Node& node = Node::Create("node");
    Node& shown = Node::Create("shown");
    EXPECT_EQ(node.LinkedObject(), nullptr);
    node.LinkObject(&shown);
    EXPECT_EQ(node.LinkedObject(), &shown);
    EXPECT_EQ(node.Clone().LinkedObject(), nullptr);

    Node& other = Node::Create("other");
    other.LinkObject(&shown);
    // Linking to null takes the link away from this node alone; the first node still leads to the
    // shown object until that is destroyed.
    other.LinkObject(nullptr);
    EXPECT_EQ(other.LinkedObject(), nullptr);
    shown.DestroyImmediate();
    EXPECT_EQ(node.LinkedObject(), nullptr);
}

TEST_F(NodeTest, DestructionWaitsForTheEndOfTheFrameUnlessImmediate) {
    Node& root = Node::Create();
    // Handles, because the test asks about these nodes after they are gone, when a plain reference
    // could no longer be asked.
    const Handle later = Node::Create("later", &root);
    const Handle below = Node::Create("below", later.Get());
    Node& now = Node::Create("now", &root);
    const Handle component = now.AddComponent<Watcher>(NodeChange::None);

    later->Destroy();
    now.DestroyImmediate();
    // Destroy only schedules: until the frame ends the node and its child can still be reached.
    EXPECT_TRUE(later && below);
    // A node made under a destroyed parent does not live either, so its handle is null at once and
    // nothing is left without an owner.
    EXPECT_FALSE(component || Handle(now) || Handle(Node::Create("orphan", &now)));
    EXPECT_EQ(ChildNames(root), "later");

    test::StepFrames();
    EXPECT_FALSE(later || below);
    EXPECT_EQ(root.ChildCount(), 0);
}

TEST_F(NodeTest, CallbacksMayDestroyOrRescueRelatives) {
    const Handle parent = Node::Create("parent");
    const Handle child = Node::Create("child", parent.Get());
    const Handle rescued = Node::Create("rescued", child.Get());
    const Handle sibling = Node::Create("sibling", parent.Get());
    // Runs while the child is being destroyed. It takes a grandchild out of the doomed branch and
    // then destroys the parent, which in turn holds the child whose destruction has not finished.
    child->AddComponent<Saboteur>([=] {
        rescued->SetParent(nullptr);
        parent->DestroyImmediate();
    });

    child->DestroyImmediate();
    EXPECT_FALSE(parent || child || sibling);
    ASSERT_TRUE(rescued);
    // The node left while the branch above it was being disabled, and it must not stay marked
    // inactive because of that.
    EXPECT_TRUE(rescued->IsActiveInHierarchy());
    EXPECT_EQ(Scene::Active().Roots().ToVector(), std::vector{rescued.Get()});
}

TEST_F(NodeTest, LoadingASceneSparesOnlyPersistentNodes) {
    const Handle inFirst = Node::Create();
    const Handle inExtra = Node::Create("", Scene::Create("extra"));
    const Handle survivor = Node::Create("", inFirst.Get());
    // Moving to another scene must also take the node out from under its parent, since the parent
    // goes with its own scene and would take the survivor along.
    survivor->MoveToScene(Scene::Persistent());
    Scene::Register("lobby", [](Scene&) { Node::Create("host"); });

    EXPECT_TRUE(Scene::Load("lobby"));
    // Load accepts the request but leaves the current scene standing until the frames are stepped,
    // so code that is still running keeps its nodes.
    EXPECT_TRUE(inFirst);
    test::StepFrames();
    EXPECT_FALSE(inFirst || inExtra || Scene::Find("extra"));
    EXPECT_TRUE(survivor);
    // The host is created without naming a scene, so this shows that the new scene is already the
    // active one while its setup function runs.
    EXPECT_EQ(Scene::FindNode("host")->GetScene().Name(), "lobby");
}

}  // namespace
}  // namespace qv
