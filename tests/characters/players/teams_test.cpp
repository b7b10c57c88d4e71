#include "characters/players/player.h"
#include "characters/players/players_module.h"
#include "characters/players/teams/team_child.h"
#include "fixtures/avatar/avatar_test.h"
#include "support/frames.h"

namespace qv::test {
namespace {

class TeamsTest : public AvatarTest {
protected:
    TeamsTest() {
        RegisterPlayerClasses();
        ann.Player.Account.Set("ann");
        RecordEvents(SERVER_OWNER);
    }

    QVTeamChild& AddTeam() { return Spawn<QVTeamChild>(Root(FrameWorkType::Team)); }

    QVPlayer& ann = Spawn<QVPlayer>(Root(FrameWorkType::Players));
};

TEST_F(TeamsTest, APlayerMovesFromTeamToTeam) {
    QVTeamChild& red = AddTeam();
    QVTeamChild& blue = AddTeam();
    red.AddPlayer(ann);
    blue.AddPlayer(ann);
    EXPECT_EQ(ann.Player.Team(), blue.GetGuid());
    EXPECT_TRUE(red.GetPlayers().empty());
    EXPECT_EQ(blue.GetPlayers(), std::vector<QVPlayer*>{&ann});
    blue.AddPlayer(ann);
    EXPECT_EQ(blue.GetPlayers().size(), 1u);
}

TEST_F(TeamsTest, AMoveFromTeamToTeamTellsTheFirstOfTheLeavingAndThenTheSecondOfTheJoining) {
    QVTeamChild& red = AddTeam();
    QVTeamChild& blue = AddTeam();
    red.AddPlayer(ann);
    StepFrames(1);
    EXPECT_EQ(Events({13, 14, 86, 87}), fmt::format("13 {0} {1} ann|86 {1} ann", ann.GetGuid(), red.GetGuid()));

    blue.AddPlayer(ann);
    StepFrames(1);
    EXPECT_EQ(Events({13, 14, 86, 87}), fmt::format("14 {0} {1} ann|87 {1} ann|13 {0} {2} ann|86 {2} ann",
                                                    ann.GetGuid(), red.GetGuid(), blue.GetGuid()));
    blue.AddPlayer(ann);
    StepFrames(1);
    EXPECT_EQ(Events({13, 14, 86, 87}), "") << "already in that team";
}

TEST_F(TeamsTest, APlayerWhoseTeamWasRemovedJoinsAnother) {
    QVTeamChild& red = AddTeam();
    red.AddPlayer(ann);
    red.Destroy();
    StepFrames(1);

    QVTeamChild& blue = AddTeam();
    blue.AddPlayer(ann);
    // The team value follows the team that lists the player.
    EXPECT_EQ(ann.Player.Team(), blue.GetGuid());
    EXPECT_EQ(blue.GetPlayers(), std::vector<QVPlayer*>{&ann});
    blue.RemovePlayer(ann);
    EXPECT_EQ(ann.Player.Team(), 0);
}

}  // namespace
}  // namespace qv::test
