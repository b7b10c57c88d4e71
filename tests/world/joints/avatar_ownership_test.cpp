/*
 * Hinges parts and avatars together while sync records are live, then reads back which player owns
 * each end. The fixture starts the host's records before a test body and resets them before the
 * avatar fixture is torn down, as they sit in a singleton. Two tests join things on the server,
 * where player 3's avatar draws in what is hinged to it; the last one acts as a client and gives
 * both ends their owners before it joins them.
 */
#include <gmock/gmock.h>

#include "engine/physics/body.h"
#include "fixtures/avatar/avatar_test.h"
#include "joints_test.h"
#include "online/sync/physics/need_sync_data.h"
#include "online/sync/physics/physics_sync.h"
#include "world/joints/kinds/hinge_joint.h"
#include "world/joints/ownership/network_owner.h"
#include "world/parts/part.h"

namespace qv {
namespace {

using PhysicsHelper::GetNetworkOwner;

/// Avatars and parts with the room server's sync records.
class AvatarOwnership : public test::AvatarTest {
protected:
    AvatarOwnership() {
        test::PrepareJoints();
        ConnectPhysicsSync();
        PhysicsSync::Get().StartHost();
        PhysicsSync::Get().Guest();
    }
    void TearDown() override {
        PhysicsSync::Get().Reset();
        AvatarTest::TearDown();
    }
};

TEST_F(AvatarOwnership, APartJoinedToAPlayersAvatarIsHisAndHeldStillOnTheServer) {
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, 3, {0, 1, 0});
    auto& hand = *avatar.MatchChild<QVMeshPart>([](QVMeshPart& part) { return part.Name() == "RightHand"; }, false);
    ASSERT_EQ(GetNetworkOwner(&avatar), 3);
    auto& box = Spawn<QVPart>(Workspace());
    box.Transform.SetPosition({1, 1, 0});
    box.PhysicsProperty.Anchored.Set(false);
    ASSERT_EQ(GetNetworkOwner(&box), 0);

    auto& hinge = test::ConnectJoint<QVHingeJoint>(box, hand, [](auto&) {});
    EXPECT_EQ(GetNetworkOwner(&box), 3);
    ASSERT_NE(box.PhysicsProperty.Rigidbody(), nullptr);
    // Player 3 simulates the box now, so the server keeps its body but makes it kinematic, and
    // forces no longer move it here.
    EXPECT_TRUE(box.PhysicsProperty.Rigidbody()->IsKinematic());

    // Automatic hand-over is not for avatars, nor through them; the part alone may have it.
    ASSERT_FALSE(PhysicsHelper::GetNetworkOwnershipAuto(&box));
    // The avatar's request does not reach the box, and the box's own request below does not spread
    // back over the hinge.
    PhysicsHelper::SetNetworkOwnershipAuto(&avatar);
    EXPECT_FALSE(PhysicsHelper::GetNetworkOwnershipAuto(&box));
    PhysicsHelper::SetNetworkOwnershipAuto(&box);
    EXPECT_TRUE(PhysicsHelper::GetNetworkOwnershipAuto(&box));
    EXPECT_FALSE(PhysicsHelper::GetNetworkOwnershipAuto(&avatar));

    // Without the hinge nothing holds the box still, while the avatar keeps its owner, which never
    // came from the joint.
    hinge.Destroy();
    EXPECT_FALSE(box.PhysicsProperty.Rigidbody()->IsKinematic());
    EXPECT_EQ(GetNetworkOwner(&avatar), 3);
}

TEST_F(AvatarOwnership, TwoAvatarsJoinedOnTheServerGoToThePlayer) {
    const auto hand = [](QVAvatar& avatar) {
        return avatar.MatchChild<QVMeshPart>([](QVMeshPart& part) { return part.Name() == "RightHand"; }, false);
    };
    // Each avatar is the hinge's parent once, since the player must win from either end. Both are
    // destroyed after a round, so the next pair can stand in the same places.
    for (const bool playerIsParent : {true, false}) {
        QVAvatar& player = AddAvatar(SERVER_OWNER, 3, {0, 1, 0});
        QVAvatar& other = AddAvatar(SERVER_OWNER, -1, {2, 1, 0});
        ASSERT_EQ(GetNetworkOwner(&other), 0);
        QVAvatar& parent = playerIsParent ? player : other;
        QVAvatar& target = playerIsParent ? other : player;
        test::ConnectJoint<QVHingeJoint>(*hand(parent), *hand(target), [](auto&) {});
        EXPECT_EQ(GetNetworkOwner(&other), 3) << playerIsParent;
        EXPECT_EQ(GetNetworkOwner(&player), 3) << playerIsParent;
        player.Destroy();
        other.Destroy();
    }
}

TEST_F(AvatarOwnership, AJointThatAClientMakesGivesTheServersSideToThePlayer) {
    // The first expected owner is the parent's and the second the target's, in the order of the
    // ends below.
    struct Case {
        int32_t parent, target;
        bool manualParent, fromServer;
        int32_t expected[2];
    };
    const Case cases[] = {
        {3, 0, false, false, {3, 3}},  // the player's side pulls in the server's
        {0, 3, false, false, {3, 3}},  // also from the target's side
        {0, 3, true, false, {0, 3}},   // but not a part that is held by hand
        {3, 0, false, true, {3, 0}},   // the server's joints are the server's to settle
    };
    RunAs(ApplicationType::Client);
    QVAppService::sharedInstance().IsLocalMode = false;
    float x = 0;
    for (const Case& c : cases) {
        QVPart* ends[2];
        for (QVPart*& end : ends) {
            // As the server's parts arrive.
            end = &MakeEntity<QVPart>(CLIENT_OWNER);
            end->IsCreateByServer = true;
            // The step of 2 is taken for each part and x is kept between cases, so the eight parts
            // stand at 2, 4 and so on up to 16 and no two share a place.
            end->Transform.SetPosition({x += 2, 1, 0});
            end->PhysicsProperty.Anchored.Set(false);
            end->EnterWorld();
            end->SetParent(&Workspace(CLIENT_OWNER));
        }
        for (int i = 0; i < 2; ++i) {
            PySyncNeedSyncData* record = PhysicsSync::Get().RecordOf(*ends[i]);
            ASSERT_NE(record, nullptr);
            record->SetOwnerToLocalPlayer(i == 0 ? c.parent : c.target);
            // The manual mark stays only on the parent of the row that sets manualParent. That
            // parent keeps owner 0 although its target belongs to 3, where the unmarked row above
            // it gives 3 to both.
            if (!(i == 0 && c.manualParent)) record->ClearAuthorityManual();
        }
        test::ConnectJoint<QVHingeJoint>(
            *ends[0], *ends[1], [&](QVHingeJointComponent& joint) { joint.Entity().IsCreateByServer = c.fromServer; });
        EXPECT_EQ(GetNetworkOwner(ends[0]), c.expected[0]) << c.parent << " " << c.target;
        EXPECT_EQ(GetNetworkOwner(ends[1]), c.expected[1]) << c.parent << " " << c.target;
    }
}

}  // namespace
}  // namespace qv
