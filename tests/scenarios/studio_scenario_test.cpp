#include <fcntl.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <thread>

#include "app/shell/program/outcome.h"
#include "core/object_model/class_index.h"
#include "engine/render/image.h"
#include "fixtures/render/screen_picture.h"
#include "fixtures/render/stage.h"
#include "scenarios/scenario_fixture.h"
#include "support/scene_records.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test::Differences;
using test::kAvatarOf;
using test::RoomScenario;
using test::SceneOf;
using testing::HasSubstr;

/// A test play's room server listens on one fixed port of the machine, and one test holds that port on purpose. The
/// tests that play take turns at it: run at once, one test's room server could not listen while the other held the
/// port, and its players would wait for it in vain. The turn is a lock on the run's temporary folder, which nothing
/// else locks and which leaves nothing behind.
class DebugRoomPortTurn {
public:
    DebugRoomPortTurn()
        : lock_(open(std::filesystem::temp_directory_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (lock_ >= 0) flock(lock_, LOCK_EX);
    }
    DebugRoomPortTurn(const DebugRoomPortTurn&) = delete;
    DebugRoomPortTurn& operator=(const DebugRoomPortTurn&) = delete;
    ~DebugRoomPortTurn() {
        if (lock_ >= 0) close(lock_);
    }

private:
    int lock_;
};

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

/// A plain white sheet under the editor's camera; it fills the lower half of the view.
constexpr std::string_view kLayAWhiteSheet =
    R"(local sheet = World.Create("Part", World.WorkSpace) sheet.Name = "Sheet" )"
    R"(sheet.Size = Vector3(72, 0.2, 72) sheet.Position = Vector3(0, 0.2, 0) )"
    R"(sheet.Material = "suliao01" sheet.Color = Vector3(1, 1, 1) print("laid"))";

/// The editor on the test's map, which leaves a picture of its last frame, 640 by 360, when it stops.
std::vector<std::string> EditorShootingItsView(const std::filesystem::path& folder,
                                               const std::filesystem::path& picture) {
    return {"--type", "studio",   "--headless", "--log",        "--config", folder / "config", "--width",
            "640",    "--height", "360",        "--screenshot", picture,    folder / "map"};
}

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
    const DebugRoomPortTurn turn;
    Write("map/server/main.lua", kWhoAmI);
    Write("map/server/say.lua", "print('the server says hello') error('the server fails')");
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
    // The server world runs in the editor, which shows what its scripts print and where they fail.
    EXPECT_THAT(editor.Output(), HasSubstr("server/say.lua:1:the server says hello"));
    EXPECT_THAT(editor.Output(), testing::ContainsRegex("error: .*server/say.lua:1: the server fails"));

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

        // Opened and saved unchanged: every file as its author wrote it, and the editor says so.
        test::Process editor({"--type", "studio", "--headless", "--log", "--config", dataFolder / "config", folder});
        editor.Type(":save");
        ASSERT_TRUE(editor.WaitForErrors("source folder")) << editor.Errors();
        EXPECT_EQ(editor.Stop(), 0);
        EXPECT_THAT(editor.Output(), HasSubstr("scene.json: 0 changed, 0 added, 0 removed"));
        EXPECT_EQ(test::FilesUnder(folder), test::FilesUnder(map));
        EXPECT_EQ(Differences(before, SceneOf(packer::PackMap(folder))), "");
    }
}

