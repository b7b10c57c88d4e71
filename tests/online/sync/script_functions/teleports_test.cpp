/*
 * Teleport script functions are run from Lua and from raw client messages, then judged by what
 * reaches the wire, the log and a loopback web service. The base fixture registers the request
 * handlers and two players. Each derived fixture starts a service and points process-wide settings
 * at it, and its destructor clears them again. Answers from the service arrive some frames after
 * the request, so the tests step frames until the script's output or the service's notes show
 * them.
 */
#include <gmock/gmock.h>
#include <httplib.h>

#include "engine/base/text.h"
#include "fixtures/room/room_wire.h"
#include "fixtures/scripting/script_test.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/game_data.h"
#include "net/protocol/records/match.h"
#include "net/room/messages/teleport_messages.h"
#include "online/sync/script_functions/loopback_service.h"
#include "online/sync/script_functions/script_functions.h"
#include "online/sync/server/physic_network_service_helper.h"
#include "online/sync/server/server_state.h"
#include "support/frames.h"

namespace qv {
namespace {

using enum MsgType;
using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;

class TeleportsTest : public test::ScriptTest {
protected:
    // Only uids 1 and 2 have players, so a message from uid 3 comes from somebody without one.
    TeleportsTest() {
        RegisterTeleportRequests();
        test::RoomWire::AddPlayer(1);
        test::RoomWire::AddPlayer(2);
    }

    test::RoomWire wire;
};

// The first call names "player3" as leader of a move of player1 and player2, so it is logged and
// never sent. The single message on the wire must therefore come from the second call.
TEST_F(TeleportsTest, AClientAsksTheServerOnlyForAMoveThatItsLeaderIsPartOf) {
    EXPECT_EQ(RunOnClient(R"(
        ScriptApiHelper.Teleport("5", { "player1", "player2" }, "data", false, "player3", 2)
        ScriptApiHelper.Teleport("5", { "player1", "player2" }, "data", false, "player1", 2)
        ScriptApiHelper.SetTemporaryData("score", "12")
        print(ScriptApiHelper.GetTemporaryData("score"), ScriptApiHelper.GetTemporaryData("other") == ""))"),
              "12\ttrue");
    const auto sent = wire.Take();
    ASSERT_THAT(sent, ElementsAre(Field(&test::SentMessage::kind, MsgTypeC2S_Teleport)));
    EXPECT_EQ(sent[0].As<CS_TeleportMsg>().leaderPlayerId, "player1");
    EXPECT_TRUE(Contains(log.Text(), "LeaderPlayerId not contain PlayerIdList"));
}

TEST_F(TeleportsTest, TheServerRefusesRequestsForAnotherPlayersAccount) {
    // Splitting gives one piece more than there are separators: four refusals make five pieces,
    // and 5 - 1 = 4.
    const auto refusals = [this] { return SplitText(log.Text(), "it names another account").size() - 1; };
    wire.ToServer(1, MsgTypeC2S_GetTeleportData, CS_GetTeleportData{"player2", "read", 2});
    wire.ToServer(1, MsgTypeC2S_DeleteTeleportData, CS_DeleteTeleportData{"player2", "delete", 2});
    wire.ToServer(1, MsgTypeC2S_Teleport, CS_TeleportMsg{"5", {{"player1", "player2"}}, "data", false, "player2"});
    wire.ToServer(1, MsgTypeC2S_TeleportTo, CS_TeleportToMsg{"5", {{"player2"}}, "7", "data", false, "player2"});
    EXPECT_EQ(refusals(), 4u);
    wire.ToServer(1, MsgTypeC2S_GetTeleportData, CS_GetTeleportData{"player1", "read", 2});
    // Uid 3 has no player, and an empty account must not pass as a match for that. Of these two
    // requests only this one is refused, which takes the count from 4 to 5.
    wire.ToServer(3, MsgTypeC2S_GetTeleportData, CS_GetTeleportData{"", "read", 3});
    EXPECT_EQ(refusals(), 5u);
    EXPECT_THAT(wire.Take(), IsEmpty());
}

/// The playing service on loopback, which knows where one account plays.
class LocationTest : public TeleportsTest {
protected:
    LocationTest() {
        // The route is set before Start() further down, and it runs on a server thread, so it
        // hands its findings over through Note().
        service.server.Post("/playing", [this](const httplib::Request& request, httplib::Response& answer) {
            service.Note(fmt::format("{} for {} with {}", request.get_param_value("account"),
                                     request.get_param_value("asker"), request.get_param_value("key")));
            const bool plays = request.get_param_value("account") == "amy&b=1 c";
            // Both results carry the same room and map, so a script that hears nothing after a 4
            // was stopped by Result and not by missing ids.
            service.Answer(answer, proto::Match2C_RespUserPlay{.Result = plays ? 95u : 4u, .roomId = 7, .mapGuid = 9});
        });
        // The port is known only once Start() has bound it, so the address is put together here
        // and not as a constant.
        PhysicNetworkServiceHelper::Singleton().config.PlayingUrl =
            fmt::format("http://127.0.0.1:{}/playing", service.Start());
        PhysicNetworkServiceHelper::Singleton().config.RoomServerKey = "room key";
    }
    ~LocationTest() override {
        PhysicNetworkServiceHelper::Singleton().config.PlayingUrl.clear();
        PhysicNetworkServiceHelper::Singleton().config.RoomServerKey.clear();
    }

