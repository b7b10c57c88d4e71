/*
 * Checks how the editor starts several instances of itself for a test play and how the processes
 * behind them are ended. The EditorInstancesTest cases pass in a recording starter, so nothing is
 * launched and the arguments, environment, numbering and records can be compared as plain values.
 * The ProcessesTest cases launch real programs and use their pids to see whether they still run.
 * Where DebugCmdServices takes part, a successful start normally adds a record to its proList, and
 * EndStudioEdits empties that list again.
 */
#include <gmock/gmock.h>

#include <signal.h>
#include <thread>

#include "app/tools/studio_debug/editor_instances.h"
#include "online/sync/team_edit/te_state_controller.h"

namespace qv {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// Records what it is asked to start, and fails the starts whose numbers are listed.
struct FakeStarter {
    // The start is stored before the failure check, so failed starts are counted too and the
    // numbers run from 1. With failing = {2} the first start gets pid 1001, the second returns
    // false and leaves its record untouched, and a third would get 1003.
    bool operator()(const ProcessStart& start, PROCESS_INFORMATION& record) {
        starts.push_back(start);
        if (std::ranges::count(failing, static_cast<int32_t>(starts.size())) > 0) return false;
        record.hProcess = record.dwProcessId = 1000 + static_cast<int32_t>(starts.size());
        return true;
    }

    /// The value after `option` in each start.
    std::vector<std::string> Values(std::string_view option) const {
        // Gives one entry per start, in start order, so a missing option shows at its own place
        // instead of shifting the later values. An option that ends the command line has no value
        // and counts as absent too.
        std::vector<std::string> values;
        for (const ProcessStart& start : starts) {
            const auto found = std::ranges::find(start.arguments, option);
            values.push_back(found != start.arguments.end() && found + 1 != start.arguments.end() ? *(found + 1)
                                                                                                  : "(absent)");
        }
        return values;
    }

    std::vector<ProcessStart> starts;
    std::vector<int32_t> failing;
};

class EditorInstancesTest : public testing::Test {
protected:
    // playerNum keeps its default here, and NoPlayersStartNothing relies on that default starting
    // nothing.
    EditorInstancesTest() {
        services.appPath = "/opt/quovale/bin/quovale";
        services.appOptions = {"--type", "studio", "--headless"};
        services.token = "secret token";
        services.entryKey = "room key";
    }

    ProcessStarter Starter() {
        // Captures the fixture, so however often the returned function is copied, the starts land
        // in the one `fake` that the test reads.
        return [this](const ProcessStart& start, PROCESS_INFORMATION& record) { return fake(start, record); };
    }

