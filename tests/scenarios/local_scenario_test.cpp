/*
 * Runs the built program as a separate process and judges it from outside, by its output, its
 * errors, its exit code and the files it leaves. Play packs a server script into a map archive and
 * starts a local game on it; the tests of the help, the settings and a damaged archive start the
 * program directly. A test that has to end a running game first waits for a text that shows how
 * far it has come and then calls Stop, while one whose program ends by itself calls Wait.
 */
#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>

#include "engine/base/sanitizers.h"
#include "engine/io/files.h"
#include "engine/render/image.h"
#include "packer/packer.h"
#include "scenarios/process.h"
#include "support/engine_test.h"

namespace qv {
namespace {

using testing::HasSubstr;

// The box is 4 high, so on ground at height 0 its centre rests at 2. The loop lets go just below
// 2.05, and the later print rounds to one decimal, which turns a small sinking or hovering such as
// 1.98 into the expected 2.0.
constexpr std::string_view kFallingBox = R"(
local box = World.Create("Part", World.WorkSpace)
box.Size = Vector3(4, 4, 4)
box.Color = Vector3(255, 0, 0)
box.Position = Vector3(0, 8, 6)
box.Anchored = false
repeat wait(0.1) until box.Position.y < 2.05
-- Landed once: a box beside the player that goes to the player's client to simulate goes on from where it was.
wait(0.5)
print(string.format("rests at %.1f", box.Position.y))
)";

class LocalScenario : public test::EngineTest {
protected:
    // Writes the script as the map's only server script, packs the folder and starts the game on
    // the archive. The checks in here are not fatal ones, because a fatal check returns without a
    // value and this method has to return a process.
    test::Process Play(std::string_view serverScript, std::vector<std::string> options) {
        EXPECT_TRUE(WriteFileAtomically(dataFolder / "map/server/main.lua", serverScript));
        EXPECT_TRUE(WriteFileAtomically(archive, packer::PackMap(dataFolder / "map")));
        options.insert(options.end(), {"--headless", "--local", archive});
        return test::Process(options);
    }

    // Initialized from the base class's folder, which is complete before this member is made.
    const std::filesystem::path archive = dataFolder / "map.zip";
};

TEST_F(LocalScenario, ABoxFallsAndIsInThePicture) {
    const auto picture = dataFolder / "last.png";
    test::Process game = Play(kFallingBox, {"--screenshot", picture, "--width", "160", "--height", "90"});
    ASSERT_TRUE(game.WaitForOutput("rests at")) << game.Output() << game.Errors();
    // The game has to end before the picture is read, as it is written on the way out.
    ASSERT_EQ(game.Stop(), 0) << game.Errors();
    EXPECT_EQ(game.Output(), "rests at 2.0\n");

    const render::Image image = render::Image::Decode(*ReadFile(picture));
    int red = 0;
    for (int y = 0; y < image.Height(); ++y) {
        // Counts pixels whose red clearly outweighs their green: (200, 30, 30) passes, as 200 >
        // 100, while a white (255, 255, 255) does not, as 255 < 550.
        for (int x = 0; x < image.Width(); ++x) red += image.At(x, y).r > 2 * image.At(x, y).g + 40;
    }
    // Of the 160 x 90 = 14400 pixels the box must cover some, but less than about a seventh, so
    // neither a missing box nor a picture that is red all over passes.
    EXPECT_THAT(red, testing::AllOf(testing::Gt(50), testing::Lt(2000)));
}

// Far beyond the player's reach the box stays the server world's to simulate, whose physics runs once the game has
// begun.
TEST_F(LocalScenario, ABoxFarFromThePlayerFallsInTheServerWorld) {
    // The box starts at height 40 and counts as fallen below 30, so the test needs no ground under
    // that far place.
    test::Process game = Play(R"(
local box = World.Create("Part", World.WorkSpace)
box.Position = Vector3(90, 40, 90)
box.Anchored = false
repeat wait(0.1) until box.Position.y < 30
print("fell")
)",
                              {});
    ASSERT_TRUE(game.WaitForOutput("fell")) << game.Output() << game.Errors();
    EXPECT_EQ(game.Stop(), 0) << game.Errors();
}

