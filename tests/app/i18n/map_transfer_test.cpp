#include <gtest/gtest.h>

#include <thread>

#include "app/i18n/map_transfer_panel.h"
#include "engine/io/files.h"
#include "support/temp_folder.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

TEST(MapTransferTest, NamesAreReplacedWhereTheyStandAsNames) {
    TranslationMap panel;
    panel.tranDic = {{"Door", "Big Door"}};
    EXPECT_EQ(panel.luaReplace("a.Door.b"), "a[\"Big Door\"].b");
    EXPECT_EQ(panel.luaReplace("x = Doors.Door\r"), "x = Doors[\"Big Door\"]\r");
    panel.tranDic = {{"Door", "Gate"}};
    EXPECT_EQ(panel.luaReplace("a.Door.b; local d = 'Door'; Doorway.x"), "a.Gate.b; local d = 'Gate'; Doorway.x");
    EXPECT_EQ(panel.ReplaceText("Door"), "Gate");
    EXPECT_EQ(panel.ReplaceText("Window"), "Window");
}

TEST(MapTransferTest, TheTextsAssignedToTextAreFoundAndChineseIsTold) {
    const std::string code =
        "btn.Text = \"Hello World\"\r\nlabel.Text = 'a' .. name\r\nx = \"no\"\r\n"
        "sign.Text=\"x\".. y\r\n";
    EXPECT_EQ(TranslationMap::GetOKStr(code), (std::vector<std::string>{"HelloWorld"})) << "joined texts are not taken";
    EXPECT_FALSE(TranslationMap::CheckChinese("Door 42"));
    EXPECT_TRUE(TranslationMap::CheckChinese("Door 门"));

    TranslationMap panel;
    panel.SaveRes("qvid://T12345");
    panel.SaveRes("qvid://X12345");
    EXPECT_EQ(panel.GetResList(), (std::vector<std::string>{"T12345"}));
}

TEST(MapTransferTest, MapsAreListedNewestFirstAndCopiedUnderNewNames) {
    TempFolder folder;
    // A map is the file without an extension in its folder; the files beside it, such as its language table, are not.
    ASSERT_TRUE(WriteFileAtomically(folder / "maps/one/old", "1"));
    ASSERT_TRUE(WriteFileAtomically(folder / "maps/one/old.csv", "1"));
    ASSERT_TRUE(WriteFileAtomically(folder / "maps/two/new", "2"));
    fs::last_write_time(folder / "maps/one/old", fs::last_write_time(folder / "maps/two/new") - std::chrono::hours(1));
    TranslationMap panel;
    EXPECT_EQ(panel.ShowMap(folder / "maps"), (std::vector<std::string>{"new", "old"}));
    EXPECT_THROW(panel.ShowMap(folder / "missing"), fs::filesystem_error);

    ASSERT_TRUE(WriteFileAtomically(folder / "source/map.json", "{}"));
    ASSERT_TRUE(WriteFileAtomically(folder / "source/map", "x"));
    EXPECT_TRUE(panel.CopyMapFile(folder / "source", folder / "copy"));
    EXPECT_TRUE(fs::exists(folder / "copy/map_NEW.json"));
    EXPECT_TRUE(fs::exists(folder / "copy/map_NEW"));
}

}  // namespace
}  // namespace qv::test