    DebugCmdServices services;
    FakeStarter fake;
};

TEST_F(EditorInstancesTest, TwoCallsWithTwoPlayersStartInstancesOneToFourWithTheirGuids) {
    services.playerNum = 2;
    // allPlayerNum carries over between the calls, going from 0 to 2 to 4. The second call
    // therefore numbers its instances 3 and 4, while -TeamEditorClientNum stays at the 2 of a
    // single call.
    OpenAllStudioEdit(services, Starter());
    OpenAllStudioEdit(services, Starter());

    EXPECT_THAT(fake.Values("-Guid"), ElementsAre("100001", "100002", "100003", "100004"));
    EXPECT_THAT(fake.Values("-TeamEditorClientNum"), ElementsAre("2", "2", "2", "2"));
    EXPECT_EQ(services.allPlayerNum, 4);
    EXPECT_EQ(services.proList.size(), 4u);
    const ProcessStart& first = fake.starts.front();
    EXPECT_EQ(first.program, services.appPath);
    EXPECT_THAT(std::vector(first.arguments.begin(), first.arguments.begin() + 4),
                ElementsAre("--type", "studio", "--headless", "-MultipleDebug"));
    // Neither the token nor the room's key shows on a command line.
    EXPECT_EQ(std::ranges::count(first.arguments, "secret token"), 0);
    EXPECT_EQ(std::ranges::count(first.arguments, "room key"), 0);
    EXPECT_EQ(fake.Values("-Token").front(), "(absent)");
    EXPECT_THAT(first.environment,
                testing::Contains(std::pair<std::string, std::string>{kStudioTokenVariable, "secret token"}));
    EXPECT_THAT(first.environment,
                testing::Contains(std::pair<std::string, std::string>{kTestPlayKeyVariable, "room key"}));
    // The editor's own arguments end the command line: the window's size and place travel beside the token.
    EXPECT_EQ(first.arguments.back(), std::to_string(services.teamEditorMapId));
}

// A window is 632 by 356 and the next one stands 640 to the right or 396 further down. The second
// ends at 640 + 632 = 1272, still inside 1280; a third in that row would begin at 1280, so it
// returns to x = 0 and moves from y = 40 to 436.
TEST_F(EditorInstancesTest, TestPlayersWindowsStandInRowsOfTwoBesideEachOtherOnAScreen1280Wide) {
    services.playerNum = 3;
    OpenAllStudioEdit(services, Starter());
    std::vector<std::string> windows;
    for (const ProcessStart& start : fake.starts) {
        EXPECT_EQ(std::ranges::count(start.arguments, "--width") + std::ranges::count(start.arguments, "--height") +
                      std::ranges::count(start.arguments, "--window-position"),
                  0);
        for (const auto& [name, value] : start.environment) {
            if (name == kWindowVariable) windows.push_back(value);
        }
    }
    EXPECT_THAT(windows, ElementsAre("632x356+0+40", "632x356+640+40", "632x356+0+436"));
}

TEST_F(EditorInstancesTest, NoPlayersStartNothing) {
    OpenAllStudioEdit(services, Starter());
    EXPECT_THAT(fake.starts, IsEmpty());
    EXPECT_EQ(services.allPlayerNum, 0);
}

// Three instances are asked for and the second fails, which ends the call before a third is tried.
// Only the first counts, so allPlayerNum is 1 and the next call hands out 100002 again, a number
// that no running instance holds.
TEST_F(EditorInstancesTest, AFailedStartIsReportedAndTheNextCallTakesNoRunningInstancesNumber) {
    services.playerNum = 3;
    fake.failing = {2};
    // The inner catch checks the message and rethrows; without the rethrow EXPECT_THROW would see
    // no exception and fail.
    EXPECT_THROW(
        try { OpenAllStudioEdit(services, Starter()); } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "调用失败");
            throw;
        },
        std::runtime_error);
    ASSERT_EQ(services.proList.size(), 1u);
    EXPECT_EQ(services.proList.front().hProcess, 1001);
    EXPECT_EQ(services.allPlayerNum, 1);

    services.playerNum = 1;
    OpenAllStudioEdit(services, Starter());
    EXPECT_THAT(fake.Values("-Guid"), ElementsAre("100001", "100002", "100002"));
}

TEST_F(EditorInstancesTest, AValueWithBlanksAndQuotesReachesTheInstanceAsOneArgument) {
    services.projectName = R"(my "big" map)";
    services.teamEditorPlayType = "a b";
    OpenStudioEdit(services, 1, Starter());
    EXPECT_THAT(fake.Values("-ProjectName"), ElementsAre(R"(my "big" map)"));
    EXPECT_THAT(fake.Values("-TeamEditorPlayType"), ElementsAre("a b"));
}

TEST_F(EditorInstancesTest, ATestServerOfATeamEditingLiveIsTheTeamsAndNotRecorded) {
    services.playerNum = 1;
    services.teamEditor = TeamEditorType::TETestServer;
    // The state sits in a singleton shared by the whole test process, so it must be reset before
    // the test ends. Resetting it right after the first call also prepares the second, which
    // differs only in the team no longer being live.
    TEStateController::Instance().SetTEState(TeamEditState::Fighting);
    OpenAllStudioEdit(services, Starter());
    TEStateController::Instance().Reset();
    EXPECT_EQ(fake.starts.size(), 1u) << "started";
    EXPECT_THAT(services.proList, IsEmpty()) << "and left to the team";
    OpenAllStudioEdit(services, Starter());
    EXPECT_EQ(services.proList.size(), 1u) << "once the team is not live, the instance is this editor's";
}

