/*
 * Teleport requests are checked from both ends. On the client, scripts make them and the test
 * reads what reached the wire; on the server, messages arrive as if sent by a numbered player.
 * Refusals are recognised by their text in the log.
 */
#include <gmock/gmock.h>

#include "engine/base/text.h"
#include "fixtures/room/room_wire.h"
#include "fixtures/scripting/script_test.h"
#include "net/room/messages/teleport_messages.h"

namespace qv {
namespace {

using enum MsgType;
using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;

class TeleportsTest : public test::ScriptTest {
protected:
    TeleportsTest() {
        test::RoomWire::AddPlayer(1);
        test::RoomWire::AddPlayer(2);
    }

    test::RoomWire wire;
};

TEST_F(TeleportsTest, AClientAsksTheServerOnlyForAMoveThatItsLeaderIsPartOf) {
    EXPECT_EQ(RunOnClient(R"(
        ScriptApiHelper.Teleport("5", { "player1", "player2" }, "data", false, "player3", 2)
        ScriptApiHelper.Teleport("5", { "player1", "player2" }, "data", false, "player1", 2)
        ScriptApiHelper.SetTemporaryData("score", "12")
        print(ScriptApiHelper.GetTemporaryData("score"), ScriptApiHelper.GetTemporaryData("other") == ""))"),
              "12\ttrue");
    // Only the second Teleport is sent: the first names player3 as leader, who is not in its list.
    // Storing temporary data sends nothing.
    const auto sent = wire.Take();
    ASSERT_THAT(sent, ElementsAre(Field(&test::SentMessage::kind, MsgTypeC2S_Teleport)));
    EXPECT_EQ(sent[0].As<CS_TeleportMsg>().leaderPlayerId, "player1");
    EXPECT_TRUE(Contains(log.Text(), "LeaderPlayerId not contain PlayerIdList"));
}

TEST_F(TeleportsTest, TheServerRefusesRequestsForAnotherPlayersAccount) {
    // Splitting gives one piece more than there are matches, hence the 1 taken off.
    const auto refusals = [this] { return SplitText(log.Text(), "it names another account").size() - 1; };
    wire.ToServer(1, MsgTypeC2S_GetTeleportData, CS_GetTeleportData{"player2", "read", 2});
    wire.ToServer(1, MsgTypeC2S_DeleteTeleportData, CS_DeleteTeleportData{"player2", "delete", 2});
    wire.ToServer(1, MsgTypeC2S_Teleport, CS_TeleportMsg{"5", {{"player1", "player2"}}, "data", false, "player2"});
    wire.ToServer(1, MsgTypeC2S_TeleportTo, CS_TeleportToMsg{"5", {{"player2"}}, "7", "data", false, "player2"});
    EXPECT_EQ(refusals(), 4u);
    wire.ToServer(1, MsgTypeC2S_GetTeleportData, CS_GetTeleportData{"player1", "read", 2});
    // Number 3 was never added as a player and names an empty account. This is the one new
    // refusal, as player 1 asks for its own account just before.
    wire.ToServer(3, MsgTypeC2S_GetTeleportData, CS_GetTeleportData{"", "read", 3});
    EXPECT_EQ(refusals(), 5u);
    EXPECT_THAT(wire.Take(), IsEmpty());
}

}  // namespace
}  // namespace qv
