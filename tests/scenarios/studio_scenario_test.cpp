#include <gmock/gmock.h>
#include <signal.h>

#include <regex>

#include "scenarios/scenario_fixture.h"
#include "support/scene_records.h"

namespace qv {
namespace {

using test::Differences;
using test::kAvatarOf;
using test::RoomScenario;
using test::SceneOf;
using testing::HasSubstr;

/// Each test player learns its uid, puts its avatar in a place of its own once the other's is there, and reports when
/// it sees the other's avatar arrive at the other's place.
constexpr std::string_view kSeeEachOtherMove = R"(
local who = World.WorkSpace.WhoAmI
who.FromServer:Connect(function(me)
    print("I am " .. me)
    local other = 3 - me
    repeat wait(0.1) until AvatarOf(me) and AvatarOf(other)
    AvatarOf(me).Position = Vector3(6 * me, 3, 6)
    repeat wait(0.1) until AvatarOf(other) and math.abs(AvatarOf(other).Position.x - 6 * other) < 0.5
    print("I see " .. other .. " move")
    print(me .. " finds the crate " .. (World.WorkSpace:FindChild("Crate") and "here" or "missing"))
end)
who:FireServer()
)";

/// What the author types into the editor's console before playing.
constexpr std::string_view kAddACrate =
    R"(local crate = World.Create("Part", World.WorkSpace) crate.Name = "Crate" print("made a " .. crate.Name))";

constexpr std::string_view kWhoAmI = R"(
local who = World.Create("EventObject", World.WorkSpace)
who.Name = "WhoAmI"
who.FromClient:Connect(function(uid) who:FireClient(uid, uid) end)
)";

/// The process ids of the further instances that the editor's log names.
std::vector<pid_t> FurtherInstances(const std::string& log) {
    std::vector<pid_t> pids;
    const std::regex line("Further instance \\d+ is process (\\d+)");
    for (auto match = std::sregex_iterator(log.begin(), log.end(), line); match != std::sregex_iterator(); ++match) {
        pids.push_back(std::stoi((*match)[1]));
    }
    return pids;
}

TEST_F(RoomScenario, TheConsolesEditIsPlayedByTwoProcessesThatSeeEachOtherMoveAndEndWhenTheEditorStops) {
    Write("map/server/main.lua", kWhoAmI);
    Write("map/client/main.lua", std::string(kAvatarOf) + std::string(kSeeEachOtherMove));
    Write("config/config.json", backend.ClientConfig());
    Write("config/config_en.json", backend.ClientConfig());

    test::Process editor(
        {"--type", "studio", "--headless", "--log", "--config", dataFolder / "config", dataFolder / "map"});
    editor.Type(kAddACrate);
    ASSERT_TRUE(editor.WaitForOutput("made a Crate")) << editor.Output() << editor.Errors();
    editor.Type(":play 2");
    ASSERT_TRUE(editor.WaitForOutput("I see 1 move")) << editor.Output() << editor.Errors();
    ASSERT_TRUE(editor.WaitForOutput("I see 2 move")) << editor.Output() << editor.Errors();
    EXPECT_THAT(editor.Output(), HasSubstr("I am 1"));
    EXPECT_THAT(editor.Output(), HasSubstr("I am 2"));
    // What the console made in the edited map is in the map that they play.
    for (const char* player : {"1", "2"}) {
        EXPECT_TRUE(editor.WaitForOutput(std::string(player) + " finds the crate here")) << editor.Output();
    }

    // They entered over KCP as their numbered GUIDs, each as its own test player.
    const std::string log = editor.Errors();
    EXPECT_THAT(log, HasSubstr("listens on 127.0.0.1:15447"));
    for (const std::string guid : {"100001", "100002"}) EXPECT_THAT(log, HasSubstr("scData.player_guid   " + guid));
    EXPECT_THAT(log, HasSubstr("playerAccount=10001 playerUid=1 nickName=Test1"));
    EXPECT_THAT(log, HasSubstr("playerAccount=10002 playerUid=2 nickName=Test2"));
    EXPECT_THAT(log, testing::Not(HasSubstr("-Token")));

    const std::vector<pid_t> instances = FurtherInstances(log);
    ASSERT_EQ(instances.size(), 2u) << log;
    EXPECT_EQ(editor.Stop(), 0) << editor.Errors();
    EXPECT_THAT(editor.Errors(), HasSubstr("test play has stopped"));
    for (const pid_t pid : instances) EXPECT_NE(kill(pid, 0), 0) << "further instance " << pid << " still runs";
}

