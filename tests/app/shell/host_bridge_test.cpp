#include <gmock/gmock.h>

#include "app/shell/app_need_interface.h"
#include "app/shell/host/host_messages.h"
#include "app/shell/shell_test.h"
#include "core/runtime/log_service.h"
#include "host_app/stand_in_host.h"
#include "net/protocol/records/match.h"
#include "net/web/record_point_to_server.h"
#include "scenarios/process.h"
#include "support/console_capture.h"

namespace qv {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Field 2 is the token; the last field holds the 15 device parameters, the sign third and the device token ninth.
const std::string kUserData =
    "ann;secret-token;ann-im;dev&en&secret-sign&ad&1.0&linux&6&box&secret-device-token&uu&sdk&imei&mac&uc&oid";

TEST(HostUserData, TheCredentialsAreMaskedAndTheRestKept) {
    const std::string masked = MaskedUserData(kUserData);
    for (const char* secret : {"secret-token", "secret-sign", "secret-device-token"}) {
        EXPECT_THAT(masked, Not(HasSubstr(secret)));
    }
    EXPECT_EQ(masked, "ann;***;ann-im;dev&en&***&ad&1.0&linux&6&box&***&uu&sdk&imei&mac&uc&oid");
    // A short device part keeps what it has; a text of one field is all device parameters, and its sign and
    // token are masked as well, as UserDataForEngine takes them from it.
    EXPECT_EQ(MaskedUserData("alone"), "alone");
    EXPECT_EQ(MaskedUserData("ann;tok;dev&en"), "ann;***;dev&en");
    EXPECT_EQ(MaskedUserData("dev&en&SIGN&ad&1.0&linux&6&box&TOKEN&uu"), "dev&en&***&ad&1.0&linux&6&box&***&uu");
}

size_t Count(const std::string& text, std::string_view part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class HostBridge : public test::ShellTest {
protected:
    HostBridge() { Write("config/config_plat.json", R"({"BuildPackageForPlat": true})"); }

    /// The program, driven by the host.
    test::Process StartProgram() {
        return test::Process(
            {"--config", dataFolder / "config", "--headless", "--log", "--host-pipe", host.SocketPath().string()});
    }

    host_app::StandInHost host{dataFolder / "host.sock"};
};

TEST_F(HostBridge, TheHostSignsInMessagesGoBothWaysAndTheHostSignsOut) {
    test::Process program = StartProgram();
    // The login scene tells the host that the program has booted.
    ASSERT_TRUE(host.WaitForCall("toAppForRoute", "/action/engineBoot")) << program.Errors();
    // Embedded, the program goes on to the lobby, which the host shows, and the host hands over the user.
    ASSERT_TRUE(program.WaitForErrors("load Lobby finished")) << program.Errors();
    ASSERT_TRUE(host.Send("AppNeedInterface", "UserDataForEngine", kUserData));
    ASSERT_TRUE(program.WaitForErrors("signed in by the host app as ann")) << program.Errors();
    EXPECT_THAT(program.Errors(), HasSubstr("$$$$user data arrived"));
    // The user data has no name to show: the program asks the host for the user's profile, under a name that the
    // host's answer gives back.
    const auto asked = host.WaitForCall("toAppForRoute", "/action/engineUserInfo?callbackFuncName=PlatUserInfo");
    ASSERT_TRUE(asked) << program.Errors();
    ASSERT_TRUE(host.Send("AppNeedInterface", "toEngineForRoute", "/action/engineUserInfo?Other&Eve&e.png&0&hi"));
    ASSERT_TRUE(host.Send("AppNeedInterface", "toEngineForRoute", "/action/engineUserInfo?PlatUserInfo&Ann S"));
    ASSERT_TRUE(host.Send("AppNeedInterface", "toEngineForRoute",
                          "/action/engineUserInfo?PlatUserInfo&Ann Smith&ann.png&1&hello"));
    ASSERT_TRUE(program.WaitForErrors("the host app's user is called Ann Smith")) << program.Errors();
    EXPECT_THAT(program.Errors(), HasSubstr("answered a question that was not asked: Other"));
    EXPECT_THAT(program.Errors(), HasSubstr("args Error: args number less"));
    EXPECT_THAT(program.Errors(), Not(HasSubstr("called Eve")));

    ASSERT_TRUE(host.Send("AppNeedInterface", "UserMoneyForEngine", "120"));
    ASSERT_TRUE(program.WaitForErrors("$$$$user money120")) << program.Errors();
    ASSERT_TRUE(host.Send("AppNeedInterface", "LoginOutForEngine"));
    ASSERT_TRUE(program.WaitForErrors("signed out by the host app")) << program.Errors();

    // The log carries none of the credentials that the user data held.
    for (const char* secret : {"secret-token", "secret-sign", "secret-device-token"}) {
        EXPECT_THAT(program.Errors(), Not(HasSubstr(secret)));
    }
    EXPECT_EQ(program.Stop(), 0) << program.Errors();
}

TEST_F(HostBridge, TheHostChoosesTheRoomAndStartsTheGameOnceWhenTheProgramIsReady) {
    // No room server is free: the program keeps asking for a room of the map until the match service answers.
    backend.match.AddMap({.mapId = 1, .name = "One"});
    // The host app's sign-in gave the token of its user data.
    backend.accounts.Add({.account = "ann", .token = "secret-token"});
    test::Process program = StartProgram();
    ASSERT_TRUE(program.WaitForErrors("load Lobby finished")) << program.Errors();
    ASSERT_TRUE(host.Send("AppNeedInterface", "QueryResourceInitOK"));
    ASSERT_TRUE(host.WaitForCall("toAppForResourcesIsReady", "true")) << program.Errors();
    ASSERT_TRUE(host.Send("AppNeedInterface", "UserDataForEngine", kUserData));

    // Started before a room is chosen, the game is refused, and the host may try again.
    ASSERT_TRUE(host.Send("AppNeedInterface", "EnterGameForEngine"));
    ASSERT_TRUE(host.WaitForCall("toAppForRequestRoomFailed", "no room was chosen")) << program.Errors();
    // Field 1 is the map, field 2 the room's name.
    ASSERT_TRUE(host.Send("AppNeedInterface", "RoomDataForEngine", "1;Room one"));
    ASSERT_TRUE(program.WaitForErrors("the host app chose map 1")) << program.Errors();
    ASSERT_TRUE(host.Send("AppNeedInterface", "EnterGameForEngine"));
    ASSERT_TRUE(host.Send("AppNeedInterface", "EnterGameForEngine"));
    ASSERT_TRUE(program.WaitForErrors("EnterGameForEngine:isMatching - true")) << program.Errors();
    ASSERT_TRUE(program.WaitForErrors("the host app starts map 1")) << program.Errors();

    // One start, and every request for a room asks for the host's map.
    const auto starts = [&] { return Count(program.Errors(), "the host app starts map 1"); };
    EXPECT_EQ(starts(), 1u) << program.Errors();
    ASSERT_TRUE(test::StepUntil([&] { return !backend.server.Received("match/join").empty(); })) << program.Errors();
    for (const auto& request : backend.server.Received("match/join")) EXPECT_EQ(request.Param("mapId"), "1");

    // A room that cannot be had is told to the host, which stays in its lobby and may start the game again.
    backend.server.Override(
        "match/join", backend::Reply::Of(proto::Match2C_RespMatch{.Result = Code(proto::RESP::EC_JOIN_ROOM_Full)}));
    ASSERT_TRUE(host.WaitForCall("toAppForRequestRoomFailed", "no room: EC_JOIN_ROOM_Full")) << program.Errors();
    ASSERT_TRUE(host.Send("AppNeedInterface", "RoomDataForEngine", "1;Room one"));
    ASSERT_TRUE(host.Send("AppNeedInterface", "EnterGameForEngine"));
    EXPECT_TRUE(test::StepUntil([&] { return starts() == 2; }, 60)) << program.Errors();
    EXPECT_EQ(program.Stop(), 0) << program.Errors();
}

TEST_F(HostBridge, UnknownNamesBrokenAndOversizedFramesAreRefusedAndTheBridgeGoesOn) {
    test::Process program = StartProgram();
    ASSERT_TRUE(host.WaitForCall("toAppForRoute", "/action/engineBoot")) << program.Errors();

    ASSERT_TRUE(host.Send("AppNeedInterface", "os.execute", "touch pwned"));
    ASSERT_TRUE(host.Send("_G", "print", "hello"));
    ASSERT_TRUE(program.WaitForErrors("message _G.print is refused")) << program.Errors();
    EXPECT_THAT(program.Errors(), HasSubstr("message AppNeedInterface.os.execute is refused"));
    ASSERT_TRUE(host.SendFrame(R"({"to": 3})"));
    ASSERT_TRUE(program.WaitForErrors("that is not one is refused")) << program.Errors();
    ASSERT_TRUE(host.SendFrame(std::string(200 * 1024, 'x')));
    ASSERT_TRUE(program.WaitForErrors("above 65536 bytes is refused")) << program.Errors();

    // What follows still arrives.
    ASSERT_TRUE(host.Send("AppNeedInterface", "UserMoneyForEngine", "7"));
    ASSERT_TRUE(program.WaitForErrors("$$$$user money7")) << program.Errors();
    EXPECT_EQ(program.Stop(), 0) << program.Errors();
}

TEST_F(HostBridge, AnIosHostHearsTheProgramThroughItsOwnFunctions) {
    test::Process program({"--config", dataFolder / "config", "--headless", "--log", "--host-pipe",
                           host.SocketPath().string(), "--host-kind", "ios"});
    ASSERT_TRUE(host.WaitForCall("Route", "/action/engineBoot")) << program.Errors();
    EXPECT_EQ(program.Stop(), 0) << program.Errors();
    for (const auto& call : host.Calls()) EXPECT_FALSE(call.function.starts_with("toApp")) << call.function;
}

TEST_F(HostBridge, WithoutAHostListeningTheProgramEndsWithABadSetting) {
    test::Process program(
        {"--config", dataFolder / "config", "--headless", "--host-pipe", (dataFolder / "nobody.sock").string()});
    EXPECT_EQ(program.Wait(), 2) << program.Errors();
}

TEST(HostPointParameters, TheSessionIdAndTheCredentialsAreNeverLogged) {
    test::ConsoleCapture log;
    const bool logging = LogService::EnableLog.exchange(true);
    AppNeedInterfaceInGame::GetThePointParam("d&l&SIGN&a&v&o&ov&n&TOKEN&u&s&i&m&uc&oi&42&SESSION");
    const RecordPointToServer& recorder = RecordPointToServer::Instance();
    EXPECT_EQ(recorder._sid, "SESSION");
    EXPECT_EQ(recorder.ts, "42");
    EXPECT_EQ(recorder.token, "TOKEN");
    for (const char* secret : {"SIGN", "TOKEN", "SESSION"}) EXPECT_THAT(log.Text(), Not(HasSubstr(secret)));
    // Every piece has its line, a credential's without its value.
    const std::string text = log.Text();
    size_t lines = 0;
    for (size_t at = text.find("Get Param Item"); at != std::string::npos; at = text.find("Get Param Item", at + 1))
        ++lines;
    EXPECT_EQ(lines, 17u);
    EXPECT_THAT(text, HasSubstr("point~param~ts~is 42"));
    EXPECT_THAT(text, HasSubstr("point~param~sid~is"));
    EXPECT_THAT(log.Text(), HasSubstr("Receive Success!"));
    RecordPointToServer::Instance() = {};
    LogService::EnableLog = logging;
}

}  // namespace
}  // namespace qv
