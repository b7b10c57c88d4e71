/*
 * Checks how a robot-create request turns a player of the server world into a robot. A Lua
 * function put in place of EventManager.SendLocalEvent hands each local event to a C++ recorder,
 * and the tests compare what it noted with the player's robot flag and the authority over the
 * character.
 */
#include "characters/players/robots.h"

#include <gmock/gmock.h>

#include "characters/players/player.h"
#include "characters/players/players_module.h"
#include "fixtures/avatar/avatar_test.h"
#include "net/protocol/records/room_connection.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/states/run_service.h"

namespace qv::test {
namespace {

using testing::ElementsAre;

/// A player of the server world with uid 3 and a character, whose server scripts' local events are heard.
class RobotTest : public AvatarTest {
protected:
    RobotTest() : player(MakePlayer()), character(AddAvatar(SERVER_OWNER, kUid)) {
        player.Player.PlayerUid.Set(kUid);
        player.EnterWorld();
        player.SetParent(&Root(FrameWorkType::Players, SERVER_OWNER));
        player.Player.CharacterGuid.Set(character.GetGuid());

        // The robot flag is read while the event is being told, so each noted line shows whether
        // the telling came before or after the change. The lambda holds this fixture's pointer and
        // must not be called after the fixture is gone.
        lua::State& state = *QVLuaRunService::LuaRunData().Lua;
        lua::Binder(state)
            .Table("Heard", lua::Audience::All)
            .Function("Note", [this](const std::string& event, int uid) {
                heard.push_back(fmt::format("{} {} {}", event, uid, player.IsRobot() ? "robot" : "player"));
            });
        state.Run("function EventManager.SendLocalEvent(key, uid) Heard.Note(key, uid) end", "robots");
    }

    // Static, because it runs in the initializer list before the members exist.
    static QVPlayer& MakePlayer() {
        // The players' root must be made as such.
        RegisterPlayerClasses();
        return MakeEntity<QVPlayer>(SERVER_OWNER);
    }

    static constexpr int32_t kUid = 3;
    static constexpr auto kCreate = static_cast<int32_t>(proto::RobotTestMsgId::RobotCreate);

    // Declared before the character, so the player classes are registered by the time the avatar
    // is added.
    QVPlayer& player;
    QVAvatar& character;
    std::vector<std::string> heard;
};

TEST_F(RobotTest, EachRequestTellsTheScriptsBeforeThePlayerBecomesARobotAndGivesTheCharacterToTheServer) {
    character.Authority.PlayerId.Store(kUid);
    DoRobotCmd(kCreate, kUid);
    EXPECT_THAT(heard, ElementsAre("PlayerAddedServer 3 player", "PlayerAddedFinish 3 player"));
    EXPECT_TRUE(player.IsRobot());
    EXPECT_EQ(character.Authority.PlayerId(), 0);

    // Asked again, after the character went to a player meanwhile.
    heard.clear();
    character.Authority.PlayerId.Store(kUid);
    DoRobotCmd(kCreate, kUid);
    EXPECT_THAT(heard, ElementsAre("PlayerAddedServer 3 robot", "PlayerAddedFinish 3 robot"));
    EXPECT_EQ(character.Authority.PlayerId(), 0);
}

TEST_F(RobotTest, AUidThatNoPlayerHasChangesNothing) {
    character.Authority.PlayerId.Store(kUid);
    // Uid 4 belongs to nobody. Authority was preset to 3, so a wrong handover would show as 0.
    DoRobotCmd(kCreate, kUid + 1);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(player.IsRobot());
    EXPECT_EQ(character.Authority.PlayerId(), kUid);
}

}  // namespace
}  // namespace qv::test
