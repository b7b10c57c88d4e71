/*
 * Checks that loading debug settings is harmless without a settings file and throws as soon as one
 * exists in the working directory.
 */
#include "net/room/net_debug_component.h"

#include <fstream>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(NetDebugComponentTest, AnOldSettingFileIsRefusedAndNeverRead) {
    EXPECT_EQ(NetDebugComponent{}.IpInDebug, "127.0.0.1");
    const test::TempFolder folder;
    // The working directory belongs to the whole process, so it is restored for later tests.
    const fs::path before = fs::current_path();
    fs::current_path(folder.Path());
    EXPECT_NO_THROW(NetDebugComponent::TryLoadDebugSetting());
    fs::create_directories("Assets/Resources");
    std::ofstream("Assets/Resources/NetDebug.json") << R"({"IpInDebug":"10.0.0.1"})";
    EXPECT_THROW(NetDebugComponent::TryLoadDebugSetting(), std::logic_error);
    fs::current_path(before);
}

}  // namespace
}  // namespace qv