/// What a new author makes first, saved into the map's folder: scripts beside one of the folder's, the last of them
/// named to come before it, and a weld.
TEST_F(RoomScenario, ScriptsAndAWeldMadeInTheEditorAreSavedIntoTheFolderWhole) {
    Write("config/config.json", backend.ClientConfig());
    Write("config/config_en.json", backend.ClientConfig());
    Write("map/server/a.lua", "print('a')");
    Write("map/scene.json", R"([{"class": "WorkSpace", "children": [{"class": "Spawn", "name": "Start"}]}])");
    test::Process editor(
        {"--type", "studio", "--headless", "--log", "--config", dataFolder / "config", dataFolder / "map"});
    editor.Type(R"(for _, name in ipairs({"b", "C"}) do local s = World.Create("LuaScript", World.ServerLogic) )"
                R"lua(s.Name = name s.LuaCode = "print('" .. name .. "')" end)lua");
    editor.Type(
        R"(local p, q = World.Create("Part", World.WorkSpace), World.Create("Part", World.WorkSpace) )"
        R"(print("welded " .. tostring(ScriptApiHelper.CreateJoint(p.QV___Guid, q.QV___Guid, 1, World.Owner) ~= -1)))");
    ASSERT_TRUE(editor.WaitForOutput("welded true")) << editor.Errors();
    editor.Type(":save");
    ASSERT_TRUE(editor.WaitForErrors("source folder")) << editor.Errors();
    EXPECT_EQ(editor.Stop(), 0);

    // "C" comes before the folder's files by name, so it alone can stay a file there, and the others move into the
    // scene, in the order in which they run; each keeps its code.
    EXPECT_EQ(ReadTextFile(dataFolder / "map/server/C.lua"), "print('C')");
    const std::string scene = ReadTextFile(dataFolder / "map/scene.json").value_or("");
    EXPECT_THAT(scene, HasSubstr(R"json("code": "print('a')")json"));
    EXPECT_THAT(scene, HasSubstr(R"json("code": "print('b')")json"));
    // The weld, and not the copy that the world keeps of its template.
    const EntityTemplateList saved = SceneOf(packer::PackMap(dataFolder / "map"));
    EXPECT_EQ(std::ranges::count(saved, QVSplitJointIndex, &QVEntitySerializerTemplate::EntityIndex), 1) << scene;
}

/// A part moved and a part made in the editor are saved as their author would write them: no turn that nobody touched,
/// nothing that the world works out, and the sizes as they were typed.
TEST_F(RoomScenario, ASaveWritesOnlyWhatChangedInItsShortestForm) {
    Write("config/config.json", backend.ClientConfig());
    Write("config/config_en.json", backend.ClientConfig());
    Write("map/scene.json",
          "[{\"class\": \"WorkSpace\", \"children\": [\n"
          "    {\"class\": \"Part\", \"name\": \"Box\", \"properties\": {\"Position\": [0, 3, 0]}}\n]}]\n");
    test::Process editor(
        {"--type", "studio", "--headless", "--log", "--config", dataFolder / "config", dataFolder / "map"});
    editor.Type(R"(World.WorkSpace.Box.Position = Vector3(0, 5, 0) )"
                R"(local p = World.Create("Part", World.WorkSpace) p.Name = "Pebble" p.Size = Vector3(0.2, 0.3, 0.1) )"
                R"(print("edited"))");
    ASSERT_TRUE(editor.WaitForOutput("edited")) << editor.Errors();
    editor.Type(":save");
    ASSERT_TRUE(editor.WaitForErrors("source folder")) << editor.Errors();
    EXPECT_EQ(editor.Stop(), 0);

    const std::string scene = ReadTextFile(dataFolder / "map/scene.json").value_or("");
    EXPECT_THAT(scene, HasSubstr(R"("name": "Box", "properties": {"Position": [0, 5, 0]}})")) << scene;
    EXPECT_THAT(scene, HasSubstr(R"("Size": [0.2, 0.3, 0.1])")) << scene;
    for (const char* unwanted : {"StoredRotation", "Mass", "ConstraintsType", "ScaleFact", "0000000"}) {
        EXPECT_THAT(scene, testing::Not(HasSubstr(unwanted))) << scene;
    }
}

