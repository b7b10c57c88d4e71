/*
 * Drives the logging functions and compares what comes out at each end: the captured log text, the
 * file log.txt under vercache, the script hooks and the event for the studio. The fixture connects
 * listeners before each test body and collects what they receive in vectors. Switches such as
 * EnableLog and the application type are process-wide, so a test sets them before it logs and then
 * checks which outlets got the line and in what shape.
 */
#include <gmock/gmock.h>

#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "core/runtime/script_log.h"
#include "engine/io/files.h"
#include "fixtures/runtime/runtime_test.h"

namespace qv {
namespace {

using namespace LogService;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;

class LogTest : public test::RuntimeTest {
protected:
    // The hook is global state, so a path function set by one test would otherwise still answer in
    // the next.
    ~LogTest() override { ScriptHooks().scriptPath = nullptr; }

    std::vector<ScriptLine> forwarded;
    std::vector<std::string> listed, inStudio;

private:
    // Declared after the vectors and therefore destroyed before them; the callbacks capture this
    // and push into those vectors.
    Subscription subscriptions_[3] = {
        ScriptHooks().forwarded.Connect([this](const ScriptLine& line, auto) { forwarded.push_back(line); }),
        ScriptHooks().listed.Connect([this](auto&, auto, const std::string& text) { listed.push_back(text); }),
        AppEventDispatcher::instance().Add(AppEventID::LogFromLogService, [this](const EventData& event) {
            // The cast by reference throws std::bad_any_cast if the event carries another type.
            const auto& line = std::any_cast<const StudioLogLine&>(event.data);
            inStudio.push_back(fmt::format("{} {}", line.level, line.text));
        })};
};

TEST_F(LogTest, IsSilentUntilSwitchedOnAndFormatsOnlyWithArguments) {
    EnableLog = false;
    Log("a");
    LogError("b {0}", 1);
    LogException(std::runtime_error("c"));
    LogAlways("always");
    EnableLog = true;
    // Without arguments the text is not treated as a format, so the braces come out literally;
    // with arguments {1}-{0} picks 2 and then x.
    Log("{0}");
    LogWarning("{1}-{0}", "x", 2);
    EXPECT_EQ(log.Text(), "always\n{0}\n<color=green>2-x</color>\n");
    // The same level that throws here is dropped silently by LogServiceManager::PrintLog below.
    EXPECT_THROW(PrintLog(LogLevel::Assets, ""), std::out_of_range);
    // The level functions' own output passes what it cannot print over.
    for (const auto level : {LogLevel::None, LogLevel::Assets, LogLevel{9}}) LogServiceManager::PrintLog(level, "no");
    LogServiceManager::PrintLog(LogLevel::Error, "err");
    EXPECT_EQ(log.Text(), "always\n{0}\n<color=green>2-x</color>\nerr\n");
    EXPECT_THAT(GetLogTime(), MatchesRegex(R"(..:..:..\.... > )"));
}

TEST_F(LogTest, AppendsToItsFileOnlyWhileSavingIsOn) {
    LogToFile("one");
    EnableSave = false;
    LogToFile("lost");
    EnableSave = true;
    LogToFile("two");
    EXPECT_EQ(ReadTextFile(dataFolder / "vercache/log.txt"), "one\ntwo\n");
    EXPECT_EQ(LocalPath(), (dataFolder / "vercache").string());
}

TEST_F(LogTest, AConsoleMessageInTheFileCarriesItsKindAndAnErrorsStack) {
    // Without the time prefix the file's content can be compared exactly.
    EnableTime = false;
    LogConsoleMessage("note", "at a()", ConsoleMessageKind::Log);
    LogConsoleMessage("bad", "at b()", ConsoleMessageKind::Error);
    EnableStack = false;
    LogConsoleMessage("worse", "at c()", ConsoleMessageKind::Exception);
    EnableStack = EnableTime = true;
    EXPECT_EQ(ReadTextFile(dataFolder / "vercache/log.txt"), "Log > note\nError > bad > at b()\nException > worse\n");
}

TEST_F(LogTest, ScriptLinesGoWhereTheApplicationTypeSendsThem) {
    const ScriptLine line{1, "hello", 15, "Door.lua", 3, "12:00:00"};
    using enum ApplicationType;
    // Four types are tried but each outlet ends with a single line, so at least one type reaches
    // none of the three.
    for (const ApplicationType type : {Server, Client, Studio, HttpServer}) {
        QVAppService::sharedInstance().AppType = type;
        PrintLogWarningLua(line);
    }
    ASSERT_EQ(forwarded.size(), 1u);
    EXPECT_EQ(forwarded[0].message, "hello");
    EXPECT_EQ(forwarded[0].service, LogTerminalType::Server);
    EXPECT_THAT(listed, ElementsAre("12:00:00 Door.lua:3:hello"));
    EXPECT_THAT(inStudio, ElementsAre("1 <color=green>Server</color> : 12:00:00 Door.lua:3:hello"));
}

TEST_F(LogTest, ALiveScriptIsShownByItsCurrentPathAndOtherLinesBare) {
    QVAppService::sharedInstance().AppType = ApplicationType::Client;
    ScriptHooks().scriptPath = [](int32_t, int32_t) { return "House.Gate.lua"; };
    // Guid 15 takes the hook's path in place of Door.lua; 0 and the negative ones lose time, path
    // and line number.
    for (const int32_t guid : {15, 0, -1, -2}) PrintLogLua({2, "hi", guid, "Door.lua", 3, "now"});
    EXPECT_THAT(listed, ElementsAre("now House.Gate.lua:3:hi", "hi", "hi", "hi"));
}

TEST_F(LogTest, AnInterpreterErrorKeepsItsWholeMessage) {
    OutputLuaError(1, "[string \"x#15#WorkSpace.Door[1].lua@2\"]:13: bad index t[2]: nil\nstack traceback: [C]");
    // The timeout mark in the second line replaces the message "stop".
    OutputLuaError(1, "[string \"x#-7#A.lua\"]:2: stop\n__script_timeout__");
    ASSERT_EQ(forwarded.size(), 2u);
    EXPECT_EQ(forwarded[0].guid, 15);
    EXPECT_EQ(forwarded[0].path, "WorkSpace.Door[1].lua");
    EXPECT_EQ(forwarded[0].line, 12);
    EXPECT_EQ(forwarded[0].message, " bad index t[2]: nil");
    EXPECT_EQ(forwarded[1].message, "script timeout");
}

TEST_F(LogTest, TheLogNamesTheAuthorsFileAndLineThroughoutTheTrace) {
    // The name after the @ is preferred, and an empty one falls back to the path before it. Line
    // numbers drop by one, 5 to 4 and 3 to 2, while the chunk "main" has no guid and stays as it
    // was.
    OutputLuaError(1,
                   "[string \"#10#WorkSpace.Box.LuaScript.lua@scripts/box.lua\"]:5: boom\nstack traceback:\n"
                   "\t[string \"#10#WorkSpace.Box.LuaScript.lua@scripts/box.lua\"]:5: in main chunk\n"
                   "\t[string \"#11#WorkSpace.Gate.lua@\"]:3: in function 'open'\n\t[string \"main\"]:1: in x");
    EXPECT_THAT(log.Text(),
                testing::HasSubstr("scripts/box.lua:4: boom\nstack traceback:\n\tscripts/box.lua:4: in main "
                                   "chunk\n\tWorkSpace.Gate.lua:2: in function 'open'\n\t[string \"main\"]:1: in x"));
    ASSERT_EQ(forwarded.size(), 1u);
    EXPECT_EQ(forwarded[0].guid, 10);
    EXPECT_EQ(forwarded[0].line, 4);
}

TEST_F(LogTest, AnErrorThatNamesNoScriptOnlyReachesTheConsole) {
    // In turn: no chunk at all, no # marks, a guid that is not a number, no message after the line
    // number, and a chunk name that is never closed.
    for (const char* error :
         {"plain", "[string \"main\"]:1: x", "[string \"a#b#c\"]:1: x", "[string \"a#1#c\"]:1", "[string \"a#1#c"}) {
        OutputLuaError(1, error);
        EXPECT_THAT(log.Text(), testing::HasSubstr(error));
    }
    EXPECT_THAT(forwarded, IsEmpty());
}

}  // namespace
}  // namespace qv
