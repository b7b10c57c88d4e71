#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "scenarios/process.h"
#include "support/engine_test.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class BackendKeyFile : public EngineTest {
protected:
    /// Starts the backend with the key file, and gives the key that it hands the room servers and its command line.
    std::pair<std::string, std::string> Start() const {
        fs::create_directories(settings);
        Process backend(ContentFolder().parent_path() / "bin" / "quovale_backend",
                        {"--room-server-key-file", keyFile.string(), "--write-config", settings.string()});
        EXPECT_TRUE(backend.WaitForOutput("\n")) << backend.Errors();
        std::ifstream cmdline("/proc/" + std::to_string(backend.Id()) + "/cmdline");
        std::string arguments{std::istreambuf_iterator<char>(cmdline), {}};
        const auto config = nlohmann::json::parse(ReadTextFile(settings / "server_cfg.json").value_or(""), nullptr,
                                                  /*allow_exceptions=*/false);
        return {config.is_object() ? config.value("RoomServerKey", "") : "", std::move(arguments)};
    }

    fs::path keyFile = dataFolder / "room_server.key";
    fs::path settings = dataFolder / "settings";
};

TEST_F(BackendKeyFile, TheRoomServersKeyIsKeptInItsFileAndNeverOnTheCommandLine) {
    // A file without a key gets a new one, readable by its owner alone, which the next start keeps.
    const std::string made = Start().first;
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(ReadTextFile(keyFile), made);
    EXPECT_EQ(fs::status(keyFile).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    EXPECT_EQ(Start().first, made);

    // One written by hand, with the end of its line.
    ASSERT_TRUE(WriteFileAtomically(keyFile, "kept-by-hand\n", FileAccess::OwnerOnly));
    const auto [kept, commandLine] = Start();
    EXPECT_EQ(kept, "kept-by-hand");
    EXPECT_THAT(commandLine, testing::Not(testing::HasSubstr("kept-by-hand")));
}

}  // namespace
}  // namespace qv::test
