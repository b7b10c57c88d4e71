/*
 * Exercises the physics helper functions that find, move and hand over bodies, both from C++ and
 * from Lua run on the server. The early tests use plain parts: ignored collisions, sorted
 * insertion and carrying a point between two spaces. The ownership and walking tests bring a
 * recording sync host, because an object without a record there is treated as not synchronised.
 * Lua results come back as one string, with tabs between printed values and a bar between printed
 * lines.
 */
#include <gmock/gmock.h>

#include <map>

#include "core/object_model/object_hooks.h"
#include "fixtures/parts/sync_host_stand_in.h"
#include "joints_test.h"
#include "world/joints/body_lookup.h"
#include "world/joints/kinds/hinge_joint.h"
#include "world/joints/ownership/body_authority.h"

namespace qv {
namespace {

using BodyLookupTest = test::JointsTest;

// The floor is 1 thick around y 0, so its top is at 0.5 and its underside at -0.5. A box that
// rests on it has its centre at 1; one whose centre is below -1 has left the floor wholly behind.
TEST_F(BodyLookupTest, APartThatIgnoresTheFloorFallsThroughItUntilItStopsIgnoring) {
    QVPart& floor = AddPart({0, 0, 0}, true);
    floor.Transform.SetSize({10, 1, 10});
    QVPart& box = AddPart({0, 2, 0});
    PhysicsHelper::IgnoreCollisions(floor.GetGuid(), box.GetGuid(), true, SERVER_OWNER);
    // Unknown GUIDs change nothing.
    PhysicsHelper::IgnoreCollisions(floor.GetGuid(), -5, false, SERVER_OWNER);
    Simulate(1.2f);
    EXPECT_LT(box.GetGameObject()->Position().y, -1);

    // A fresh box at the old starting place has the ignoring switched on and off again before it
    // falls, so landing at 1 shows that the second call undid the first.
    QVPart& other = AddPart({0, 2, 0});
    PhysicsHelper::IgnoreCollisions(floor.GetGuid(), other.GetGuid(), true, SERVER_OWNER);
    PhysicsHelper::IgnoreCollisions(floor.GetGuid(), other.GetGuid(), false, SERVER_OWNER);
    Simulate(1);
    EXPECT_NEAR(other.GetGameObject()->Position().y, 1, 0.05f);
}

TEST_F(BodyLookupTest, SortInsertKeepsTheListLargestFirstAndKeepsEqualValues) {
    // The cases insert between two entries, before the head, after the tail, and next to an equal
    // value at each position. Equal values must both stay: 7 into 9 7 5 gives 9 7 7 5.
    const std::vector<std::pair<int32_t, std::vector<int32_t>>> cases{{6, {9, 7, 6, 5}}, {10, {10, 9, 7, 5}},
                                                                      {1, {9, 7, 5, 1}}, {7, {9, 7, 7, 5}},
                                                                      {9, {9, 9, 7, 5}}, {5, {9, 7, 5, 5}}};
    for (const auto& [value, expected] : cases) {
        std::vector<int32_t> list{9, 7, 5};
        PhysicsHelper::SortInsert(list, value);
        EXPECT_EQ(list, expected) << value;
    }
    std::vector<int32_t> list;
    // Starting from nothing, the list grows as 3, then 8 3, then 8 3 3, then 8 3 3 1, then 8 8 3 3
    // 1, and the 5 lands between the 8s and the 3s.
    for (const int32_t value : {3, 8, 3, 1, 8, 5}) PhysicsHelper::SortInsert(list, value);
    EXPECT_EQ(list, (std::vector<int32_t>{8, 8, 5, 3, 3, 1}));
}

// Here 6.5 goes in as 6 and the text as 8, while 1e12 stops at the largest 32-bit value,
// 2147483647, and so heads the list.
TEST_F(BodyLookupTest, AScriptsSortInsertPutsTheWholeNumberThatItPlacedIntoTheList) {
    // A fraction, a text and a number beyond 32 bits are each placed as the whole number that they give, and that
    // number is what the list holds, so that the list stays one of whole numbers, compared as such.
    EXPECT_EQ(RunOnServer(R"(
        local list = {9, 7, 5}
        PhysicsHelper.SortInsert(list, 6.5)
        PhysicsHelper.SortInsert(list, "8")
        PhysicsHelper.SortInsert(list, 1e12)
        local kinds = {}
        for i, value in ipairs(list) do kinds[i] = type(value) end
        print(table.concat(list, " "), table.concat(kinds, " ")))"),
              "2147483647 9 8 7 6 5\tnumber number number number number number");
}

TEST_F(BodyLookupTest, APointIsCarriedIntoAnotherPartsSpaceOnlyWhileBothAreAwake) {
    QVPart& into = AddPart({1, 0, 0}, true);
    QVPart& from = AddPart({0, 2, 0}, true);
    // The point (1, 0, 0) beside the second part is (1, 2, 0) in the world, and taking away the
    // first part's position (1, 0, 0) leaves (0, 2, 0).
    EXPECT_THAT(PhysicsHelper::InverseTransformPoint(into, from, {1, 0, 0}), test::IsAt(0, 2, 0));

    // Those told that an object falls asleep hear of it while its node is still there.
    std::vector<Vector3> whileLeaving;
    // The handler asks in both directions, so the sleeping part is once the source and once the
    // destination. A zero vector is the answer either way, even though the node can still be
    // reached.
    const Subscription leaving = ObjectHooks::Get().entityLeaving.Connect([&](QVEntity& entity) {
        if (&entity != &from) return;
        EXPECT_TRUE(from.GetGameObject());
        whileLeaving.push_back(PhysicsHelper::InverseTransformPoint(into, from, {1, 0, 0}));
        whileLeaving.push_back(PhysicsHelper::InverseTransformPoint(from, into, {1, 0, 0}));
    });
    // The move to this root is what puts the part to sleep and runs the handler. Exactly two
    // results are expected, so the handler must have run for this part once.
    from.SetParent(&Root(FrameWorkType::StarterPlayers));
    EXPECT_EQ(whileLeaving, (std::vector<Vector3>{Vector3::Zero(), Vector3::Zero()}));
}

/// Keeps who simulates each object that a test synchronises, as the physics synchronisation's records do.
class RecordingSyncHost final : public test::SyncHostStandIn {
public:
    // Holds a reference to the object and does not own it, so the object has to outlive its
    // record. A new record starts with index 0 and no manual mark.
    class Record final : public BodyAuthority {
    public:
        explicit Record(QVSceneInfo& object) : object_(object) {}
        QVSceneInfo* Object() const override { return &object_; }
        int32_t GetAuthorityIndex() const override { return index_; }
        bool IsAuthorityManual() const override { return manual_; }
        void ClearAuthorityManual() override { manual_ = false; }
        void IncreaseAuthoritySequence() override {}
        // A direct assignment wins over whatever was there and sets the manual mark, which then
        // shuts out automatic changes until ClearAuthorityManual is called.
        void SetOwnerToLocalPlayer(int32_t uid) override {
            index_ = SyncOwner::OfUid(uid).AuthorityIndex();
            manual_ = true;
        }
        // An automatic change is dropped without notice while the manual mark is set; the index
        // then stays as assigned.
        void TranstingAutoAuthority(int32_t index) override {
            if (!manual_) index_ = index;
        }

