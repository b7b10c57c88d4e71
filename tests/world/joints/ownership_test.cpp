/*
 * Checks which player owns each body on the room server and how ownership spreads through joints
 * and welds. Parts are joined into small groups, an owner is set on one of them, and the sync
 * records of the others are read back. Welded parts share the record of their assembly, which
 * exists once a fixed step has built the assembly, so tests that need it run that step first.
 * Simulation is off, so that the parts hold still.
 */
#include <gmock/gmock.h>

#include "joints_test.h"
#include "online/sync/physics/need_sync_data.h"
#include "online/sync/physics/physics_sync.h"
#include "online/sync/room_test.h"
#include "world/joints/body_lookup.h"
#include "world/joints/kinds/hinge_joint.h"
#include "world/joints/ownership/body_authority.h"
#include "world/joints/ownership/network_owner.h"
#include "world/parts/part.h"
#include "world/physics/game_update_service.h"

namespace qv {
namespace {

using PhysicsHelper::GetNetworkOwner;
using PhysicsHelper::GetRelateToJoint;
using test::AssemblyOf;
using test::ConnectJoint;
using test::WeldParts;
using testing::ElementsAre;

/// The room server's own sync records, for parts that hold still.
class Ownership : public test::RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        test::PrepareJoints();
        // PrepareJoints switches the simulation on, so it has to be switched off after that call.
        QVAppService::sharedInstance().PhysicsSimulationEnabled = false;
        FinishLoading();
    }

    QVPart& AddPart(bool anchored = false) {
        auto& part = Spawn<QVPart>(Workspace());
        // Each part stands one unit further along x than the one before, so no two share a place.
        part.Transform.SetPosition({static_cast<float>(++placed_), 5, 0});
        part.PhysicsProperty.Anchored.Set(anchored);
        return part;
    }

    static QVHingeJoint& Hinge(QVPart& parent, const QVPart& target, bool handsOver = true) {
        return ConnectJoint<QVHingeJoint>(parent, target, [&](QVHingeJointComponent& joint) {
            // The flag is set before the joint wakes and gets its parent, so that it already holds
            // when the joint could hand an owner over.
            dynamic_cast<QVJoint&>(joint.Entity()).isSetAuthorty = handsOver;
        });
    }

    static PySyncNeedSyncData& Record(const QVSceneInfo& object) {
        PySyncNeedSyncData* record = PhysicsSync::Get().RecordOf(object);
        EXPECT_NE(record, nullptr);
        return *record;
    }

    /// Gives the object alone to a player, by hand or for automatic hand-over.
    static void Own(const QVSceneInfo& object, int32_t uid, bool manual) {
        Record(object).SetOwnerToLocalPlayer(uid);
        // Setting the owner counts as a choice by hand, so the automatic case clears that mark
        // afterwards; the uid stays.
        if (!manual) Record(object).ClearAuthorityManual();
    }

private:
    int placed_ = 0;
};

// The physics stream and stored records carry authority indexes, so these numbers are part of the wire format.
TEST(SyncOwnerNumbering, ConvertsBetweenUidsAuthorityIndexesAndClientIndexes) {
    struct Row {
        SyncOwner owner;
        int32_t authorityIndex, uid;
        bool isServer;
    };
    const Row rows[] = {
        {SyncOwner::Server(), 0, 0, true},
        {SyncOwner::OfUid(0), 0, 0, true},
        {SyncOwner::OfUid(3), 4, 3, false},
        {SyncOwner::OfUid(-1), 0, 0, true},
        {SyncOwner::OfUid(20), 21, 20, false},
        // Uids that name no player's slot, which a script may give.
        {SyncOwner::OfUid(21), 0, 0, true},
        {SyncOwner::OfUid(-5), 0, 0, true},
        {SyncOwner::OfClientIndex(3), 4, 3, false},
        // The room server's own context.
        {SyncOwner::OfClientIndex(0), 1, 0, true},
        {SyncOwner::OfAuthorityIndex(21), 21, 20, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.owner.AuthorityIndex(), row.authorityIndex) << row.authorityIndex;
        EXPECT_EQ(row.owner.Uid(), row.uid) << row.authorityIndex;
        EXPECT_EQ(row.owner.IsServer(), row.isServer) << row.authorityIndex;
    }
    EXPECT_EQ(SyncOwner::OfUid(3), SyncOwner::OfClientIndex(3));
    // Both have uid 0 and count as the server, yet their indexes are 0 and 1, so they must not
    // compare equal.
    EXPECT_NE(SyncOwner::OfUid(0), SyncOwner::OfClientIndex(0));
}

