/*
 * Checks players in the server and client worlds through Lua snippets, entity properties and
 * recorded events. Most tests make players with AddPlayer, run a snippet in one world and compare
 * its printed text, where tabs part the values of one print and bars part the prints. Others start
 * recording first, cause a change and then compare the numbered events, stepping frames where the
 * result is awaited.
 */
#include <gmock/gmock.h>

#include "characters/avatar/outfit/garments.h"
#include "characters/players/character_creation.h"
#include "characters/players/player.h"
#include "characters/players/players_module.h"
#include "characters/players/starter/starter_players.h"
#include "characters/players/teams/team_child.h"
#include "core/object_model/entity_manager.h"
#include "fixtures/avatar/avatar_test.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "support/frames.h"

namespace qv {
namespace {

class PlayersTest : public test::AvatarTest {
protected:
    PlayersTest() { RegisterPlayerClasses(); }

    // The account and uid are set before the player enters the world and goes under the Players
    // root, so whatever runs on arrival finds them filled in.
    static QVPlayer& AddPlayer(const std::string& account, int32_t uid, int32_t owner = SERVER_OWNER) {
        QVPlayer& player = MakeEntity<QVPlayer>(owner);
        player.Player.Account.Set(account);
        player.Player.PlayerUid.Set(uid);
        player.EnterWorld();
        player.SetParent(&Root(FrameWorkType::Players, owner));
        return player;
    }

    // The prefix stays on the line where the snippet begins, so it shifts no line numbers in Lua
    // errors. It gives the snippet h for the helper and players for the root's guid.
    std::string Server(const std::string& code) {
        return RunOnServer(
            fmt::format("local h, players = ScriptApiHelper, {} ", Root(FrameWorkType::Players).GetGuid()) + code);
    }
};

TEST_F(PlayersTest, PlayersAreFoundByAccountAndUidInTheOrderOfTheirArrival) {
    // Zed comes first although amy has the smaller uid and the earlier name, so only the order of
    // arrival explains the expected list.
    const QVPlayer& zed = AddPlayer("zed", 7);
    const QVPlayer& amy = AddPlayer("amy", 3);
    // The list counts from 0 and has a Count, and rawequal shows that a second call returns the
    // very same table. Given zed's guid in place of the root's, the account search answers -1 and
    // the list is nil.
    EXPECT_EQ(Server(fmt::format(R"(
        local kept = h.GetPlayersForLua(players, 1)
        print(kept.Count, kept[0] == {0}, kept[1] == {1}, rawequal(kept, h.GetPlayersForLua(players, 1)))
        print(h.GetPlayerByAccountForLua(players, "amy", 1) == {1}, h.GetPlayerByPlayerUidForLua(players, 7, 1) == {0})
        print(h.GetPlayerByAccountForLua({0}, "amy", 1), h.GetPlayersForLua({0}, 1), h.GetLocalPlayerForLua(players, 1)))",
                                 zed.GetGuid(), amy.GetGuid())),
              "2\ttrue\ttrue\ttrue|true\ttrue|-1\tnil\t-1");
}

TEST_F(PlayersTest, AClientsLocalPlayerIsItsOwnAndTheServerHasNone) {
    // Two players must not be taken for the local one: zed is in the client world with a uid one
    // too high, and the second amy has the right uid but lives in the server world.
    AddPlayer("zed", kLocalUid + 1, CLIENT_OWNER);
    const QVPlayer& amy = AddPlayer("amy", kLocalUid, CLIENT_OWNER);
    AddPlayer("amy", kLocalUid);
    EXPECT_EQ(RunOnClient(fmt::format("print(World.LocalPlayer.QV___Guid == {})", amy.GetGuid())), "true");
    EXPECT_EQ(RunOnServer("print(World.LocalPlayer)"), "nil");
}

TEST_F(PlayersTest, APlayerJoinsATeamByItsIdAndTheTeamListsItsAccounts) {
    QVPlayer& amy = AddPlayer("amy", 3);
    auto& team = Spawn<QVTeamChild>(Root(FrameWorkType::Team));
    // No team has the id 12345, so that join leaves the team's count at 0. Asking for the players
    // of something that is not a team, here amy herself, gives nil rather than an empty list.
    EXPECT_EQ(Server(fmt::format(R"(
        h.JoinTeam({0}, 12345, 1)
        print(h.GetTeamPlayersForLua({1}, 1).Count)
        h.JoinTeam({0}, {1}, 1)
        print(h.GetTeamPlayersForLua({1}, 1)[0], h.GetTeamGuidForLua(1)[0] == {1}, h.GetTeamPlayersForLua({0}, 1))
        h.TeamChildRemovePlayer({0}, {1}, 1)
        print(h.GetTeamPlayersForLua({1}, 1).Count))",
                                 amy.GetGuid(), team.GetGuid())),
              "0|amy\ttrue\tnil|0");
}

