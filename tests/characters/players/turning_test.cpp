// Turning towards the input, as every player state does.
#include "characters/avatar/states/player_base_state.h"
#include "characters/avatar/states/player_state_manager.h"
#include "engine/ragdoll/ragdoll.h"
#include "fixtures/avatar/avatar_test.h"
#include "fixtures/avatar/sync_stand_in.h"

namespace qv::test {
namespace {

class TurningTest : public AvatarTest {
protected:
    TurningTest() { RunAs(ApplicationType::Client); }

    /// The steps that a quarter turn takes with every muscle at that pin, and how far round the avatar got.
    std::pair<int, float> QuarterTurn(float pin) {
        avatar.GetGameObject()->SetRotation(Quaternion::Identity());
        PlayerBaseState& state = *avatar.PlayerStateManager.FindState(PlayerActionStatus::Ground);
        avatar.PhysicMovement.Steer({1, 0}, {1, 0}, true);
        int steps = 0;
        for (; steps < 200 && avatar.GetGameObject()->Forward().x < 0.999f; ++steps) {
            for (anim::Muscle& muscle : avatar.Humanoid.AnimAvatar()->Muscles()) muscle.SetPin(pin);
            state.TurnUpdate();
        }
        avatar.PhysicMovement.Steer({}, {}, true);
        state.TurnUpdate();
        return {steps, avatar.GetGameObject()->Forward().x};
    }

    SyncStandIn sync;
    QVAvatar& avatar = AddAvatar(CLIENT_OWNER, kLocalUid, {0, 0, 0});
};

TEST_F(TurningTest, AKnockedRagdollTurnsSlowerButAllTheWay) {
    ASSERT_TRUE(avatar.Humanoid.AnimAvatar() && avatar.IsOwnAuthority());
    const auto [unhurt, unhurtReach] = QuarterTurn(1);
    const auto [knocked, knockedReach] = QuarterTurn(std::sqrt(0.5f));
    EXPECT_GT(unhurtReach, 0.999f);
    EXPECT_GT(knockedReach, 0.999f) << "the turn is finished";
    EXPECT_GT(knocked, unhurt);
    EXPECT_LT(knocked, 3 * unhurt);
}

}  // namespace
}  // namespace qv::test