    private:
        QVSceneInfo& object_;
        int32_t index_ = 0;
        bool manual_ = false;
    };

    // Synchronising an object twice keeps its first record, with the index and mark that it has by
    // then.
    void Synchronise(QVSceneInfo& object) { records_.try_emplace(&object, object); }
    // Null tells the callers that the object is not synchronised. A pointer that was handed out
    // stays good while more objects are added, because a map does not move its entries.
    BodyAuthority* AuthorityOf(const QVSceneInfo& object) const override {
        const auto found = records_.find(&object);
        return found == records_.end() ? nullptr : &found->second;
    }

private:
    // Mutable because the const lookup hands out records that the caller may change.
    mutable std::map<const QVSceneInfo*, Record> records_;
};

TEST_F(BodyLookupTest, AScriptGivesAnObjectWithWhatIsJoinedToItToAPlayerAndBack) {
    QVPart& a = AddPart({0, 0, 0});
    QVPart& b = AddPart({2, 0, 0});
    QVPart& loose = AddPart({4, 0, 0});
    RecordingSyncHost sync;
    sync.Synchronise(a);
    sync.Synchronise(b);
    Connect<QVHingeJoint>(a, b);
    const std::string prelude = fmt::format(
        "local H, a, b, loose = PhysicsHelper, World.Find({}), World.Find({}), "
        "World.Find({}) ",
        a.GetGuid(), b.GetGuid(), loose.GetGuid());

    // The loose part has no record, so it reads as -1 and has no joined list, while the joined
    // list of a is indexed from 0. Giving a to player 3 gives b to 3 as well. The lock and the
    // automatic mode are then set through b and read through a, which shows that both travel over
    // the hinge; automatic mode leaves 3 as the owner for now.
    EXPECT_EQ(RunOnServer(prelude + R"(
        print(H.GetNetworkOwner(a), H.GetNetworkOwner(loose), H.GetRelateToJoint(loose), H.GetRelateToJoint(a)[0] == b)
        H.SetNetworkOwner(a, 3)
        print(H.GetNetworkOwner(b), H.GetNetworkOwnershipAuto(b), H.CheckOwnerShipBelongSelf(b))
        H.SetNetworkOwnershipLocked(b, true)
        H.SetNetworkOwnershipAuto(b)
        print(H.GetNetworkOwnershipAuto(a), H.GetNetworkOwner(a))
        H.SetNetworkOwner(loose, 4, true))"),
              "0\t-1\tnil\ttrue|3\tfalse\tfalse|true\t3");
    EXPECT_TRUE(sync.AuthorityOf(a)->AuthorityLocked);
    EXPECT_FALSE(loose.Authority.IsAuto()) << "a request waits for the synchronisation";
    EXPECT_EQ(loose.Authority.PlayerId(), 4);
}

TEST_F(BodyLookupTest, AScriptWalksJointsIntoListsThatItKeepsFromWalkToWalk) {
    QVPart& a = AddPart({0, 0, 0});
    QVPart& b = AddPart({2, 0, 0});
    QVPart& c = AddPart({4, 0, 0});
    QVPart& e = AddPart({6, 0, 0});
    QVPart& f = AddPart({8, 0, 0});
    QVPart& loose = AddPart({4, 2, 0});
    RecordingSyncHost sync;
    // The loose part is left out on purpose: the hinge to it must be visited without the part
    // being listed.
    for (QVPart* part : {&a, &b, &c, &e, &f}) sync.Synchronise(*part);
    Connect<QVHingeJoint>(a, b);
    Connect<QVHingeJoint>(b, c);
    Connect<QVHingeJoint>(c, loose);
    Connect<QVHingeJoint>(e, f);
    // Doubled braces come out of the formatting as single ones, so each script starts with its own
    // empty lists. In the first script the walk from a visits a, b, c and three hinges, which
    // makes 6; the walk from b adds nothing, and the one from e adds e, f and their hinge, which
    // makes 9. In the second, a visited list that already holds b still lets b be listed but stops
    // the walk before c.
    const std::string prelude = fmt::format(
        "local H, a, b, c, e, f = PhysicsHelper, World.Find({}), World.Find({}), World.Find({}), World.Find({}), "
        "World.Find({}) local found, visited = {{}}, {{}} ",
        a.GetGuid(), b.GetGuid(), c.GetGuid(), e.GetGuid(), f.GetGuid());

    // Objects and joints are visited in the order met, and nothing is listed or crossed twice across walks. A joint
    // to an object that is not synchronised is visited too, but leads nowhere.
    EXPECT_EQ(RunOnServer(prelude + R"(
        H.RelateToJoint(a, found, visited)
        print(#found, found[1] == b, found[2] == c, #visited, visited[1] == a, visited[3] == b, visited[5] == c,
              tostring(visited[6]))
        H.RelateToJoint(b, found, visited)
        print(#found, #visited)
        H.RelateToJoint(e, found, visited)
        print(#found, found[3] == f, #visited, visited[7] == e)
        H.RelateToJoint(nil, found, visited)
        print(#found, #visited))"),
              "2\ttrue\ttrue\t6\ttrue\ttrue\ttrue\tHingeJoint|2\t6|3\ttrue\t9\ttrue|3\t9");

    // A list that the program gave is appended to in place; what it lists already stops the walk, and so does what
    // the visited list holds, once listed. An object's joints are followed in the order that it has them.
    EXPECT_EQ(RunOnServer(prelude + R"(
        local joined = H.GetRelateToJoint(a)
        H.RelateToJoint(a, joined, visited)
        H.RelateToJoint(c, found, visited)
        print(joined.Count, #visited, #found, found[1] == b)
        local beyond, around = {}, {}
        H.RelateToJoint(a, beyond, {b})
        H.RelateToJoint(b, around, {})
        print(#beyond, beyond[1] == b, around[1] == a, around[2] == c)
        print((pcall(H.RelateToJoint, a, 5, visited))))"),
              "2\t6\t1\ttrue|1\ttrue\ttrue\ttrue|false");
}

TEST_F(BodyLookupTest, AScriptFindsAndUndoesThePartsWelds) {
    QVPart& a = AddPart({0, 0, 0});
    QVPart& b = AddPart({1, 0, 0});
    QVPart& c = AddPart({2, 0, 0});
    Weld(a, b);
    Connect<QVHingeJoint>(b, c);
    // The weld becomes an assembly in a fixed step, so the scripts ask only after one. Only welded
    // parts count as split; c hangs on a hinge and does not.
    FixedStep();
    const std::string prelude = fmt::format(
        "local H, a, b, c = PhysicsHelper, World.Find({}), World.Find({}), "
        "World.Find({}) ",
        a.GetGuid(), b.GetGuid(), c.GetGuid());
    EXPECT_EQ(RunOnServer(prelude + "print(H.IsSplit(a), H.IsSplit(b), H.IsSplit(c)) H.DestroyAllJoint(b)"),
              "true\ttrue\tfalse");
    // Another step lets the removal reach the assembly before it is looked up. The hinge must be
    // gone as well as the weld, hence the check that b has no children left.
    FixedStep();
    EXPECT_EQ(AssemblyOf(a), nullptr);
    EXPECT_TRUE(b.GetChildren().empty());
    EXPECT_EQ(RunOnServer(prelude + "print(H.IsSplit(a), H.IsSplit(b))"), "false\tfalse");
}

}  // namespace
}  // namespace qv
