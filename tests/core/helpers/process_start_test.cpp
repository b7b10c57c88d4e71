#include <gmock/gmock.h>

#include "core/helpers/process_start.h"
#include "fixtures/runtime/runtime_test.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

using ProcessStart = test::RuntimeTest;

TEST_F(ProcessStart, AToolRunsInItsFolderToItsEndAndTheProgramsFolderStays) {
    const fs::path tool = dataFolder / "tool folder";
    fs::create_directories(tool);
    const fs::path before = fs::current_path();
    // One argument, spaces and quotes and all, that a shell would have split.
    EXPECT_TRUE(RTUtils::ProcesStart(tool, "touch", {"made; \"x\""}));
    EXPECT_TRUE(fs::exists(tool / "made; \"x\"")) << "it has ended by the time the call returns";
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_FALSE(RTUtils::ProcesStart(tool, "false", {}));
}

TEST_F(ProcessStart, AToolThatCannotStartIsLoggedAndNothingElseRuns) {
    EXPECT_FALSE(RTUtils::ProcesStart(dataFolder.Path(), "no-such-tool-anywhere", {"a"}));
    EXPECT_FALSE(RTUtils::ProcesStart(dataFolder / "missing", "touch", {"made"}));
    EXPECT_FALSE(fs::exists(dataFolder / "made"));
    EXPECT_THAT(log.Text(), testing::HasSubstr("ProcesStart faild :no-such-tool-anywhere \"a\""));
    EXPECT_THAT(log.Text(), testing::HasSubstr("ProcesStart faild :touch \"made\""));
}

}  // namespace
}  // namespace qv