// The hinges form the chain a, b, c, and c is hinged to the assembly of d and e. That makes four
// bodies from five parts.
TEST_F(Ownership, SpreadsAlongJointsAndWeldsToEveryBodyOnce) {
    QVPart& a = AddPart();
    QVPart& b = AddPart();
    QVPart& c = AddPart();
    QVPart& d = AddPart();
    QVPart& e = AddPart();
    Hinge(a, b);
    Hinge(b, c);
    WeldParts(d, e);
    // The weld's assembly must be built before its record can be asked for below.
    QVGameUpdateService::FixedUpdate(SERVER_OWNER);
    QVSplitParent* assembly = AssemblyOf(e);
    ASSERT_NE(assembly, nullptr);
    Hinge(c, e);
    EXPECT_EQ(PhysicsHelper::GetNeedSyncNetComponent(&d), &Record(*assembly));
    // The list leaves out the start and names the assembly once in place of its two parts.
    EXPECT_THAT(GetRelateToJoint(&a), ElementsAre(&b, &c, assembly));

    const QVSceneInfo* all[] = {&a, &b, &c, assembly};
    std::vector<uint16_t> sequences;
    // The sequences are noted beforehand because each body must advance by exactly one; a body
    // reached twice would advance by two.
    for (const QVSceneInfo* object : all) sequences.push_back(Record(*object).GetAuthoritySequence());
    // The owner is set on a welded part at the far end of the chain, so it has to pass through the
    // assembly and all hinges to reach a. Uid 3 shows up as authority index 4.
    PhysicsHelper::SetNetworkOwner(&d, 3);
    for (size_t i = 0; i < std::size(all); ++i) {
        EXPECT_EQ(GetNetworkOwner(all[i]), 3) << i;
        EXPECT_EQ(Record(*all[i]).GetAuthorityIndex(), 4) << i;
        EXPECT_TRUE(Record(*all[i]).IsAuthorityManual()) << i;
        EXPECT_EQ(Record(*all[i]).GetAuthoritySequence(), sequences[i] + 1) << i;
    }
    EXPECT_EQ(GetNetworkOwner(&e), 3);
    EXPECT_FALSE(PhysicsHelper::CheckOwnerShipBelongSelf(a));

    PhysicsHelper::SetNetworkOwnershipLocked(&a, true);
    // The lock is set from one end and the return to automatic from the other. Both reach every
    // body, and the player stays the owner: automatic changes how ownership is held, not who holds
    // it.
    PhysicsHelper::SetNetworkOwnershipAuto(&e);
    for (const QVSceneInfo* object : all) {
        EXPECT_TRUE(Record(*object).AuthorityLocked);
        EXPECT_FALSE(Record(*object).IsAuthorityManual());
        EXPECT_EQ(GetNetworkOwner(object), 3);
    }

    // A ring leads back to the start.
    Hinge(d, a);
    EXPECT_THAT(GetRelateToJoint(&a), testing::Contains(&a));
}

TEST_F(Ownership, AnAnchoredPartKeepsWhatIsJoinedToItWithTheServer) {
    QVPart& base = AddPart(true);
    QVPart& arm = AddPart();
    Hinge(base, arm);
    // The anchored base itself has no owner, which reads as -1, the same answer as for a null
    // object. The arm stays with the server, which reads as 0.
    PhysicsHelper::SetNetworkOwner(&base, 3, true);
    EXPECT_EQ(GetNetworkOwner(&arm), 0);
    EXPECT_EQ(GetNetworkOwner(&base), -1);
    EXPECT_TRUE(base.Authority.IsAuto()) << "nor is a request kept for it";
    EXPECT_EQ(base.Authority.PlayerId(), -1);
    EXPECT_EQ(GetNetworkOwner(nullptr), -1);
    EXPECT_TRUE(PhysicsHelper::CheckOwnerShipBelongSelf(arm));
}

