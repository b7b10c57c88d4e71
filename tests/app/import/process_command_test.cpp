/*
 * Runs real command-line tools through ProcessCommand and checks which of their outputs comes
 * back: the standard one on success, the error one on failure.
 */
#include <gmock/gmock.h>

#include "app/import/resource_import.h"
#include "core/runtime/log_service.h"
#include "support/console_capture.h"
#include "support/engine_test.h"

namespace qv::ResourceImport {
namespace {

using testing::HasSubstr;

class ProcessCommandTest : public test::EngineTest {
protected:
    // One test reads the log, and the switch is static, so the destructor turns it off again.
    ProcessCommandTest() { LogService::EnableLog = true; }
    ~ProcessCommandTest() override { LogService::EnableLog = false; }
};

TEST_F(ProcessCommandTest, TheToolsLinesAreJoinedAndALastLineWithoutItsEndCounts) {
    EXPECT_EQ(ProcessCommand("printf", {"one\ntwo\r\nthree"}), "onetwothree");
    EXPECT_EQ(ProcessCommand("true", {}), "");
}

TEST_F(ProcessCommandTest, EachArgumentReachesTheToolAsOneWordThatNoShellReads) {
    // The tool printf repeats its format for each further argument, so two arguments give two
    // bars, and a split or expanded one would show.
    EXPECT_EQ(ProcessCommand("printf", {"%s|", "$(echo hi); ls", "a b"}), "$(echo hi); ls|a b|");
}

TEST_F(ProcessCommandTest, AToolThatFailsGivesWhatItWroteToItsErrorOutput) {
    // Both outputs are read as they come, so neither can fill while the other is waited on.
    const std::string script =
        "head -c 200000 /dev/zero | tr '\\0' x; head -c 200000 /dev/zero | tr '\\0' y >&2; "
        "echo broken >&2; exit 3";
    const std::string result = ProcessCommand("sh", {"-c", script});
    // The 7 is "broken" with its line end, which is kept here. None of the 200000 x characters are
    // in the result.
    EXPECT_EQ(result.size(), 200000u + 7);
    EXPECT_THAT(result, testing::EndsWith("yybroken\n"));
    // With exit code 0 the error output is dropped.
    EXPECT_EQ(ProcessCommand("sh", {"-c", "echo kept; echo noise >&2"}), "kept");
}

TEST_F(ProcessCommandTest, AToolThatCannotStartIsLoggedAndGivesNothing) {
    test::ConsoleCapture log;
    EXPECT_EQ(ProcessCommand("no-such-tool-here", {"x"}), "");
    EXPECT_THAT(log.Text(), HasSubstr("cannot start no-such-tool-here"));
}

}  // namespace
}  // namespace qv::ResourceImport
