/*
 * Runs Lua snippets on the client and compares what they print, covering the preload calls and the
 * errors of the script helper. In the collected output a bar separates print calls and a tab
 * separates the values of one call.
 */
#include <gmock/gmock.h>

#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "fixtures/scripting/script_test.h"
#include "support/frames.h"

namespace qv {
namespace {

class PreloadsTest : public test::ScriptTest {
protected:
    PreloadsTest() { RunAs(ApplicationType::Client); }
};

TEST_F(PreloadsTest, APreloadedAssetIsAnnouncedAndAnUnknownKindIsNot) {
    ASSERT_TRUE(WriteFileAtomically(DataFolder() / "assets/local/note", AsBytes(std::string("hello"))));
    std::string heard = RunOnClient(R"(
        EventManager.AddEventHandle(63, function(id) print("loaded " .. id) end)
        ScriptApiHelper.AssetPreLoadr("qvlocal://note", 7, 2)
        ScriptApiHelper.AssetPreLoadr("qvlocal://note", 2, 2))");
    // The text is added up, so nothing is lost whether the event came during the run or some
    // frames later.
    EXPECT_TRUE(test::StepUntil([&] { return !(heard += Output()).empty(); }));
    // The extra frames give the second call, with kind 2, time to announce itself if it wrongly
    // did.
    test::StepFrames(5);
    EXPECT_EQ(heard + Output(), "loaded qvlocal://note");
    EXPECT_EQ(RunOnClient("print(ScriptApiHelper.IsLoaded('qvlocal://note'), ScriptApiHelper.IsLoaded('qvlocal://x'))"),
              "true\tfalse");
}

TEST_F(PreloadsTest, ABadTimeStampAndAMissingSoundOrTextAudioAreScriptErrors) {
    // The extra parentheses around one pcall keep only its first result, so that line prints a
    // bare false without the message.
    EXPECT_EQ(RunOnClient(R"(
        print(pcall(ScriptApiHelper.ObjectListPreLoad, { 1 }, "soon"))
        print((pcall(ScriptApiHelper.AudioSourceFuncPlay, 999, 2)))
        for _, name in ipairs({ "TextAudioFuncPlay", "TextAudioFuncStop", "TextAudioFuncPause" }) do
            print(pcall(ScriptApiHelper[name], 999, 2))
        end
        local now = ScriptApiHelper.GetNowMillisecond()
        print(now > 6.3e13 and now < 6.5e13))"),
              "false\tthe time stamp \"soon\" is no number|false|false\t999 is no text audio of world 2|"
              "false\t999 is no text audio of world 2|false\t999 is no text audio of world 2|true");
}

}  // namespace
}  // namespace qv