TEST_F(PlayersTest, ClearingAnAppearanceTakesOffClothesAndLeavesTheBody) {
    QVPlayer& amy = AddPlayer("amy", 3);
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, 3);
    amy.Player.CharacterGuid.Set(avatar.GetGuid());
    const QVEntity& shirt = Spawn<QVShirt>(avatar);
    // The shirt is one of the children, so it is taken off the count. A body part lost along with
    // the shirt would make the final count smaller than this.
    const size_t bodyParts = avatar.GetChildren().size() - 1;
    Server(fmt::format("h.ClearAvatarAppearance({}, 1)", amy.GetGuid()));
    EXPECT_TRUE(shirt.IsDestroyed());
    test::StepFrames();
    EXPECT_EQ(avatar.GetChildren().size(), bodyParts);
}

/// The signals of a player and its avatar stand for the numbered events that the program raises.
TEST_F(PlayersTest, APlayersCharacterComesHurtsDiesAndGoesAsSignals) {
    QVPlayer& amy = AddPlayer("amy", 3);
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, 3);
    // The avatar and the player point at each other, and the script sees both links as objects.
    // The player's Avatar is a separate property that is not set here, hence the nil printed
    // first.
    avatar.PlayerCharacter.PlayerGuid.Set(amy.GetGuid());
    amy.Player.CharacterGuid.Set(avatar.GetGuid());
    const std::string watch = fmt::format(R"(
        local amy, avatar = World.Find({}), World.Find({})
        amy.CharacterAdded:Connect(function(character) print("added", character == avatar) end)
        amy.CharacterRemoving:Connect(function() print("removing") end)
        amy.Died:Connect(function(character) print("died", character == avatar) end)
        avatar.HealthChanged:Connect(function(change) print("health", change) end)
        print(amy.Avatar, amy.CharacterGuid == avatar, avatar.PlayerGuid == amy)
    )",
                                          amy.GetGuid(), avatar.GetGuid());
    EXPECT_EQ(Server(watch), "nil\ttrue\ttrue");
    // Output hands over only what was printed since the last read, so each check below sees just
    // the signals of its own step.
    LuaCmdService::CallLuaEvent(SERVER_OWNER, LuaCmdService::OnlyEventType, QVEventType::Lua_Event_CharacterAdded,
                                amy.GetGuid(), avatar.GetGuid());
    EXPECT_EQ(Output(), "added\ttrue");
    // As the avatar's health rule raises them.
    LuaCmdService::ProcessLuaEvent(SERVER_OWNER, LuaCmdService::ConcatGuid, QVEventType::onAvatarHealthChange,
                                   avatar.GetGuid(), -60.0f);
    // This event names the player by uid. Uid 3 reaches amy's Died signal, while uid 4 with the
    // same avatar does not, which leaves a single "died" in the output.
    LuaCmdService::CallLuaEvent(SERVER_OWNER, LuaCmdService::OnlyEventType, QVEventType::Lua_Event_PlayerDead, 3,
                                avatar.GetGuid());
    LuaCmdService::CallLuaEvent(SERVER_OWNER, LuaCmdService::OnlyEventType, QVEventType::Lua_Event_PlayerDead, 4,
                                avatar.GetGuid());
    EXPECT_EQ(Output(), "health\t-60|died\ttrue");
    // No event is raised by hand here: destroying the avatar is enough to fire CharacterRemoving
    // on its player.
    avatar.Destroy();
    EXPECT_THAT(Output(), testing::HasSubstr("removing"));
}

TEST_F(PlayersTest, ATeamAndASpawnAreObjectsToAPlayersScripts) {
    QVPlayer& amy = AddPlayer("amy", 3);
    auto& team = Spawn<QVTeamChild>(Root(FrameWorkType::Team), "Red");
    EXPECT_EQ(Server(fmt::format(R"(
        local amy, red = World.Find({}), World.Find({})
        local spawn = World.Create("IntValue", World.WorkSpace)
        print(amy.Team)
        amy:JoinTeam(red)
        amy.StartSpawn = spawn
        print(amy.Team == red, amy.StartSpawn == spawn, h.GetPropertyFromLua == nil)
        print(pcall(function() amy.StartSpawn = "spawn" end))
    )",
                                 amy.GetGuid(), team.GetGuid())),
              "nil|true\ttrue\tfalse|false\tWorkSpace.Test.lua:8: Player.StartSpawn takes an object or nil");
}