/// Two editors on one folder would each save over the other's work; the second does not open it, and the first edits
/// on, and a folder that its editor has closed opens again.
TEST_F(RoomScenario, ASecondEditorLeavesAFolderThatAnotherEditorHasOpen) {
    Write("config/config.json", backend.ClientConfig());
    Write("config/config_en.json", backend.ClientConfig());
    Write("map/scene.json", R"([{"class": "WorkSpace", "children": [{"class": "Spawn", "name": "Start"}]}])");
    const std::vector<std::string> arguments{
        "--type", "studio", "--headless", "--log", "--config", dataFolder / "config", dataFolder / "map"};
    std::optional<test::Process> first(arguments);
    first->Type(R"(print("first is open"))");
    ASSERT_TRUE(first->WaitForOutput("first is open")) << first->Errors();

    test::Process second(arguments);
    EXPECT_EQ(second.Wait(), static_cast<int>(ExitCode::MapNotLoaded)) << second.Errors();
    EXPECT_THAT(second.Errors(), HasSubstr("is open in another editor"));
    first->Type(":save");
    EXPECT_TRUE(first->WaitForErrors("source folder")) << first->Errors();
    EXPECT_EQ(first->Stop(), 0);
    first.reset();

    test::Process again(arguments);
    again.Type(R"(print("open again"))");
    EXPECT_TRUE(again.WaitForOutput("open again")) << again.Errors();
    EXPECT_EQ(again.Stop(), 0);
}

/// A save that cannot reach the folder says so where the author typed it, and says nothing of a folder written.
TEST_F(RoomScenario, ASaveThatCannotWriteTheFolderSaysSoOnTheConsole) {
    Write("config/config.json", backend.ClientConfig());
    Write("config/config_en.json", backend.ClientConfig());
    Write("map/scene.json", R"([{"class": "WorkSpace", "children": [{"class": "Spawn", "name": "Start"}]}])");
    test::Process editor(
        {"--type", "studio", "--headless", "--log", "--config", dataFolder / "config", dataFolder / "map"});
    editor.Type(R"(print("open"))");
    ASSERT_TRUE(editor.WaitForOutput("open")) << editor.Errors();
    // Where the scene was, there is now a folder, which no save can write over, whoever the editor runs as.
    std::filesystem::remove(dataFolder / "map/scene.json");
    std::filesystem::create_directory(dataFolder / "map/scene.json");
    editor.Type(":save");
    EXPECT_TRUE(editor.WaitForOutput("console: the map cannot be written to")) << editor.Output() << editor.Errors();
    EXPECT_THAT(editor.Errors(), testing::Not(HasSubstr("source folder")));
    EXPECT_EQ(editor.Stop(), 0);
}

TEST_F(RoomScenario, TheEditorImitatesAPhoneInsideItsFrame) {
    Write("config/config.json", backend.ClientConfig());
    Write("config/config_en.json", backend.ClientConfig());
    const std::filesystem::path picture = dataFolder / "phone.png";
    test::Process editor({"--type", "studio", "--headless", "--log", "--config", dataFolder / "config", "--width",
                          "640", "--height", "360", "--screenshot", picture, QV_SAMPLE_MAP});
    // The third device of ResolvingConfig: a phone of 1920 x 1080, held across.
    editor.Type(":device 3");
    editor.Type("print('asked')");
    ASSERT_TRUE(editor.WaitForOutput("asked")) << editor.Errors();
    EXPECT_EQ(editor.Stop(), 0) << editor.Errors();
    if (const auto kept = test::PictureFile("Studio_phone.png")) {
        std::filesystem::copy_file(picture, *kept, std::filesystem::copy_options::overwrite_existing);
    }
    // Framed in 480 x 285 of the 640 x 360 window, the bezel runs from x 80 to 98 and from 542 to 560. The map's own
    // interface stands on the phone's screen, as it would on the phone: its panel at the upper left and its box at
    // the lower right leave the bezel beside them as it is.
    const render::Image image = render::Image::Decode(*ReadFile(picture));
    const auto brightness = [&](int x, int y) { return test::Brightness(image.At(x, y)); };
    for (const auto& [x, y] : {std::pair{551, 100}, {551, 280}, {89, 90}}) {
        EXPECT_LT(brightness(x, y), 25) << "the bezel at " << x << ", " << y;
    }
    EXPECT_NEAR(brightness(600, 100), 58, 12) << "the backdrop beside the device";
    EXPECT_NEAR(brightness(200, 80), 100, 40) << "the map's panel, inside the screen's upper left";
    const Color32 screen = image.At(320, 250);
    EXPECT_GT(screen.g, screen.r + 20) << "the map's grass on the screen";
}

