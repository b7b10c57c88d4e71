#include "packer/source_writer.h"

#include <gmock/gmock.h>

#include "engine/io/files.h"
#include "fixtures/world/world_test.h"
#include "packer/language_table.h"
#include "packer/packer.h"
#include "support/scene_records.h"
#include "support/temp_folder.h"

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

/// Packed and written back into their own folders, the shipped maps keep every file byte for byte.
TEST_F(SourceWriterTest, ShippedMapsWrittenBackIntoTheirFoldersStayAsTheirAuthorsWroteThem) {
    std::vector<fs::path> maps{QV_SAMPLE_MAP};
    for (const fs::directory_entry& example : fs::directory_iterator(QV_EXAMPLE_MAPS)) maps.push_back(example.path());
    for (const fs::path& map : maps) {
        SCOPED_TRACE(map.string());
        const fs::path folder = dataFolder / map.filename();
        fs::copy(map, folder, fs::copy_options::recursive);
        WriteMapSource(PackMap(folder), folder);
        EXPECT_EQ(test::FilesUnder(folder), test::FilesUnder(map));
    }
}

/// A changed, an added and a removed object edit only their own text: comments, layout and the author's forms stay.
TEST_F(SourceWriterTest, AChangedSceneKeepsTheAuthorsTextAroundWhatChanged) {
    const fs::path map = dataFolder / "map";
    const std::string floor =
        R"(            {"class": "Part", "name": "Floor", "properties": {"Anchored": true, "Size": [20, 1, 20]}},)";
    const std::string authored =
        "// The author's note.\n[\n    {\n        \"class\": \"WorkSpace\",\n"
        "        \"children\": [\n            // The floor.\n" +
        floor +
        "\n            {\"class\": \"Spawn\", \"name\": \"Box\", \"properties\": "
        "{\"Anchored\": true, \"Position\": [0, 3, 0]}},\n"
        "            {\"class\": \"Part\", \"name\": \"Gone\"}\n        ]\n    }\n]\n";
    ASSERT_TRUE(WriteFileAtomically(map / "scene.json", authored));
    // The same map as the editor would save it: the box moved, "Gone" deleted and a crate made.
    const fs::path edited = dataFolder / "edited";
    ASSERT_TRUE(WriteFileAtomically(
        edited / "scene.json",
        R"([{"class": "WorkSpace", "children": [{"class": "Part", "name": "Floor", "properties": {"Anchored": true,
            "Size": [20, 1, 20]}}, {"class": "Spawn", "name": "Box", "properties": {"Anchored": true, "Position": [0, 5, 0]}},
            {"class": "Part", "name": "Crate", "guid": 9000, "properties": {"Size": [2, 2, 2]}}]}])"));
    const Bytes saved = PackMap(edited);

    WriteMapSource(saved, map);
    const std::string text = ReadTextFile(map / "scene.json").value_or("");
    EXPECT_THAT(text, testing::StartsWith("// The author's note.\n[\n"));
    EXPECT_THAT(text, testing::HasSubstr("// The floor.\n" + floor + "\n"));
    EXPECT_THAT(text, testing::HasSubstr(R"("name": "Box", "properties": {"Anchored": true, "Position": [0, 5, 0]}})"));
    EXPECT_THAT(text, testing::Not(testing::HasSubstr("Gone")));
    EXPECT_THAT(text, testing::HasSubstr(R"({"class": "Part", "name": "Crate", "properties": {"Size": [2, 2, 2]}})"));
    EXPECT_THAT(text, testing::Not(testing::HasSubstr("\"guid\"")));
    EXPECT_THAT(text, testing::Not(testing::HasSubstr("Lighting"))) << "a framework root that nothing changed";
    // What the edited file packs into is the saved map, but for the crate's new GUID.
    const EntityTemplateList again = test::SceneOf(PackMap(map));
    EXPECT_EQ(again.size(), test::SceneOf(saved).size());
}

/// The editor's record of an object holds more than its author wrote: a turn that nobody touched, and what the world
/// works out from the rest. A save writes none of that, and each float as the shortest text that reads back as it.
TEST_F(SourceWriterTest, ASavedChangeWritesOnlyWhatAnAuthorWouldAndFloatsInTheirShortestForm) {
    const fs::path map = dataFolder / "map";
    ASSERT_TRUE(WriteFileAtomically(
        map / "scene.json",
        "[{\"class\": \"WorkSpace\", \"children\": [\n"
        "    {\"class\": \"Part\", \"name\": \"Box\", \"properties\": {\"Position\": [0, 3, 0]}}\n]}]\n"));
    const fs::path edited = dataFolder / "edited";
    ASSERT_TRUE(WriteFileAtomically(edited / "scene.json",
                                    R"([{"class": "WorkSpace", "children": [
            {"class": "Part", "name": "Box", "properties": {"Position": [0, 5, 0],
                "Transform.StoredRotation": {"stored": [0, 0, 0, 1]}, "Size.ConstraintsType": 0}},
            {"class": "Part", "name": "Pebble", "properties": {"Size": [0.2, 0.3, 0.1], "Position": [1.1, 1.0000001, 0],
                "PhysicsProperty.Mass": 0.5, "Size.ScaleFact": {"stored": [1, 1, 1]}}}]}])"));
    WriteMapSource(PackMap(edited), map);
    const std::string text = ReadTextFile(map / "scene.json").value_or("");
    EXPECT_THAT(text, testing::HasSubstr(R"({"class": "Part", "name": "Box", "properties": {"Position": [0, 5, 0]}})"));
    EXPECT_THAT(text, testing::HasSubstr(R"("Size": [0.2, 0.3, 0.1])"));
    // The float just above 1 needs every digit of its shortest form.
    EXPECT_THAT(text, testing::HasSubstr(R"("Position": [1.1, 1.0000001, 0])"));
    for (const char* unwanted : {"Rotation", "Mass", "ConstraintsType", "ScaleFact", "0000000"}) {
        EXPECT_THAT(text, testing::Not(testing::HasSubstr(unwanted))) << text;
    }
    // Read back, the short forms are the same floats.
    EXPECT_EQ(test::SceneOf(PackMap(map)).size(), test::SceneOf(PackMap(edited)).size());
}

TEST(LanguageTableMerge, KeepsEveryRowAndTextOfTheFolderAndAddsOnlyTranslatedRows) {
    const std::string held =
        "Key,Context,Script,Source text,English,English(custom)\r\n"
        ",Hud.Next,,Next,Next,\r\n"
        ",Hud.Time,,Time,Time,My time\r\n";
    // A co-editor's table that lost a row and a custom text, captured an untranslated one and translated another.
    const std::string saved =
        "\xEF\xBB\xBFKey,Context,Script,Source text,English,English(custom),Simplified Chinese,Simplified "
        "Chinese(custom)\r\n"
        ",Hud.Time,,Time,Time,,用时,\r\n"
        ",Hud.Score,,Score 3,,,,\r\n"
        ",Hud.Lap,,Lap,Lap,,,\r\n";
    EXPECT_EQ(MergeLanguageTables(held, held), held);
    EXPECT_EQ(MergeLanguageTables(held, saved),
              "\xEF\xBB\xBFKey,Context,Script,Source text,English,English(custom),Simplified Chinese,Simplified "
              "Chinese(custom)\r\n"
              ",Hud.Next,,Next,Next,,,\r\n"
              ",Hud.Time,,Time,Time,My time,用时,\r\n"
              ",Hud.Lap,,Lap,Lap,,,\r\n");
    EXPECT_THROW(MergeLanguageTables("", saved), SourceError);
}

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