TEST_F(PlayersTest, APlayerTakesTheStarterControlTypeAndItsScriptsHearOfAChange) {
    // Recording has to start before the changes, or the check that the root's own change raises
    // nothing would prove nothing.
    RecordEvents(SERVER_OWNER);
    auto& starters = MakeEntity<QVStarterPlayers>(SERVER_OWNER);
    starters.EnterWorld();
    starters.StarterPlayer.ControlType.Set(HandleMode::TheFirstPerson);
    QVPlayer& amy = AddPlayer("amy", 3);
    EXPECT_EQ(Events({83}), "") << "the root's own change is nobody's";

    // Clone copies from the object it is called on into its argument. Event 83 comes with the
    // first copy because the control type changes; the second copy brings the same value and
    // raises nothing.
    starters.StarterPlayer.Clone(amy.StarterPlayer);
    EXPECT_EQ(amy.StarterPlayer.ControlType(), HandleMode::TheFirstPerson);
    EXPECT_EQ(Events({83}), fmt::format("83 {} amy", amy.GetGuid()));
    starters.StarterPlayer.Clone(amy.StarterPlayer);
    EXPECT_EQ(Events({83}), "");
}

TEST_F(PlayersTest, AnArrivalIsToldToTheClientsScriptsAndADepartureToTheScriptsOfItsWorld) {
    const int32_t root = Root(FrameWorkType::Players).GetGuid();
    // Only the client's scripts are recorded at first, although amy lives in the server world.
    // Event 104 for her arrival shows up there, and 102 for her departure does not.
    RecordEvents(CLIENT_OWNER);
    QVPlayer& amy = AddPlayer("amy", 3);
    test::StepFrames();
    EXPECT_EQ(Events({102, 104}), fmt::format("104 {} amy", root));
    amy.Destroy();
    test::StepFrames();
    EXPECT_EQ(Events({102, 104}), "");

    // The client's scripts still hear of the arrival.
    RecordEvents(SERVER_OWNER);
    // Bob goes before a frame has passed, yet both events are recorded, arrival first. Each
    // carries the root's guid and the account, not the player's own guid.
    QVPlayer& bob = AddPlayer("bob", 4);
    bob.Destroy();
    test::StepFrames();
    EXPECT_EQ(Events({102, 104}), fmt::format("104 {0} bob|102 {0} bob", root));
}

TEST_F(PlayersTest, OnlyAPlayerGetsACopyOfTheStarterAvatarAndItBecomesThePlayersCharacter) {
    RecordEvents(SERVER_OWNER);
    auto& starters = MakeEntity<QVStarterPlayers>(SERVER_OWNER);
    starters.EnterWorld();
    QVAvatar& starter = MakeAvatar();
    starter.SetParent(&starters);
    QVPlayer& amy = AddPlayer("amy", 3);

    // The guid is amy's, but the uid is that of no player, and that alone stops the copy: her
    // Avatar stays -1.
    GameProcessService::CreateMapPlayer(GameProcessService::kNoPlayer, {}, {}, -1, amy.GetGuid(), SERVER_OWNER);
    test::StepFrames();
    EXPECT_EQ(Events({59}), "") << "nobody's copy is made";
    EXPECT_EQ(amy.Player.Avatar(), -1);

    // With -1 in the fourth argument the starter avatar is the source. The copy is looked up after
    // the frames, through the guid stored in the player, and must be another entity than the
    // starter.
    GameProcessService::CreateMapPlayer(3, {}, {}, -1, amy.GetGuid(), SERVER_OWNER);
    test::StepFrames();
    const auto* avatar = QVEntityManager::GetQVEntityByGuid<QVAvatar>(amy.Player.Avatar(), SERVER_OWNER);
    ASSERT_NE(avatar, nullptr);
    EXPECT_NE(avatar, &starter);
    EXPECT_EQ(avatar->PlayerCharacter.PlayerUid(), 3);
    EXPECT_EQ(avatar->PlayerCharacter.PlayerGuid(), amy.GetGuid());
    EXPECT_EQ(amy.Player.CharacterGuid(), avatar->GetGuid());
    EXPECT_EQ(Events({59}), fmt::format("59 {} {}", amy.GetGuid(), avatar->GetGuid()));

    // A guid that names nothing does not fall back to the starter avatar, unlike -1 above.
    GameProcessService::CreateMapPlayer(3, {}, {}, 987654, amy.GetGuid(), SERVER_OWNER);
    test::StepFrames();
    EXPECT_EQ(Events({59}), "") << "an entity that does not exist is not copied";
}

}  // namespace
}  // namespace qv
