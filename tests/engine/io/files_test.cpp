/*
 * Checks the file functions and the preferences built on a data folder, mostly by what is left
 * after something went wrong. Failed writes must leave the old content, names must not lead out of
 * a folder, and a damaged preferences file must give the callers' fallbacks.
 */
#include "engine/io/files.h"

#include <gmock/gmock.h>

#include "engine/io/folders.h"
#include "engine/io/preferences.h"
#include "support/console_capture.h"
#include "support/engine_test.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using FilesTest = test::EngineTest;

TEST_F(FilesTest, AWriteReplacesTheFileOrChangesNothing) {
    const test::ConsoleCapture console;
    const fs::path file = DataFolder() / "maps/one.txt";
    ASSERT_TRUE(WriteFileAtomically(file, "a long first version"));
    // The second text is shorter than the first, so anything left of the old content would show
    // when it is read back. The permissions must be those of this write, although the file was
    // first made without the restriction.
    ASSERT_TRUE(WriteFileAtomically(file, "second", FileAccess::OwnerOnly));
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    EXPECT_FALSE(WriteFileAtomically(DataFolder() / "maps", "over a folder"));
    EXPECT_FALSE(WriteFileAtomically(file / "below", "under a file"));
    EXPECT_THAT(console.Text(), testing::HasSubstr("Cannot write"));
    EXPECT_EQ(ReadTextFile(file), "second");
    EXPECT_EQ(ReadFile(DataFolder()), std::nullopt);
    // The two entries are the folder maps and one.txt in it. A temporary file left by any of the
    // writes above would make it three.
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(dataFolder.Path()), {}), 2);
}

TEST(SafeJoin, NamesCannotLeaveTheFolder) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the length, so the name with a zero byte arrives whole and not as "a".
    // Backslashes separate folders just as slashes do.
    for (const auto name : {""sv, "."sv, "./"sv, ".."sv, "../x"sv, "a/../../x"sv, "a\\..\\..\\x"sv, "/etc/passwd"sv,
                            "\\etc"sv, "a\0b"sv}) {
        EXPECT_EQ(SafeJoin("/data", name), std::nullopt) << name;
    }
    EXPECT_EQ(SafeJoin("/data", "tex\\./a..b.png"), "/data/tex/a..b.png");
}

TEST_F(FilesTest, PreferencesAreTypedAndOutliveADamagedFile) {
    const test::ConsoleCapture console;
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "preferences.json", "{\"cut"));
    EXPECT_EQ(preferences::GetInt("count", 1), 1);
    // Both numbers lie outside 32 bits: 4294967297 would wrap to 1 and -2147483649 to 2147483647.
    // The fallback 7 shows that neither did.
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "preferences.json", R"({"big": 4294967297, "low": -2147483649})"));
    EXPECT_EQ(preferences::GetInt("big", 7), 7);
    EXPECT_EQ(preferences::GetInt("low", 7), 7);

    preferences::SetInt("count", -3);
    preferences::SetFloat("volume", 1);
    preferences::SetString("name", "two\nlines");
    EXPECT_EQ(preferences::GetInt("count"), -3);
    EXPECT_EQ(preferences::GetFloat("volume"), 1);
    EXPECT_EQ(preferences::GetString("name"), "two\nlines");
    // The key exists but holds a number, so asking for a string gives the fallback.
    EXPECT_EQ(preferences::GetString("count", "other type"), "other type");

    preferences::Remove("count");
    EXPECT_FALSE(preferences::Has("count"));
    EXPECT_TRUE(preferences::Has("name"));
}

}  // namespace
}  // namespace qv