TEST(ProcessesTest, ARealProcessIsEndedAndReapedAndAnEndedRecordSignalsNobody) {
    PROCESS_INFORMATION sleeper;
    ASSERT_TRUE(OpenProces({.program = "/bin/sleep", .arguments = {"60"}}, sleeper));
    // Copied because TerminateProcess sets the record's hProcess to 0, and the check after the
    // reaping still needs the number.
    const pid_t pid = sleeper.hProcess;
    EXPECT_FALSE(HasEnded(sleeper));
    TerminateProcess(sleeper, 0);
    EXPECT_EQ(sleeper.hProcess, 0);
    FinishEndingProcesses();
    // Signal 0 delivers nothing and only asks whether the pid exists. A process that has ended but
    // is not reaped still answers, so a failure here proves the reaping as well.
    EXPECT_NE(kill(pid, 0), 0);
    // A second end must not signal pid 0, which is the whole process group.
    TerminateProcess(sleeper, 0);

    PROCESS_INFORMATION missing;
    EXPECT_FALSE(OpenProces({.program = "/nonexistent/program"}, missing));
    EXPECT_EQ(missing.hProcess, 0);
}

TEST(ProcessesTest, EndingInstancesLeavesTheEditorFreeAndNothingOutlivesIt) {
    // Three instances that do not leave when asked: ending them returns at once, and they are killed in the end.
    DebugCmdServices services;
    std::vector<pid_t> pids;
    const std::filesystem::path marks =
        std::filesystem::temp_directory_path() / ("stubborn_" + std::to_string(getpid()));
    std::filesystem::create_directories(marks);
    for (int i = 0; i < 3; ++i) {
        PROCESS_INFORMATION stubborn;
        // Each marks a file once it ignores the request to end.
        ASSERT_TRUE(OpenProces({.program = "/bin/sh",
                                .arguments = {"-c", "trap '' TERM; : > \"$0\"; while :; do sleep 1; done",
                                              (marks / std::to_string(i)).string()}},
                               stubborn));
        pids.push_back(stubborn.hProcess);
        services.proList.push_back(stubborn);
    }
    // Without this wait SIGTERM could reach a shell before its trap is set and end it, and fewer
    // than three would be left to resist. The default-constructed iterator marks the end of a
    // directory, so the distance is the number of marks.
    while (std::distance(std::filesystem::directory_iterator(marks), {}) < 3) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::filesystem::remove_all(marks);
    EndStudioEdits(services);
    EXPECT_THAT(services.proList, IsEmpty());
    EXPECT_EQ(EndingProcessCount(), 3u);
    ReapEndingProcesses();
    for (const pid_t pid : pids) EXPECT_EQ(kill(pid, 0), 0) << "still leaving";
    FinishEndingProcesses();
    EXPECT_EQ(EndingProcessCount(), 0u);
    for (const pid_t pid : pids) EXPECT_NE(kill(pid, 0), 0) << "ended and reaped";
}

TEST(ProcessesTest, AnInstanceThatCannotStartIsNotRecorded) {
    DebugCmdServices services;
    services.appPath = "/nonexistent/quovale";
    services.playerNum = 1;
    // No starter is passed, so the default one really tries to launch the path.
    EXPECT_THROW(OpenAllStudioEdit(services), std::runtime_error);
    EXPECT_THAT(services.proList, IsEmpty());
    EndStudioEdits(services);
}

TEST(ProcessesTest, TheTokenReachesTheProcessInItsEnvironment) {
    PROCESS_INFORMATION shell;
    // The shell's test exits with 0 only if the variable holds exactly a b, blank included; an
    // unset or shortened value makes it exit with 1.
    ASSERT_TRUE(OpenProces({.program = "/bin/sh",
                            .arguments = {"-c", std::string("test \"$") + kStudioTokenVariable + "\" = 'a b'"},
                            .environment = {{kStudioTokenVariable, "a b"}}},
                           shell));
    EXPECT_EQ(WaitForSingleObject(shell), 0);
}

}  // namespace
}  // namespace qv
