#include <gtest/gtest.h>

#include "app/shell/bindings/bindings.h"
#include "app/shell/log/log_service_handler.h"
#include "fixtures/scripting/script_test.h"
#include "scripting/host/states/lua_service.h"

namespace qv {
namespace {

using enum LogServiceType;
constexpr auto kClient = LogTerminalType::Client, kServer = LogTerminalType::Server;

class LogConsole : public test::ScriptTest {
protected:
    static void SetUpTestSuite() { LuaService::AddBindings(BindLogConsole); }
    // The list keeps the latest lines by their time of day: what an earlier game in this process logged would push
    // out the lines that the test adds, which are set at ten o'clock.
    LogConsole() { LogServiceHandler::Instance().ClearAll(); }
    ~LogConsole() override { LogServiceHandler::Instance().ClearAll(); }
};

TEST_F(LogConsole, MapScriptsReadAndClearTheLatestLinesBySideAndType) {
    LogServiceHandler& list = LogServiceHandler::Instance();
    list.AddLog("10:00:00 server print", Info, 0, kServer);
    list.AddLog("10:00:01 client warning", Warning, 0, kClient);
    list.AddLog("10:00:02 server error", Error, 0, kServer);
    list.AddLog("10:00:03 client print", Info, 0, kClient);

    // Prints and errors of the room server, then the warnings of both sides.
    EXPECT_EQ(RunOnClient(R"(
        local lines = ScriptApiHelper.GetLogs(1 + 4, 2)
        for i = 0, lines.Count - 1 do print(lines[i].realtime .. " " .. lines[i].logType) end
        print(ScriptApiHelper.GetLogsCount(2, 1 + 2))
        ScriptApiHelper.ClearByType(1 + 2, 1)
        print(ScriptApiHelper.GetLogsCount(1, 3) .. " " .. ScriptApiHelper.GetLogsCount(2, 3)))"),
              "100000 1|100002 4|1|1 0");

    RunOnClient("ScriptApiHelper.ClearAllLogs()");
    EXPECT_EQ(list.GetLogsCount(Error, {kClient, kServer}), 0);
}

}  // namespace
}  // namespace qv
