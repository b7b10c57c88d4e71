/*
 * Checks what a newly created player takes from the starter root, which script events its creation
 * and removal raise, and how the players root finds it by account. The fixture records client
 * events before any player exists. Each test then creates players through one helper and compares
 * the events gathered since its last look, so the order of the Events calls matters.
 */
#include <gmock/gmock.h>

#include "characters/players/backpack.h"
#include "characters/players/player.h"
#include "characters/players/player_service.h"
#include "characters/players/players.h"
#include "characters/players/players_module.h"
#include "characters/players/starter/starter_players.h"
#include "fixtures/avatar/avatar_test.h"
#include "net/room/player_mgr.h"
#include "scripting/host/scripts/script_containers.h"
#include "support/frames.h"

namespace qv::test {
namespace {

/// A local game: the one player is made in the client world.
class PlayerCreationTest : public AvatarTest {
protected:
    PlayerCreationTest() {
        RegisterPlayerClasses();
        RecordEvents(CLIENT_OWNER);
        // With automatic loading off, creating a player brings no character, which the avatar
        // value of -1 in the second test relies on.
        players().Players.CharacterAutoLoads.Set(false);
    }

    // The cast is unchecked, so the framework type asked for must match the class returned.
    static QVPlayers& players() { return static_cast<QVPlayers&>(Root(FrameWorkType::Players, CLIENT_OWNER)); }
    static QVStarterPlayers& starters() {
        return static_cast<QVStarterPlayers&>(Root(FrameWorkType::StarterPlayers, CLIENT_OWNER));
    }

    // Every player made here shares the local uid; only account, name and GUID differ. Two calls
    // with one account therefore give two objects competing for the same entry.
    static QVPlayer* Create(const std::string& account, int32_t guid) {
        Player record;
        record.Account = account;
        record.NickName = account + "'s name";
        record.PlayerUid = kLocalUid;
        record.Guid = guid;
        return QVPlayerService::CreatePlayer(record, CLIENT_OWNER);
    }
};

TEST_F(PlayerCreationTest, ANewPlayerTakesTheStarterSettingsAndIsToldOfOnlyWhenItsControlChanges) {
    // Set before the player is created, and to a mode other than the player's default, so that
    // taking it over counts as a change and raises event 83.
    starters().StarterPlayer.ControlType.Set(HandleMode::TheFirstPerson);
    starters().StarterPlayer.MouseLockSwitch.Set(true);
    starters().PlayerProperty.ExternalRalatioType.Set(PlayerExternalRalation::Hostile);
    QVPlayer* amy = Create("amy", 7001);
    ASSERT_NE(amy, nullptr);
    StepFrames(1);
    const std::string guid = std::to_string(amy->GetGuid());
    EXPECT_EQ(amy->GetGuid(), 7001);
    EXPECT_EQ(amy->Name(), "amy's name");
    EXPECT_EQ(amy->GetParent(), &players());
    EXPECT_EQ(amy->StarterPlayer.ControlType(), HandleMode::TheFirstPerson);
    EXPECT_TRUE(amy->StarterPlayer.MouseLockSwitch());
    EXPECT_EQ(amy->PlayerProperty.ExternalRalatioType(), PlayerExternalRalation::Hostile);
    // The event carries the player's own GUID and then its account: "83 7001 amy".
    EXPECT_EQ(Events({83}), "83 " + guid + " amy");
    EXPECT_EQ(players().GetPlayerByAccount("amy"), amy);
    EXPECT_EQ(players().GetLocalPlayer(), amy);
    const QVBackpack* backpack = amy->GetBackpack();
    ASSERT_NE(backpack, nullptr);
    EXPECT_EQ(backpack->Name(), "BackPack");
    EXPECT_TRUE(backpack->IsCannotDestory);

    // The same mode again says nothing; the root keeps its own and tells nobody.
    amy->StarterPlayer.ControlType.Set(HandleMode::TheFirstPerson);
    // Besides showing that the root is silent, this puts it back to the default mode that the
    // check on bob needs.
    starters().StarterPlayer.ControlType.Set(HandleMode::TheThreePerson);
    EXPECT_EQ(Events({83}), "");
    amy->StarterPlayer.ControlType.Set(HandleMode::TheThreePerson);
    EXPECT_EQ(Events({83}), "83 " + guid + " amy");

    // With the root in the player's own default, a later player is told nothing.
    ASSERT_NE(Create("bob", 7002), nullptr);
    EXPECT_EQ(Events({83}), "");
}

TEST_F(PlayerCreationTest, PlayersAreKeptByAccountAndAMapWithoutStarterScriptsOrAutoLoadingGivesNoneOfThose) {
    QVPlayer* first = Create("amy", 7001);
    ASSERT_NE(first, nullptr);
    StepFrames(1);
    const std::string root = std::to_string(players().GetGuid());
    // Unlike event 83, this one carries the GUID of the players root, and the account tells whose
    // it is.
    EXPECT_EQ(Events({104}), "104 " + root + " amy");
    EXPECT_EQ(first->Player.Avatar(), -1) << "no character until a script loads one";
    EXPECT_EQ(first->GetChild<QVPlayerScripts>(), nullptr);

    // The same account again takes the place of the first, and the removal of either ends the entry.
    QVPlayer* second = Create("amy", 7002);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(players().GetPlayerByAccount("amy"), second);
    // The entry goes by account, not by object: destroying 7001 also ends the lookup that had just
    // returned 7002, though 7002 itself was not destroyed.
    first->Destroy();
    StepFrames(1);
    EXPECT_EQ(players().GetPlayerByAccount("amy"), nullptr);
    EXPECT_EQ(Events({102}), "102 " + root + " amy");
}

}  // namespace
}  // namespace qv::test
