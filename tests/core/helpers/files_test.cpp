#include <gmock/gmock.h>

#include "core/helpers/files/file_helper.h"
#include "core/helpers/files/path_utils.h"
#include "core/runtime/app_const.h"
#include "fixtures/runtime/runtime_test.h"

namespace qv {
namespace {

using namespace FileHelper;
using testing::ElementsAre;

class Files : public test::RuntimeTest {
protected:
    std::string At(std::string_view name) const { return (dataFolder / name).string(); }

    /// Each file holds its own name.
    void Make(std::initializer_list<std::string_view> names) const {
        for (const std::string_view name : names) ASSERT_TRUE(WriteAllByUserPath(At(name), name));
    }
};

TEST(PathText, TakesPathsApartAndPutsThemTogether) {
    const std::pair<std::string, std::string_view> cases[] = {
        {ContactPath("a/", "/b"), "a/b"},
        {ContactPath("a", "b"), "a/b"},
        {ContactPath("", "b"), "b"},
        {GetFolderNameByPath("a/b/c.txt"), "a/b/"},
        {GetFolderNameByPath("c.txt"), ""},
        {AddFolderNameByPath("a/b.txt", "c"), "a/c/b.txt"},
        {GetLastFileName("a.d/name.tar.gz", false), "name.tar"},
        {GetLastFileNameLevel("a/b.d/c.txt", false, 2), "b/c"},
        {RemoveLastPathByLevel("a/b/c", 5), "a"},
        {RemoveSubStringByFind("root/x/tmp1/y/tmp2", "tmp"), "root/x/y"},
        {RemoveSubStringByFind("tmp/x/tmp1/y", "tmp"), "tmp/x/tmp1/y"},
        {GetFilNameExtension("a.d/b.tar.gz"), "tar.gz"},
        {RemoveExtension("a.d/b"), "a.d/b"},
        {ReplaceAllExtension("b.tar.gz", "zip"), "b.zip"},
        {ReplaceLastExtension("b.tar.gz", ".xz"), "b.tar.xz"},
        {AddExtensions("file.txt", {".txt", "bak"}), "file.txt.bak"},
        {AddFileNameTag("_v2/b.tar.gz", "_v2"), "_v2/b_v2.tar.gz"},
        {GetFileSizeFormatString(1536, 1), "1 KB"},
        {GetFileSizeFormatString(1572864, 1), "1.5 MB"},
        {GetFileSizeFormatString(5 * FileDefine::ONE_GB / 2, 0), "3 GB"},
    };
    for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST(PathText, TheCallersSourceFileAndFolderAndDigestsInUpperCase) {
    const std::string file = GetCurrentSourceFilePath();
    EXPECT_THAT(file, testing::EndsWith("core/helpers/files_test.cpp"));
    EXPECT_EQ(GetCurrentSourceFolderPath(), file.substr(0, file.size() - std::string_view("files_test.cpp").size()));
    EXPECT_EQ(MD5ToStringArray(Bytes{0x00, 0xAB, 0x0F, 0xF0}), "00AB0FF0");
    EXPECT_EQ(MD5FromString(""), "D41D8CD98F00B204E9800998ECF8427E");
}

TEST_F(Files, AFailedWriteOrMoveDestroysNothing) {
    Make({"folder/kept.txt", "a", "b"});
    EXPECT_FALSE(WriteAllByUserPath(At("folder"), "x"));
    EXPECT_FALSE(WriteAllByUserPath(At("a/below"), "x"));
    EXPECT_FALSE(AppendByUserPath(At("folder"), "x"));
    EXPECT_FALSE(MoveFileByUserPath(At("a"), At("b")));
    for (const char* name : {"folder/kept.txt", "a", "b"}) EXPECT_EQ(ReadAllByUserPath(At(name)), name);
    EXPECT_EQ(ReadAllByUserPath(At("missing"), "default"), "default");
}

TEST_F(Files, FoldersAreCopiedByPatternAndAFailedCopySaysSo) {
    Make({"old/a.txt", "old/a.meta", "old/sub/b.txt", "old/cache/c.txt", "blocked/sub"});
    EXPECT_TRUE(CopyFileByUserPath(At("old"), At("new"), {".meta", "*/cache/*"}));
    EXPECT_THAT(GetSeekPath(At("new")), ElementsAre(At("new/a.txt"), At("new/sub/b.txt")));
    EXPECT_EQ(GetDirectorySize(At("new")), 22);
    EXPECT_THAT(GetFiles(At("old"), "*.me?a"), ElementsAre(At("old/a.meta")));
    EXPECT_TRUE(CopyFileByUserPath(At("missing"), At("other")));
    EXPECT_FALSE(CopyFileByUserPath(At("old"), At("blocked")));
}

TEST_F(Files, EmptyFoldersAreDeletedUpToTheFirstWithContent) {
    Make({"a/kept.txt", "a/b/c/only.meta"});
    EXPECT_TRUE(DeleteEmptyFolder(At("a/b/c/only.meta")));
    EXPECT_TRUE(ExistsDirectory(At("a/b/c")));
    EXPECT_TRUE(DeleteEmptyFolder(At("a/b/c/only.meta"), {".meta"}));
    EXPECT_FALSE(ExistsDirectory(At("a/b")));
    EXPECT_TRUE(ExistsFile(At("a/kept.txt")));
}

TEST_F(Files, ARenamedMapTakesItsSceneFileAlongAndStaysAmongTheMaps) {
    Make({"Scene_MyGame/old/old", "Scene_MyGame/old/version"});
    PathUtils::ReMapFileName("old", "new");
    EXPECT_THROW(PathUtils::ReMapFileName("new", "../out"), std::invalid_argument);
    EXPECT_THAT(GetSeekPath(At("Scene_MyGame")),
                ElementsAre(At("Scene_MyGame/new/new"), At("Scene_MyGame/new/version")));

    PathUtils::CopyDir(At("Scene_MyGame"), At("backup"));
    PathUtils::DeleteDir(At("Scene_MyGame"), false);
    EXPECT_TRUE(std::filesystem::is_empty(At("Scene_MyGame")));
    PathUtils::MovetoName(At("backup/new/version"), At("backup/new/new"));
    EXPECT_EQ(AsText(FileUtil::ReadFileBytesMainThread(At("backup/new/new"))), "Scene_MyGame/old/old");
    EXPECT_THROW(FileUtil::ReadFileBytesMainThread(At("missing")), std::runtime_error);

    // Past the first mebibyte the buffer grows; a smaller file after it is still read as itself.
    std::string large(1'048'577, 'a');
    large.back() = 'z';
    ASSERT_TRUE(WriteAllByUserPath(At("large"), large));
    EXPECT_EQ(AsText(FileUtil::ReadFileBytesMainThread(At("large"))), large);
    EXPECT_EQ(AsText(FileUtil::ReadFileBytesMainThread(At("backup/new/new"))), "Scene_MyGame/old/old");
}

TEST_F(Files, TeamFoldersBelongToOneUserWhateverTheId) {
    Make({"7/kept.txt"});
    AppConst().UserId = "ann";
    EXPECT_EQ(PathUtils::GetTELuaTempPath(7), At("Script_TeamEditorTemp/ann/7"));
    AppConst().UserId = "..";
    PathUtils::DeleteTELuaPathByTeamId(7);
    EXPECT_TRUE(ExistsFile(At("7/kept.txt")));
    EXPECT_TRUE(ExistsDirectory(At("Script_TeamEditorTemp/ann/7")));
}

}  // namespace
}  // namespace qv
