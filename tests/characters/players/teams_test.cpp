/*
 * Puts one server-world player into teams and checks that the team's list, the player's team value
 * and the recorded script events agree. The tests spawn teams below the Team root and move the
 * player with AddPlayer and RemovePlayer. Events are read after a frame has been stepped, and a
 * read also empties the record, so each comparison covers what happened since the last one. The
 * final test goes through the numbered script properties instead.
 */
#include "characters/players/backpack.h"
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
    // Adding a player twice leaves one entry.
    blue.AddPlayer(ann);
    EXPECT_EQ(blue.GetPlayers().size(), 1u);
}

TEST_F(TeamsTest, AMoveFromTeamToTeamTellsTheFirstOfTheLeavingAndThenTheSecondOfTheJoining) {
    QVTeamChild& red = AddTeam();
    QVTeamChild& blue = AddTeam();
    red.AddPlayer(ann);
    StepFrames(1);
    // An event is written as its number followed by its arguments, and events are joined by a bar
    // in the order they came.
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
    // The team goes while the player is still in it, so the next AddPlayer has to cope with a
    // former team that no longer exists.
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

TEST_F(TeamsTest, ScriptsWriteATeamAndTheStarterPackWithinTheirLimits) {
    QVTeamChild& red = AddTeam();
    // Scripts write colours from 0 to 255 and the team keeps them from 0 to 1: 128 is stored as
    // about 0.502 and read back as 128.
    red.SetValueForLua(TeamChildComponentIndex, 3, Vector3{255, 128, 0});
    EXPECT_NEAR(red.TeamChild.TeamColor().y, 128.0f / 255, 1e-6);
    const Vector3 read = std::get<Vector3>(red.GetValueForLua(TeamChildComponentIndex, 3));
    EXPECT_NEAR(read.x, 255, 1e-3);
    EXPECT_NEAR(read.y, 128, 1e-3);
    red.SetValueForLua(TeamChildComponentIndex, 0, true);
    red.SetValueForLua(TeamChildComponentIndex, 1, true);
    EXPECT_FALSE(red.TeamChild.ExternalRalations() || red.TeamChild.InternalRalations()) << "read only";

    auto& pack = static_cast<QVStarterPack&>(Root(FrameWorkType::StarterPack));
    // The same number is limited differently: a team's size to 1 to 30, the pack's cells to 0 to
    // 200. So 45 becomes 30 for the team but stays 45 for the pack.
    const struct {
        int32_t written, team, cells;
    } kWrites[] = {{0, 1, 0}, {45, 30, 45}, {-1, 1, 0}, {500, 30, 200}, {7, 7, 7}};
    for (const auto& write : kWrites) {
        SCOPED_TRACE(write.written);
        red.SetValueForLua(TeamChildComponentIndex, 4, write.written);
        pack.SetValueForLua(BackpackInitComponentIndex, 0, write.written);
        EXPECT_EQ(red.TeamChild.TeamNumber(), write.team);
        EXPECT_EQ(pack.BackpackInit.BackpackCellCount(), write.cells);
    }
}

}  // namespace
}  // namespace qv::test