TEST_F(RoomScenario, SavingWritesTheSourceFolderBackAsThePackerReadsIt) {
    Write("config/config.json", backend.ClientConfig());
    Write("config/config_en.json", backend.ClientConfig());
    std::vector<std::filesystem::path> maps{QV_SAMPLE_MAP};
    for (const auto& example : std::filesystem::directory_iterator(QV_EXAMPLE_MAPS)) maps.push_back(example.path());
    for (const std::filesystem::path& map : maps) {
        SCOPED_TRACE(map.string());
        const std::filesystem::path folder = dataFolder / map.filename();
        std::filesystem::copy(map, folder, std::filesystem::copy_options::recursive);
        const EntityTemplateList before = SceneOf(packer::PackMap(folder));
        const std::optional<std::string> table = ReadTextFile(folder / "languages.csv");

        // Opened, saved unchanged, and packed again: the same records.
        test::Process editor({"--type", "studio", "--headless", "--log", "--config", dataFolder / "config", folder});
        editor.Type(":save");
        ASSERT_TRUE(editor.WaitForErrors("source folder")) << editor.Errors();
        EXPECT_EQ(editor.Stop(), 0);
        EXPECT_EQ(Differences(before, SceneOf(packer::PackMap(folder))), "");
        // The editor reads none of the sample's languages, having chosen none, yet keeps every row and language; what
        // it adds are the texts that it captured while showing the map.
        if (table) EXPECT_THAT(ReadTextFile(folder / "languages.csv").value_or(""), testing::StartsWith(*table));
    }
}

TEST_F(RoomScenario, TheEditorTranslatesTheMapsTableAndSavesItWithTheLanguagesThatItDidNotTranslate) {
    Write("config/config.json", backend.ClientConfig());
    Write("config/config_en.json", backend.ClientConfig());
    Write("config/config_translate.json", backend.TranslationConfig());
    // Only simplified Chinese is chosen; the traditional column is the author's, from before.
    Write("map/scene.json", R"([{"class": "TranslateService", "properties": {"Enable": true,
        "SelectLanguageDic": ["zh_CN_true", "zh_TW_false"]}, "children": [{"class": "LanguageTable"}]}])");
    Write("map/languages.csv",
          "\xEF\xBB\xBFKey,Context,Script,Source text,Simplified Chinese,Simplified Chinese(custom),Traditional "
          "Chinese,Traditional Chinese(custom)\r\n"
          ",GameUI.Send,,Send,,,,發送\r\n"
          ",GameUI.Score,,2024,,,,\r\n");

    test::Process editor(
        {"--type", "studio", "--headless", "--log", "--config", dataFolder / "config", dataFolder / "map"});
    editor.Type(":translate");
    ASSERT_TRUE(editor.WaitForErrors("所有翻译全部完成！")) << editor.Errors();
    editor.Type(":save");
    ASSERT_TRUE(editor.WaitForErrors("source folder")) << editor.Errors();
    EXPECT_EQ(editor.Stop(), 0);
    EXPECT_EQ(ReadTextFile(dataFolder / "map/languages.csv"),
              "\xEF\xBB\xBFKey,Context,Script,Source text,Simplified Chinese,Simplified Chinese(custom),Traditional "
              "Chinese,Traditional Chinese(custom)\r\n"
              ",GameUI.Send,,Send,<zh>Send,,,發送\r\n"
              ",GameUI.Score,,2024,2024,,,\r\n");
}

}  // namespace
}  // namespace qv
