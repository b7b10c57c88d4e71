#include <gmock/gmock.h>

#include <sstream>
#include <thread>

#include "backend/backend.h"
#include "net/protocol/records/match.h"
#include "net/protocol/records/result_codes.h"
#include "net/protocol/records/room_links.h"
#include "scenarios/scenario_fixture.h"
#include "scenarios/screen_reads.h"
#include "tools/backend/fetch.h"

namespace qv {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

/// Long enough for a loaded machine; a passing test never waits it out.
constexpr auto kPatience = 90s;

bool Until(const std::function<bool()>& done) {
    for (const auto until = std::chrono::steady_clock::now() + kPatience; std::chrono::steady_clock::now() < until;) {
        if (done()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

/// Players who come into a room and leave it, or are sent away, and come back, from the lobby.
class EnteringScenario : public test::RoomScenario {
protected:
    /// Publishes the map with the scripts, without a room for it yet.
    backend::MapEntry Publish(std::string_view serverScript, std::string_view clientScript) {
        Write("map/server/main.lua", serverScript);
        Write("map/client/main.lua", clientScript);
        Write("config/server_cfg.json", backend.RoomServerConfig());
        Write("config/config.json", backend.ClientConfig());
        Write("config/config_en.json", backend.ClientConfig());
        return backend.Publish({.mapId = kMapId, .name = "test"}, packer::PackMap(dataFolder / "map"));
    }

    test::Process LoggingServer() const {
        return test::Process({"--type", "server", "--log", "--config", dataFolder / "config", "0"});
    }

    std::vector<std::string> ServerArguments() const {
        return {"--type", "server", "--config", dataFolder / "config", "0"};
    }

    test::Process LobbyClient(const std::string& account) {
        return test::Process(
            {"--headless", "--log", "--config", dataFolder / "config", "--account", account, "--lobby"},
            SignedIn(account));
    }

    /// Signs in at the login, which has the account's name, and waits for the lobby.
    static void SignIn(test::Process& client) {
        ASSERT_TRUE(Shows(client, "LoginPanel", "Sign in")) << client.Errors();
        client.Type(":click LoginPanel/Body/Enter");
        ASSERT_TRUE(Shows(client, "LobbyPanel/List", "test")) << client.Errors();
    }

    static bool WaitForLog(const test::Process& process, std::string_view text, size_t times = 1) {
        return Until([&] { return test::TimesLogged(process, text) >= times; });
    }

    /// What that part of the client's screen shows now: its texts joined by " | "; empty while there is no such part.
    static std::string Shown(test::Process& client, const std::string& path) {
        return test::ReadScreen(client, path, kPatience);
    }

    static bool Shows(test::Process& client, const std::string& path, const std::string& text) {
        return Until([&] { return Shown(client, path).find(text) != std::string::npos; });
    }
};

TEST_F(EnteringScenario, APlayerSentToARoomBeforeItsServerHasHeardOfItWaitsAndEnters) {
    const backend::MapEntry map = Publish("", "print('entered')");
    test::Process server = LoggingServer();
    ASSERT_TRUE(Until([&] { return backend.rooms.HasFreeServer(); })) << server.Errors();
    // The room goes to that server at once, which hears of it only when the manager answers its question again.
    backend.server.Override("match/roomInfo", backend::Reply::Of(proto::M2P_RespRoomInfo{}), 1'000'000);
    roomId = backend.rooms.Open(map);
    ASSERT_FALSE(backend.rooms.Find(roomId)->address.empty());
    test::Process ann = Client("ann");
    ASSERT_TRUE(server.WaitForErrors("waits for the room to be assigned")) << server.Errors() << ann.Errors();
    backend.server.Override("match/roomInfo", {}, 0);
    EXPECT_TRUE(ann.WaitForOutput("entered")) << ann.Errors() << server.Errors();
    EXPECT_EQ(test::TimesLogged(ann, "MSG_SCEnterRoom code="), 0u) << ann.Errors();
    for (test::Process* process : {&ann, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

TEST_F(EnteringScenario, ARefusedEntryTellsThePlayerWhyAndTheLobbyTakesThemInAgain) {
    roomId = backend.rooms.Open(Publish("", "print('entered')"));
    test::Process server = Server();
    test::Process ann = LobbyClient("ann");
    SignIn(ann);
    // The manager does not vouch for the player's seat, once.
    backend.server.Override("match/enterRoom",
                            backend::Reply::Of(proto::M2P_Resp_Common{.code = proto::Code(proto::RESP::EC_FAILED)}));
    ann.Type(":click LobbyPanel/List/Viewport/Content/Row 1");
    ASSERT_TRUE(Shows(ann, "panelQuit",
                      "Could not enter the game | verfiy_abnormal | The game could not confirm your place in it"))
        << ann.Errors() << server.Errors();
    ann.Type(":click panelQuit/Background/ExitBtn");
    ASSERT_TRUE(Shows(ann, "LobbyPanel/List", "test")) << ann.Errors();
    EXPECT_THAT(Shown(ann, "LoadingPanel"), testing::Not(HasSubstr("%"))) << "the loading page has gone";
    ann.Type(":click LobbyPanel/List/Viewport/Content/Row 1");
    EXPECT_TRUE(ann.WaitForOutput("entered")) << ann.Errors() << server.Errors();
    EXPECT_TRUE(WaitForLog(ann, "the map has loaded")) << ann.Errors();
}

TEST_F(EnteringScenario, APlayerWhomTheMatchFindsNoRoomForReadsWhyInTheLobbyAndMayChooseAgain) {
    roomId = backend.rooms.Open(Publish("", "print('entered')"));
    test::Process server = Server();
    test::Process ann = LobbyClient("ann");
    SignIn(ann);
    backend.server.Override(
        "match/join",
        backend::Reply::Of(proto::Match2C_RespMatch{.Result = proto::Code(proto::RESP::EC_JOIN_ROOM_Full)}));
    ann.Type(":click LobbyPanel/List/Viewport/Content/Row 1");
    ASSERT_TRUE(Shows(ann, "PopupPanel", "No game of this map can be entered now")) << ann.Errors();
    EXPECT_THAT(ann.Errors(), HasSubstr("EC_JOIN_ROOM_Full"));
    ann.Type(":click PopupPanel/Background/One/OKBtn");
    ann.Type(":click LobbyPanel/List/Viewport/Content/Row 1");
    EXPECT_TRUE(ann.WaitForOutput("entered")) << ann.Errors() << server.Errors();
}

TEST_F(EnteringScenario, APlayerBackInTheLobbyIsNotCountedInTheMapLeftBeforeItsRoomReportsTheDeparture) {
    roomId = backend.rooms.Open(Publish("", "print('entered')"));
    test::Process server = Server();
    test::Process ann = LobbyClient("ann");
    SignIn(ann);
    ann.Type(":click LobbyPanel/List/Viewport/Content/Row 1");
    ASSERT_TRUE(ann.WaitForOutput("entered")) << ann.Errors() << server.Errors();
    ASSERT_TRUE(WaitForLog(ann, "the map has loaded")) << ann.Errors();

    // The client is back before the room server has told of the departure, which here it never does.
    backend.server.Override("match/leaveRoom", backend::Reply::Of(proto::M2P_Resp_Common{}), 1'000'000);
    ann.Type(":click Settings/SettingButtonPanel/Setting Switch Control");
    ASSERT_TRUE(Shows(ann, "panelGamesetting/horizontal/down/btnquit", "Quit")) << ann.Errors();
    ann.Type(":click panelGamesetting/horizontal/down/btnquit");
    ASSERT_TRUE(WaitForLog(ann, "MSG_CSLeaveRoom")) << ann.Errors();
    EXPECT_TRUE(Shows(ann, "LobbyPanel/List", "test | 0 / 50 playing")) << Shown(ann, "LobbyPanel/List");
    // Anyone else is still shown her, until the room reports, and so is whoever names her without her token.
    for (const char* query : {"", "?account=ann&token=guessed"}) {
        EXPECT_THAT(backend::Fetch(HttpRequest::Get(backend.Url() + "match/maps" + query)).Text(),
                    HasSubstr(R"("players":1})"))
            << query;
    }
}

TEST_F(EnteringScenario, APlayerWhoseRoomIsLostReadsWhyGoesBackToTheLobbyAndEntersANewRoom) {
    roomId = backend.rooms.Open(Publish("", "print('entered')"));
    std::optional<test::Process> server;
    server.emplace(ServerArguments());
    test::Process ann = LobbyClient("ann");
    SignIn(ann);
    ann.Type(":click LobbyPanel/List/Viewport/Content/Row 1");
    ASSERT_TRUE(ann.WaitForOutput("entered")) << ann.Errors() << server->Errors();
    ASSERT_TRUE(WaitForLog(ann, "the map has loaded")) << ann.Errors();
    // Until the manager misses the room, it still offers the room to whoever asks.
    const auto killed = std::chrono::steady_clock::now();
    backend.rooms.SetClock([killed] { return killed; });
    server->Kill();

    // The player reads a sentence and the code; the details are in the log.
    ASSERT_TRUE(Shows(ann, "panelQuit", "ERROR_CODE_02 | The game's server has stopped")) << ann.Errors();
    EXPECT_THAT(ann.Errors(),
                HasSubstr("[OnDisconnected] Exception msg=nothing listens at the room server's address any more"));
    ann.Type(":click panelQuit/Background/ExitBtn");
    ASSERT_TRUE(Shows(ann, "LobbyPanel/List", "test")) << ann.Errors();

    // Nobody plays in the lost room, and choosing the map again finds a room with a server.
    server.emplace(ServerArguments());
    ann.Type(":click LobbyPanel/List/Viewport/Content/Row 1");
    ASSERT_TRUE(WaitForLog(ann, "The match offers the room just lost")) << ann.Errors();
    backend.rooms.SetClock([] { return std::chrono::steady_clock::now() + std::chrono::minutes(1); });
    EXPECT_TRUE(ann.WaitForOutput("entered\nentered")) << ann.Errors() << server->Errors();
    EXPECT_EQ(test::TimesLogged(ann, "[OnDisconnected]"), 1u) << "the lost room was not entered again";
    EXPECT_TRUE(WaitForLog(ann, "the map has loaded", 2)) << ann.Errors();
    EXPECT_THAT(backend::Fetch(HttpRequest::Get(backend.Url() + "match/maps")).Text(), HasSubstr(R"("players":1})"))
        << "the lost room counts her no more";
}

}  // namespace
}  // namespace qv