TEST_F(RoomScenario, TheEditorShowsAPartInTheGridLookAndLeavesTheRestAsItWas) {
    Write("map/server/main.lua", "");
    Write("config/config.json", backend.ClientConfig());
    Write("config/config_en.json", backend.ClientConfig());
    // A plain white sheet under the editor's camera, shot once as it is and once in the grid look. From where the
    // camera stands a unit's square is a few pixels wide, so its lines blend into the face; GridLookTest looks closer.
    const auto shoot = [&](bool grid) {
        const std::filesystem::path picture = dataFolder / (grid ? "grid.png" : "plain.png");
        test::Process editor(EditorShootingItsView(dataFolder.Path(), picture));
        editor.Type(kLayAWhiteSheet);
        EXPECT_TRUE(editor.WaitForOutput("laid")) << editor.Errors();
        if (grid) editor.Type(":look Sheet grid");
        editor.Type("print('asked')");
        EXPECT_TRUE(editor.WaitForOutput("asked")) << editor.Errors();
        EXPECT_EQ(editor.Stop(), 0) << editor.Errors();
        EXPECT_THAT(editor.Errors(), testing::Not(HasSubstr("console:")));
        if (const auto kept = test::PictureFile("Studio_" + picture.filename().string())) {
            std::filesystem::copy_file(picture, *kept, std::filesystem::copy_options::overwrite_existing);
        }
        return render::Image::Decode(*ReadFile(picture));
    };
    const render::Image plain = shoot(false);
    const render::Image grid = shoot(true);
    // The mean difference of brightness over rows: the sky above, the sheet below.
    const auto difference = [&](int from, int to) {
        int64_t sum = 0;
        for (int y = from; y < to; ++y) {
            for (int x = 0; x < 640; ++x)
                sum += std::abs(test::Brightness(plain.At(x, y)) - test::Brightness(grid.At(x, y)));
        }
        return static_cast<double>(sum) / ((to - from) * 640);
    };
    EXPECT_LT(difference(0, 40), 1) << "the sky";
    EXPECT_GT(difference(200, 360), 8) << "the sheet";
}

TEST_F(RoomScenario, ASeeThroughLookTakesInThePartsBelowTheObjectAlsoThoseAddedSinceTheLastLook) {
    Write("map/server/main.lua", "");
    Write("config/config.json", backend.ClientConfig());
    Write("config/config_en.json", backend.ClientConfig());
    // Two white sheets, one in the map below the other, fill the lower half of the view. The upper one comes after
    // the first look; in the red look both are see-through, so nothing white is left there.
    const std::filesystem::path picture = dataFolder / "red.png";
    test::Process editor(EditorShootingItsView(dataFolder.Path(), picture));
    editor.Type(kLayAWhiteSheet);
    EXPECT_TRUE(editor.WaitForOutput("laid")) << editor.Errors();
    editor.Type(":look Sheet red");
    editor.Type(":look Sheet original");
    editor.Type(R"(local cover = World.Create("Part", World.WorkSpace.Sheet) cover.Name = "Cover" )"
                R"(cover.Size = Vector3(72, 0.2, 72) cover.Position = Vector3(0, 0.5, 0) )"
                R"(cover.Material = "suliao01" cover.Color = Vector3(1, 1, 1) print("covered"))");
    EXPECT_TRUE(editor.WaitForOutput("covered")) << editor.Errors();
    editor.Type(":look Sheet red");
    editor.Type("print('asked')");
    EXPECT_TRUE(editor.WaitForOutput("asked")) << editor.Errors();
    EXPECT_EQ(editor.Stop(), 0) << editor.Errors();
    EXPECT_THAT(editor.Errors(), testing::Not(HasSubstr("console:")));
    const render::Image image = render::Image::Decode(*ReadFile(picture));
    int64_t redOverGreen = 0;
    for (int y = 200; y < 360; ++y) {
        for (int x = 0; x < 640; ++x) redOverGreen += image.At(x, y).r - image.At(x, y).g;
    }
    EXPECT_GT(redOverGreen / (160 * 640), 30) << "the sheets are red, not white";
}