    test::LoopbackService service;
};

// The account holds "&", "=" and a space. Put into the form unescaped, it would end at the "&",
// and the service would note "amy" alone.
TEST_F(LocationTest, AnAccountIsAskedForWholeOnBehalfOfTheClientThatAskedWhichAloneHearsTheAnswer) {
    RunOnServer(R"(EventManager.AddEventHandle("where", function(map, room) print(map .. " " .. room) end))");
    wire.ToServer(1, MsgTypeC2S_GetPlayerCurrentLocation, CS_GetPlayerCurrentLocation{"amy&b=1 c", "where", 2});
    std::string heard;
    // Output() gives what was printed since its last call, so the pieces are gathered in `heard`
    // or they would be lost between frames.
    EXPECT_TRUE(test::StepUntil([&] { return !(heard += Output()).empty(); }));
    EXPECT_EQ(heard, "9 7");
    // The room service tells a player only where they or their friends play, and room servers alone.
    EXPECT_THAT(service.Asked(), ElementsAre("amy&b=1 c for player1 with room key"));
    const auto sent = wire.Take();
    // Player 2 is in the room too, so one message with uid 1 shows that the answer is not
    // broadcast.
    ASSERT_THAT(sent, ElementsAre(Field(&test::SentMessage::uid, 1)));
    EXPECT_EQ(sent[0].As<SC_GetPlayerCurrentLocation>().mapGuid, 9u);

    RunOnServer(R"(ScriptApiHelper.GetPlayerCurrentLocation("bob", "where", 1))");
    EXPECT_TRUE(test::StepUntil([&] { return service.Asked().size() == 2; }));
    EXPECT_EQ(service.Asked()[1], "bob for  with room key") << "the server's own scripts ask for nobody";
    // The service has been asked, but its answer may still be on its way. A few frames let it
    // arrive before the silence is checked; "bob" gets a 4, so the handler must not print.
    test::StepFrames(3);
    EXPECT_EQ(Output(), "");
}

/// The data store on loopback: it holds "saved" for every account, and refuses to store anything.
class TeleportDataTest : public TeleportsTest {
protected:
    TeleportDataTest() {
        // Each connection closes after one request, so no idle one keeps a server thread waiting
        // for more.
        service.server.set_keep_alive_max_count(1);
        service.server.Post(
            "/playing/getTeleportData", [this](const httplib::Request& request, httplib::Response& answer) {
                const auto asked = ProtoTool::GetStruct<proto::C2D_Req_GetTeleportData>(AsBytes(request.body));
                service.Note(fmt::format("get {} of game {}", asked.accountId, asked.gameGuid));
                service.Answer(answer, proto::D2C_Resp_GetTeleportData{.errCode = proto::GameDataErrorCode::GDE_Ok,
                                                                       .strData = "saved"});
            });
        service.server.Post("/playing/setTeleportData", [this](const httplib::Request&, httplib::Response& answer) {
            service.Note("set");
            service.Answer(answer, proto::D2C_Resp_SetTeleportData{.errCode = proto::GameDataErrorCode::GDE_Error});
        });
        // Start() comes after both routes are set. The address ends in a slash, to which the
        // "playing/..." paths are joined.
        AppConst().QVDataStoreUrl = AppConst().GatewayUrl = fmt::format("http://127.0.0.1:{}/", service.Start());
        ServerState::Instance().GameId = 7;
    }
    ~TeleportDataTest() override {
        AppConst().QVDataStoreUrl.clear();
        AppConst().GatewayUrl.clear();
        ServerState::Instance().GameId = 0;
    }

    test::LoopbackService service;
};

// The Teleport call has empty data, so the store must see neither "set" nor anything else of it,
// just the one read. In "0 saved" the 0 is the code of GDE_Ok.
TEST_F(TeleportDataTest, AServerScriptReadsTheDataForEveryPlayerAndMovesNobodyWithoutData) {
    RunOnServer(R"(
        EventManager.AddEventHandle("read", function(code, data) print(code .. " " .. data) end)
        ScriptApiHelper.Teleport("5", { "player1" }, "", false, "player1", 1)
        ScriptApiHelper.GetTeleportData("player1", "read", 1))");
    std::string heard;
    EXPECT_TRUE(test::StepUntil([&] { return !(heard += Output()).empty(); }));
    EXPECT_EQ(heard, "0 saved");
    EXPECT_THAT(service.Asked(), ElementsAre("get player1 of game 7"));
    const auto sent = wire.Take();
    // Without a message the loop below would check nothing and pass.
    ASSERT_FALSE(sent.empty());
    for (const test::SentMessage& message : sent) {
        EXPECT_EQ(message.kind, MsgTypeS2C_GetTeleportData);
        EXPECT_EQ(message.As<SC_GetTeleportData>().strData, "saved");
    }
}

TEST_F(TeleportDataTest, ARoomOfNoGameAsksTheStoreNothing) {
    // The fixture has set game 7, which is taken back before the script runs. Each of the three
    // calls must then log its own refusal.
    ServerState::Instance().GameId = 0;
    RunOnServer(R"(
        ScriptApiHelper.Teleport("5", { "player1" }, "data", false, "player1", 1)
        ScriptApiHelper.GetTeleportData("player1", "read", 1)
        ScriptApiHelper.DelTeleportData("player1", "gone", 1))");
    EXPECT_EQ(SplitText(log.Text(), "the room belongs to no game").size() - 1, 3u);
    test::StepFrames(5);
    EXPECT_THAT(service.Asked(), IsEmpty());
}

}  // namespace
}  // namespace qv
