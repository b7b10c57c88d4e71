#include "packer/source_writer.h"

#include <gmock/gmock.h>

#include "engine/io/files.h"
#include "fixtures/world/world_test.h"
#include "packer/packer.h"
#include "support/scene_records.h"

namespace qv::packer {
namespace {

namespace fs = std::filesystem;

/// The entries of an archive besides its scene: the version, the scripts and the data files.
std::map<std::string, Bytes> OtherEntries(ByteView archive) {
    std::map<std::string, Bytes> entries;
    ZipHelper::UnZip(archive, [&](const std::string& name, Bytes data) {
        if (name.find('.') != std::string::npos) entries[name] = std::move(data);
    });
    return entries;
}

class SourceWriterTest : public test::WorldTest {};

/// A map packed, written back into a folder and packed again gives the same archive.
TEST_F(SourceWriterTest, ShippedMapsComeBackAsTheSameRecords) {
    std::vector<fs::path> maps{QV_SAMPLE_MAP};
    for (const fs::directory_entry& example : fs::directory_iterator(QV_EXAMPLE_MAPS)) maps.push_back(example.path());
    for (const fs::path& map : maps) {
        SCOPED_TRACE(map.string());
        const Bytes packed = PackMap(map);
        const fs::path written = dataFolder / map.filename();
        WriteMapSource(packed, written);
        const Bytes again = PackMap(written);
        EXPECT_EQ(test::Differences(test::SceneOf(packed), test::SceneOf(again)), "");
        EXPECT_EQ(OtherEntries(packed), OtherEntries(again));
    }
}

TEST_F(SourceWriterTest, ScriptsGoWhereTheFolderKeepsThemAndStaleOnesGo) {
    const fs::path map = dataFolder / "map";
    ASSERT_TRUE(WriteFileAtomically(map / "server/a.lua", "print('a')\n"));
    ASSERT_TRUE(WriteFileAtomically(map / "tools/b.lua", "print('b')\n"));
    ASSERT_TRUE(WriteFileAtomically(map / "scene.json", R"([{"class": "WorkSpace", "children": [{"class": "Spawn"},
        {"class": "Part", "properties": {"Rotation": [0, 90, 0]}, "children": [{"class": "LuaScript", "script": "tools/b.lua"}]},
        {"class": "Part", "children": [{"class": "LuaScript", "script": "tools/b.lua"}]}]}])"));
    const Bytes packed = PackMap(map);

    // Into the folder again, where a script that the map no longer has is left over.
    ASSERT_TRUE(WriteFileAtomically(map / "server/gone.lua", "print('gone')\n"));
    WriteMapSource(packed, map);
    EXPECT_FALSE(fs::exists(map / "server/gone.lua"));
    EXPECT_EQ(ReadTextFile(map / "server/a.lua"), "print('a')\n");
    const std::optional<std::string> scene = ReadTextFile(map / "scene.json");
    ASSERT_TRUE(scene);
    EXPECT_THAT(*scene, testing::HasSubstr("\"script\": \"tools/b.lua\""));
    EXPECT_EQ(test::Differences(test::SceneOf(packed), test::SceneOf(PackMap(map))), "");
}

}  // namespace
}  // namespace qv::packer
