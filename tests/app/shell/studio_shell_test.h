#pragma once

#include "app/shell/shell_test.h"
#include "app/shell/studio_controller.h"

namespace qv::test {

/// The editor, in this process, on an empty map.
class StudioShellTest : public ShellTest {
protected:
    StudioShellTest() {
        options.type = ApplicationType::Studio;
        Write("map/server/main.lua", "");
        const std::filesystem::path archive = dataFolder / "map.zip";
        EXPECT_TRUE(WriteFileAtomically(archive, packer::PackMap(dataFolder / "map")));
        options.arguments = {"quovale", archive.string()};
    }

    /// Starts the editor and waits until its map is open.
    void Open() {
        Start();
        EXPECT_TRUE(StepUntil([this] { return log.Text().find("the map has loaded") != std::string::npos; }))
            << log.Text();
    }

    /// As the author types it at the console.
    void Type(const std::string& line) { StudioController::Instance->RunConsoleLine(line); }
};

}  // namespace qv::test
