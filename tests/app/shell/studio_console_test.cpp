/*
 * Types commands at the editor's console and reads the outcome from the log, from the backend's
 * record of updates, and from standard output. The first test puts files with blanks in their
 * names into the data folder, opens the editor, then imports and compresses them by quoted path.
 * The second feeds it misspelt commands and bad player counts, and expects an answer in place of a
 * Lua error or a started play.
 */
#include "app/shell/studio_shell_test.h"
#include "engine/render/image.h"
#include "resources/import/image_compressed.h"

namespace qv {
namespace {

using StudioConsole = test::StudioShellTest;

TEST_F(StudioConsole, FileNamesWithBlanksGoInQuotesForImportsAndCompressionsToo) {
    const Bytes picture = render::Image(8, 8, {120, 80, 40, 255}).EncodePng();
    Write("my crate.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "old planks.png", picture));
    // The image route names a texture by the last 18 characters of its path, as the store's own names are long.
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "brick texture_0001",
                                    ImageCompressed::EncodeSection(LoadImgType::png, picture)));
    Open();

    const auto quoted = [&](const char* name) { return "\"" + (dataFolder / name).string() + "\""; };
    Type(":import " + quoted("my crate.obj") + " " + quoted("old planks.png"));
    EXPECT_TRUE(test::StepUntil([&] { return log.Text().find("is on the server as qvid://") != std::string::npos; }))
        << log.Text();
    EXPECT_THAT(log.Text(), testing::HasSubstr("my crate.obj has been imported into the map"));

    Type(":compress " + quoted("brick texture_0001"));
    EXPECT_TRUE(test::StepUntil([&] { return backend.files.ImageUpdates().contains("brick texture_0001"); }))
        << log.Text();
    // Checked last so that it covers the import as well as the compression.
    EXPECT_THAT(log.Text(), testing::Not(testing::HasSubstr("console:")));
}

TEST_F(StudioConsole, AMistypedCommandIsAnsweredWithTheCommandsAndNeverRunAsLua) {
    Open();
    // Only what is printed while Type runs is captured, so the answer has to come before Type
    // returns.
    const auto answer = [&](const std::string& line) {
        testing::internal::CaptureStdout();
        Type(line);
        return testing::internal::GetCapturedStdout();
    };
    for (const char* line : {":sav", ":paly 2", ":help"}) {
        const std::string said = answer(line);
        EXPECT_THAT(said, testing::HasSubstr("is no command. The commands are:")) << line;
        EXPECT_THAT(said, testing::HasSubstr(":play [PLAYERS]")) << line;
        EXPECT_THAT(said, testing::HasSubstr(":save")) << line;
        // Lua's parser reports "unexpected symbol" for a line that starts with a colon, so this
        // text would show that the line had reached Lua.
        EXPECT_THAT(said, testing::Not(testing::HasSubstr("unexpected symbol"))) << line;
    }
    EXPECT_THAT(log.Text(), testing::Not(testing::HasSubstr("unexpected symbol")));
    EXPECT_THAT(answer(":play two"), testing::HasSubstr("two is no number of players"));
    EXPECT_THAT(answer(":play 0"), testing::HasSubstr("0 is no number of players"));
    // Neither refused count may have started a play on its way to the answer.
    EXPECT_FALSE(StudioController::Instance->IsPlaying());
}

}  // namespace
}  // namespace qv