TEST_F(LocalScenario, AScriptErrorIsShownWithItsPlaceAndDecidesTheExitCode) {
    test::Process game = Play("print('before')\nwait(0)\nerror('broken')", {"--seconds", "0.3"});
    // The script ends the run through its error and the time option, so the test waits without
    // sending a signal. The error stands on the script's third line, hence the 3 in the message
    // below.
    EXPECT_EQ(game.Wait(), 7) << game.Errors();
    // The file that the author wrote, where the program keeps the script under ServerLogic.
    EXPECT_EQ(game.Output(), "before\nerror: server/main.lua:3: broken\n");
}

TEST_F(LocalScenario, TheDataStoreAnswersThatALocalGameHasNone) {
    // The handler is registered before the request, so the answer cannot come too early for it. It
    // prints the event's name, the code and the value, which print separates with tabs.
    test::Process game = Play(R"(
EventManager.AddEventHandle("got", function(code, value) print("got", code, value) end)
ScriptApiHelper.DataStoreGet("coins", "got")
)",
                              {});
    ASSERT_TRUE(game.WaitForOutput("got")) << game.Output() << game.Errors();
    ASSERT_EQ(game.Stop(), 0) << game.Errors();
    EXPECT_EQ(game.Output(), "got\t-1\tnil\n");
}

TEST_F(LocalScenario, AnInterruptOrATerminationLeavesTheGameAndEndsWell) {
    for (const int signal : {SIGINT, SIGTERM}) {
        // Named after the signal's number, so that the picture from the first round cannot satisfy
        // the check in the second.
        const auto picture = dataFolder / fmt::format("{}.png", signal);
        test::Process game = Play("print('in')", {"--log", "--screenshot", picture, "--width", "16", "--height", "16"});
        ASSERT_TRUE(game.WaitForOutput("in")) << game.Errors();
        EXPECT_EQ(game.Stop(signal), 0) << signal << game.Errors();
        // The picture is taken and the game left only on the orderly way out.
        EXPECT_TRUE(std::filesystem::exists(picture)) << signal;
        EXPECT_THAT(game.Errors(), HasSubstr("Played map")) << signal;
        // The data folder belongs to the process object, which is still alive here, so the
        // scripts' folder is gone because the program removed it and not because the test cleaned
        // up.
        EXPECT_FALSE(std::filesystem::exists(game.DataFolder() / "ScriptFolder")) << "the run's copies of its scripts";
    }
}

TEST_F(LocalScenario, AScriptThatNeverReturnsKeepsNoGameFromEnding) {
    const std::pair<const char*, const char*> stuck[] = {
        {"while true do end", "main.lua:2: script timeout"},
        {"string.find(string.rep('a', 3000), 'a-a-a-a-b')", "main.lua:2: pattern too complex"},
    };
    for (const auto& [code, message] : stuck) {
        test::Process game = Play(fmt::format("print('in')\nUpdateBeat:Connect(function() {} end)", code), {"--log"});
        ASSERT_TRUE(game.WaitForOutput("in")) << game.Errors();
        // Any exit code will do, as the script has failed; an empty result would mean that a
        // signal killed the program or that it outlasted the wait.
        EXPECT_TRUE(game.Stop(SIGTERM).has_value()) << code << game.Errors();
        EXPECT_THAT(game.Output(), HasSubstr(message)) << code;
        // Stopped for the request, not after the watchdog's limit.
        if (std::string_view(code).starts_with("while")) {
            EXPECT_THAT(game.Errors(), HasSubstr("The program is to end")) << code;
        }
    }
}