TEST_F(RoomScenario, TheScriptDebuggerStartsOnAScriptsFileFollowsItsRenameAndEndsWithTheEditor) {
    Write("map/server/main.lua", "print('the map runs')\n");
    Write("config/config.json", backend.ClientConfig());
    Write("config/config_en.json", backend.ClientConfig());
    test::Process editor(
        {"--type", "studio", "--headless", "--log", "--config", dataFolder / "config", dataFolder / "map"});
    ASSERT_TRUE(editor.WaitForErrors("the map has loaded")) << editor.Errors();
    // A stand-in for the outside IDE: it notes each start's arguments, a line each, and stays until it is ended.
    const std::filesystem::path ide = editor.DataFolder() / "StreamingAssets/ZeroBraneStudio";
    std::filesystem::create_directories(ide);
    // Its process id is written before its start is noted, so that both are there once the start is.
    Write("ide",
          "#!/bin/sh\necho $$ > \"pid$(ls | grep -c pid)\"\n"
          "printf '%s\\n' \"$@\" > part; mv part \"started$(ls | grep -c started)\"\nexec sleep 60\n");
    std::filesystem::copy_file(dataFolder / "ide", ide / "zbstudio");
    std::filesystem::permissions(ide / "zbstudio", std::filesystem::perms::owner_all);
    const auto started = [&](int n) {
        const std::filesystem::path file = ide / ("started" + std::to_string(n));
        for (int tries = 0; tries < 600 && !std::filesystem::exists(file); ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return ReadTextFile(file).value_or("");
    };

    editor.Type(":debugger main");
    const std::string first = started(0);
    EXPECT_THAT(first, testing::MatchesRegex(".*/SPT_[0-9]+/main\\.lua\n-language\nen\n")) << editor.Errors();
    editor.Type("World.ServerLogic.main.Name = 'entry' print('renamed')");
    ASSERT_TRUE(editor.WaitForOutput("renamed")) << editor.Errors();
    const std::string second = started(1);
    EXPECT_THAT(second, HasSubstr("main.lua\n-rename\n"));
    EXPECT_THAT(second, HasSubstr("/entry.lua\n-language\nen\n"));

    const std::vector<pid_t> ides{std::stoi(ReadTextFile(ide / "pid0").value_or("0")),
                                  std::stoi(ReadTextFile(ide / "pid1").value_or("0"))};
    EXPECT_EQ(editor.Stop(), 0) << editor.Errors();
    for (const pid_t pid : ides) EXPECT_TRUE(pid > 0 && kill(pid, 0) != 0) << "the IDE " << pid << " still runs";
}

TEST_F(RoomScenario, ATestPlayThatCannotListenLeavesTheAuthorTheMap) {
    const DebugRoomPortTurn turn;
    Write("map/server/main.lua", kWhoAmI);
    Write("config/config.json", backend.ClientConfig());
    Write("config/config_en.json", backend.ClientConfig());
    test::Process editor(
        {"--type", "studio", "--headless", "--log", "--config", dataFolder / "config", dataFolder / "map"});
    editor.Type(kAddACrate);
    ASSERT_TRUE(editor.WaitForOutput("made a Crate")) << editor.Errors();
    // Something else holds the debug room server's port.
    const int holder = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(15447), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    bind(holder, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    editor.Type(":latency 40");
    editor.Type(":play 2");
    ASSERT_TRUE(editor.WaitForErrors("cannot listen on port 15447")) << editor.Errors();
    close(holder);
    editor.Type(R"(print(World.WorkSpace:FindChild("Crate") and "the crate is still here" or "the crate is gone"))");
    ASSERT_TRUE(editor.WaitForOutput("the crate is ")) << editor.Errors();
    EXPECT_THAT(editor.Output(), HasSubstr("the crate is still here"));
    EXPECT_THAT(editor.Errors(), HasSubstr("Test play's connections now wait 40"));
    EXPECT_THAT(editor.Errors(), testing::Not(HasSubstr("test play has started")));
    EXPECT_EQ(editor.Stop(), 0) << editor.Errors();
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
