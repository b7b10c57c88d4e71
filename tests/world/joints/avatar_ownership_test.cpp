#include <gmock/gmock.h>

#include "engine/physics/body.h"
#include "fixtures/avatar/avatar_test.h"
#include "joints_test.h"
#include "net/sync/physics/physics_sync.h"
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
    EXPECT_TRUE(box.PhysicsProperty.Rigidbody()->IsKinematic());

    hinge.Destroy();
    EXPECT_FALSE(box.PhysicsProperty.Rigidbody()->IsKinematic());
    EXPECT_EQ(GetNetworkOwner(&avatar), 3);
}

}  // namespace
}  // namespace qv