TEST_F(LocalScenario, AMapWhoseScriptsPassTheirBudgetWhileItLoadsEndsWithTheReason) {
    // Each catches the refusal and goes on, which leaves the map as its scripts could make it, and no whole map. The
    // parts come after texts that hold most of the budget, so that few are made.
    const char* growths[] = {
        "for i = 1, 56 do World.Create('StringValue', World.WorkSpace).Value = string.rep('p', 2 ^ 18) .. i end "
        "while true do World.Create('Part', World.WorkSpace) end",
        "for i = 1, 1000 do World.Create('StringValue', World.WorkSpace).Value = string.rep('z', 2 ^ 18) .. i end",
    };
    // A text of 2 ^ 18 bytes is 256 KiB. In the first script 56 of them take 14 of the 16 MiB and
    // leave about 2 for the parts; in the second, 1000 would need some 250 MiB, so the texts alone
    // pass the budget.
    for (const char* growth : growths) {
        test::Process game =
            Play(fmt::format("local ok, why = pcall(function() {} end)\nprint('caught: ' .. tostring(why))", growth),
                 {"--script-memory", "16"});
        // The script catches the error and runs to its end, yet the load must still fail: the exit
        // code is the one that a damaged archive gives too.
        EXPECT_EQ(game.Wait(), 5) << growth << game.Errors();
        EXPECT_THAT(game.Output(), HasSubstr("caught: server/main.lua:1: the map's scripts hold more than the 16 MiB"))
            << growth;
        EXPECT_THAT(game.Errors(),
                    HasSubstr("quovale: the map did not load: the map's scripts hold more than the 16 MiB "
                              "that they may of the program's memory"))
            << growth;
    }
}

TEST_F(LocalScenario, AMapThatMakesAPileOfManyPartsInOnePlaceLoadsWithoutWaitingForItsPhysics) {
    // Every part touches every other from the server world's first step on: the player's load waits for none of the
    // steps that settle the pile, which begin with the game.
    // Under the address sanitizer a step of so large a pile takes long enough to outlast the stop's patience.
    const int parts = kAddressSanitized ? 250 : 600;
    test::Process game =
        Play(fmt::format("for i = 1, {} do World.Create('Part', World.WorkSpace) end\nprint('made')", parts), {});
    ASSERT_TRUE(game.WaitForErrors("the map has loaded")) << game.Errors();
    EXPECT_EQ(game.Stop(), 0) << game.Errors();
    // Compared as a whole after the end, so an error printed by the script would show up as well.
    EXPECT_EQ(game.Output(), "made\n");
}

TEST_F(LocalScenario, HelpNamesTheTypesAndTheExitCodes) {
    test::Process help({"--help"});
    EXPECT_EQ(help.Wait(), 0);
    for (const char* text : {"--type", "client", "server", "studio", "http", "--config", "Exit codes"}) {
        // Both streams are searched, so the test does not depend on which one the help goes to.
        EXPECT_THAT(help.Output() + help.Errors(), HasSubstr(text));
    }
}

TEST_F(LocalScenario, AMalformedSettingNamesItsFileAndField) {
    const std::string config = dataFolder / "config";
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "config/config-Edition.json", R"({"EditionType": 3})"));
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "config/server_cfg.json", R"({"Ip": "here", "OpenLog": "yes"})"));
    const struct {
        std::vector<std::string> arguments;
        std::string named;
    } cases[] = {
        {{"--headless", "--config", config}, R"(/config-Edition.json: "EditionType")"},
        {{"--type", "server", "--config", config, "0"}, R"(/server_cfg.json: "OpenLog")"},
    };
    // Both files lie in the same folder for both runs, so the message also shows which of them
    // each type of program reads first.
    for (const auto& [arguments, named] : cases) {
        test::Process program(arguments);
        EXPECT_EQ(program.Wait(), 2) << program.Errors();
        const std::string errors = program.Errors();
        // Looks only at the last message with the program's name in front, so that an earlier log
        // line that mentions the file cannot pass for the reason.
        EXPECT_THAT(errors.substr(errors.rfind("quovale: ")), HasSubstr(named)) << errors;
    }
}

TEST_F(LocalScenario, ADamagedArchiveEndsTheProgramWithAReason) {
    // Written directly and not through Play, which would replace it with a proper archive.
    ASSERT_TRUE(WriteFileAtomically(archive, "no archive"));
    test::Process game({"--headless", "--local", archive});
    EXPECT_EQ(game.Wait(), 5);
    EXPECT_THAT(game.Errors(), HasSubstr("quovale: the map did not load"));
}

}  // namespace
}  // namespace qv
