// Placing an avatar by its transform, as scripts do: its ragdoll and the pose sent to the other worlds follow.
#include <gmock/gmock.h>

#include "engine/ragdoll/ragdoll.h"
#include "engine/ragdoll/reaction.h"
#include "fixtures/avatar/avatar_test.h"
#include "fixtures/avatar/sync_stand_in.h"
#include "fixtures/parts/sync_host_stand_in.h"

namespace qv::test {
namespace {

bool Near(Vector3 a, Vector3 b) {
    return (a - b).Magnitude() < 1e-3f;
}

/// The local player's avatar in a client, which has a ragdoll.
class AvatarPlacementTest : public AvatarTest {
protected:
    AvatarPlacementTest() { RunAs(ApplicationType::Client); }

    QVAvatar& avatar = AddAvatar(CLIENT_OWNER, kLocalUid, {0, 0, 0});
    anim::Reaction* reaction_ = avatar.Humanoid.ReactionAvatar();
    anim::Ragdoll* ragdoll_ = avatar.Humanoid.AnimAvatar();

    /// Where each muscle lies against the first.
    std::vector<Vector3> Pose() const {
        std::vector<Vector3> pose;
        for (const anim::Muscle& muscle : ragdoll_->Muscles()) {
            pose.push_back(muscle.GetNode().Position() - ragdoll_->RootPosition());
        }
        return pose;
    }
    /// Every muscle on its bone.
    bool OnTheBones() const {
        return std::ranges::all_of(ragdoll_->Muscles(), [](const anim::Muscle& muscle) {
            return Near(muscle.GetNode().Position(), muscle.Target()->Position());
        });
    }
};

TEST_F(AvatarPlacementTest, AFallenRagdollGoesAlongAsItLiesAndOneOnItsFeetIsPutOnTheBones) {
    ASSERT_TRUE(reaction_ && ragdoll_ && ragdoll_->IsIntact());
    anim::Reaction& reaction = *reaction_;
    anim::Ragdoll& ragdoll = *ragdoll_;
    reaction.canGetUp = false;
    reaction.SetState(anim::ReactionState::Unpinned);
    ragdoll.SetRootPosition(avatar.GetGameObject()->Position() + Vector3{3, 0.5f, 0});
    const Vector3 lying = ragdoll.RootPosition();
    const std::vector<Vector3> pose = Pose();

    avatar.Transform.SetPosition({10, 0, -4});
    EXPECT_TRUE(Near(ragdoll.RootPosition(), lying + Vector3{10, 0, -4}));
    const std::vector<Vector3> moved = Pose();
    ASSERT_EQ(moved.size(), pose.size());
    for (size_t i = 0; i < pose.size(); ++i) EXPECT_TRUE(Near(moved[i], pose[i])) << i;

    // Standing, it is put where the animation has it, moved or turned.
    reaction.SetState(anim::ReactionState::Avatar);
    ragdoll.SetRootPosition(ragdoll.RootPosition() + Vector3{0, 2, 0});
    avatar.Transform.SetPosition({-5, 0, 0});
    EXPECT_TRUE(OnTheBones());
    ragdoll.SetRootPosition(ragdoll.RootPosition() + Vector3{0, 2, 0});
    avatar.Transform.SetRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_TRUE(OnTheBones());

    // The animation carries a kinematic ragdoll: a move leaves it to the next frame.
    ragdoll.SetMode(anim::RagdollMode::Kinematic);
    ragdoll.SetRootPosition(ragdoll.RootPosition() + Vector3{0, 2, 0});
    avatar.Transform.SetPosition({5, 0, 0});
    EXPECT_FALSE(OnTheBones());
}

/// Counts the placements that hold an avatar's pose until the new place has gone out.
class HoldCounter final : public test::SyncHostStandIn {
public:
    void OnPlacedDirectly(QVSceneInfo& avatar) override { held.push_back(avatar.owner); }

    std::vector<int32_t> held;
};

TEST_F(AvatarPlacementTest, OnlyTheServerWorldOrWhatTheServerSyncsHoldsThePoseOfAPlacedAvatar) {
    HoldCounter counter;
    QVAvatar& server = AddAvatar(SERVER_OWNER, -1, {0, 0, 0});
    QVAvatar& client = AddAvatar(CLIENT_OWNER, -1, {0, 0, 0});
    counter.held.clear();
    server.Transform.SetPosition({1, 0, 0});
    client.Transform.SetPosition({1, 0, 0});
    EXPECT_THAT(counter.held, testing::ElementsAre(SERVER_OWNER));
    client.IsServerSyncProperty = true;
    client.Transform.SetPosition({2, 0, 0});
    EXPECT_THAT(counter.held, testing::ElementsAre(SERVER_OWNER, CLIENT_OWNER));
}

}  // namespace
}  // namespace qv::test