TEST_F(Ownership, AnOwnerThatThePhysicsStreamCannotCarryIsRefused) {
    QVPart& arm = AddPart();
    // Uid 21 is one past the last that fits. 65539 is 65536 + 3, so cut to 16 bits it would pass
    // for player 3; the check has to come before any narrowing.
    for (const int32_t uid : {21, -2, 65'539}) {
        SCOPED_TRACE(uid);
        PhysicsHelper::SetNetworkOwner(&arm, uid);
        EXPECT_EQ(GetNetworkOwner(&arm), 0);
        EXPECT_FALSE(Record(arm).IsAuthorityManual());
    }
    PhysicsHelper::SetNetworkOwner(&arm, 20);
    EXPECT_EQ(GetNetworkOwner(&arm), 20);
    // Unlike the refused uids, -1 is accepted: the server becomes the owner and the record is
    // marked as set by hand.
    PhysicsHelper::SetNetworkOwner(&arm, -1);
    EXPECT_EQ(GetNetworkOwner(&arm), 0) << "a stored request for nobody in particular is the server's";
    EXPECT_TRUE(Record(arm).IsAuthorityManual());
}

TEST_F(Ownership, AJointMadeOnTheServerGivesBothPartsOneOwner) {
    struct Side {
        int32_t uid;
        bool manual;
    };
    struct Case {
        Side parent, target;
        bool handsOver;
        // The parent's owner comes first, then the target's.
        int32_t expected[2];
    };
    const Case cases[] = {
        {{3, true}, {0, false}, true, {3, 3}},   // a player's part pulls in the server's
        {{0, false}, {3, true}, true, {3, 3}},   // also when it is the target
        {{3, false}, {0, false}, true, {3, 3}},  // automatic ownership is taken over too
        {{3, false}, {5, true}, true, {5, 5}},   // a manual owner beats an automatic one
        {{3, true}, {0, false}, false, {3, 0}},  // a joint that hands nothing over
    };
    for (const Case& c : cases) {
        // Each case gets parts of its own, since the hinges of earlier cases remain and would
        // carry owners across.
        QVPart& parent = AddPart();
        QVPart& target = AddPart();
        Own(parent, c.parent.uid, c.parent.manual);
        Own(target, c.target.uid, c.target.manual);
        Hinge(parent, target, c.handsOver);
        EXPECT_EQ(GetNetworkOwner(&parent), c.expected[0]) << c.parent.uid << " " << c.target.uid;
        EXPECT_EQ(GetNetworkOwner(&target), c.expected[1]) << c.parent.uid << " " << c.target.uid;
    }
}

TEST_F(Ownership, ARequestMadeBeforeAnAssemblysFirstBuildHoldsForItsBody) {
    QVPart& a = AddPart();
    QVPart& b = AddPart();
    WeldParts(a, b);
    QVSplitParent* assembly = AssemblyOf(b);
    ASSERT_NE(assembly, nullptr);
    // The weld has given its parts an assembly at once, but no sync record exists until the first
    // build. Requests made in between are kept on the assembly's Authority.
    ASSERT_EQ(PhysicsHelper::GetNeedSyncNetComponent(assembly), nullptr);
    PhysicsHelper::SetNetworkOwner(&a, 4, true);
    // The request for 4 was made with true as its last argument, and this later one for 3 does not
    // displace it, though both parts lead to the same assembly.
    PhysicsHelper::SetNetworkOwner(&b, 3);
    EXPECT_FALSE(assembly->Authority.IsAuto());
    EXPECT_EQ(assembly->Authority.PlayerId(), 4);

    QVGameUpdateService::FixedUpdate(SERVER_OWNER);
    EXPECT_EQ(GetNetworkOwner(&b), 4);
    EXPECT_TRUE(Record(*assembly).IsAuthorityManual());
}

TEST_F(Ownership, APartLetsGoOfEveryJointAndWeld) {
    QVPart& part = AddPart();
    QVPart& left = AddPart();
    QVPart& right = AddPart();
    QVPart& other = AddPart();
    // The part is the parent of one hinge and one weld and the target of the other two, so both
    // directions are covered. GUIDs are kept instead of references because the joints are about to
    // go.
    const int32_t joints[] = {Hinge(part, left).GetGuid(), Hinge(other, part).GetGuid(),
                              WeldParts(right, part).GetGuid(), WeldParts(part, other).GetGuid()};
    QVGameUpdateService::FixedUpdate(SERVER_OWNER);
    ASSERT_NE(AssemblyOf(part), nullptr);
    EXPECT_TRUE(PhysicsHelper::IsSplit(part));
    EXPECT_TRUE(PhysicsHelper::IsSplit(right));
    // A hinge alone does not make a part split; it takes a weld.
    EXPECT_FALSE(PhysicsHelper::IsSplit(left));

    PhysicsHelper::DestroyAllJoint(&part);
    // The step carries the removal through to the assemblies, so the checks come after it.
    QVGameUpdateService::FixedUpdate(SERVER_OWNER);
    for (const int32_t guid : joints) EXPECT_EQ(part.Resolve(guid), nullptr) << guid;
    EXPECT_EQ(AssemblyOf(part), nullptr);
    EXPECT_FALSE(PhysicsHelper::IsSplit(part));
    // The weld to the part was the only one this neighbour had, so it is released as well.
    EXPECT_FALSE(PhysicsHelper::IsSplit(right));
    EXPECT_TRUE(GetRelateToJoint(&part).empty());
}

}  // namespace
}  // namespace qv
