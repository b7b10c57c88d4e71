#include "packer/source_writer.h"

#include <gmock/gmock.h>

#include "core/helpers/files/zip_helper.h"
#include "core/object_model/serialization/scene_file.h"
#include "engine/io/files.h"
#include "fixtures/world/world_test.h"
#include "packer/packer.h"

namespace qv::packer {
namespace {

namespace fs = std::filesystem;

struct Unpacked {
    EntityTemplateList scene;
    std::map<std::string, Bytes> others;
};

Unpacked Open(ByteView archive) {
    Unpacked unpacked;
    ZipHelper::UnZip(archive, [&](const std::string& name, Bytes data) {
        if (name.find('.') == std::string::npos) {
            unpacked.scene = DecodeSceneFile(data).Entitys;
        } else {
            unpacked.others[name] = std::move(data);
        }
    });
    return unpacked;
}

/// How many records are the same, and the first that is not, with its components' keys on each side.
std::string Differences(const EntityTemplateList& left, const EntityTemplateList& right) {
    std::string first;
    size_t same = 0;
    for (size_t i = 0; i < std::min(left.size(), right.size()); ++i) {
        if (left[i] == right[i]) {
            ++same;
            continue;
        }
        if (!first.empty()) continue;
        const auto components = [](const QVEntitySerializerTemplate& entity) {
            std::string list;
            for (const auto& component : entity.Components.value_or(std::vector<QVComponentSerializerTemplate>{}))
                list += fmt::format(" {}:{:x}:{}", component.ComponentIndex, component.Tag, component.Data.size());
            return list;
        };
        first = fmt::format("; record {} of class {} / {}:{} /{}", i, left[i].EntityIndex, right[i].EntityIndex,
                            components(left[i]), components(right[i]));
    }
    return fmt::format("{} of {} / {} records are the same{}", same, left.size(), right.size(), first);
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
        const Unpacked before = Open(packed), after = Open(PackMap(written));
        EXPECT_TRUE(before.scene == after.scene) << Differences(before.scene, after.scene);
        EXPECT_EQ(before.others, after.others);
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
    EXPECT_TRUE(Open(packed).scene == Open(PackMap(map)).scene);
}

}  // namespace
}  // namespace qv::packer
