#include <gmock/gmock.h>

#include "app/shell/app_need_interface.h"
#include "app/shell/host/host_messages.h"
#include "app/shell/shell_test.h"
#include "core/runtime/log_service.h"
#include "host_app/stand_in_host.h"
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
    EXPECT_THAT(log.Text(), HasSubstr("Receive Success!"));
    RecordPointToServer::Instance() = {};
    LogService::EnableLog = logging;
}

}  // namespace
}  // namespace qv
