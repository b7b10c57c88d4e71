/*
 * Packs small maps that the tests write into a temporary data folder and checks what comes out.
 * Most tests take the same path: Write puts sources on disk, Pack or PackScene turns them into an
 * archive unzipped into a map, Load reads its scene into the server's world, and Under and ValueOf
 * look at the objects. Packing and loading are separate steps, and packing has to leave no objects
 * behind. Mistakes in the sources surface as a SourceError, whose text is part of what is tested,
 * while warnings go to the captured console.
 */
#include "packer/packer.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "core/helpers/digest.h"
#include "core/helpers/files/zip_helper.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/properties/property_info.h"
#include "core/object_model/serialization/entity_serializer.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "engine/voxel/voxel_api.h"
#include "fixtures/world/world_test.h"
#include "support/console_capture.h"

namespace qv::packer {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Archive = std::map<std::string, Bytes>;

// The property has to exist on the entity, and T has to be the very type that its value holds,
// since std::get converts nothing: a whole number is read as int32_t and an enum as EnumValue.
template <class T>
T ValueOf(const QVEntity& entity, std::string_view property) {
    const BoundProperty row = entity.FindProperty(property);
    return std::get<T>(row.info->GetScriptValue(*row.component));
}

// Each test gets sources of its own: a framework with two roots and one template, under dataFolder
// / "content". Tests that need other roots write roots.json anew before packing.
class PackerTest : public test::WorldTest {
protected:
    PackerTest() {
        // Lives is 3 here so that a map giving its own Lives can be seen to change this object and
        // not add a second one.
        Write("content/framework/roots.json", R"([
            {"class": "ServerStorage"},
            {"class": "CommonStorage", "children": [{"class": "IntValue", "name": "Lives", "properties": {"Value": 3}}]}
        ])");
        // The template refers to its own child by id, which tests that each use of it gets a
        // reference of its own. It lies in a subfolder, yet it is used as plain "Pair".
        Write("content/templates/linked/Pair.json", R"({"class": "ObjectValue", "properties": {"Value": "@inner"},
            "children": [{"class": "BoolValue", "id": "inner"}]})");
    }

    // Missing folders on the way are made too, which the tests rely on for paths such as
    // map/server/b.lua. A failed ASSERT returns from this function alone, so the test itself goes
    // on.
    void Write(const std::string& path, std::string_view text) {
        ASSERT_TRUE(WriteFileAtomically(dataFolder / path, text));
    }

    // The number 77 is the map's, and it returns in the names of entries such as 77.script. As the
    // archive is a std::map, its entries are sorted by name and two archives can be compared
    // whole.
    Archive Pack(const std::filesystem::path& content) {
        Archive archive;
        ZipHelper::UnZip(PackMap(dataFolder / "map", 77, content),
                         [&](const std::string& name, Bytes data) { archive[name] = std::move(data); });
        return archive;
    }

    // Replaces scene.json and leaves the map's other files as they are, so a test can pack several
    // scenes in turn. It uses the test's own content, unlike the tests that call Pack with
    // ContentFolder().
    Archive PackScene(std::string_view scene) {
        Write("map/scene.json", scene);
        return Pack(dataFolder / "content");
    }

    // Reads just the scene entry; `at` throws if the archive has none.
    static void Load(const Archive& archive) {
        ASSERT_FALSE(QVEntitySerializer::BytesToEntityArrayV3(SERVER_OWNER, archive.at("scene"), false).empty());
    }

    static EntityList Under(FrameWorkType root) {
        return RootObjService::GetRootEntityByType(root, SERVER_OWNER)->GetChildren();
    }

    // Collects what is printed during the test, so that an empty text proves that packing gave no
    // warning.
    test::ConsoleCapture console;
};

TEST_F(PackerTest, AMapAddsToTheFrameworkAndLoadsWithItsValuesAndReferences) {
    Write("map/languages.csv", "a,b");
    Write("map/ground.vdb", "voxels");
    // The ObjectValue refers to "@tint" before the object with that id appears, and the source
    // holds a comment, so both have to be accepted.
    const std::string_view scene = R"([{"class": "CommonStorage", "children": [
        // The framework has this one already.
        {"class": "IntValue", "name": "Lives", "properties": {"Value": 5, "Tags": ["score", "shown"]}},
        {"class": "ObjectValue", "properties": {"Value": "@tint"}},
        {"class": "Color3Value", "id": "tint", "properties": {"Color3Value.Value": [255, 0, 127.5]}},
        {"template": "Pair"},
        {"template": "Pair"}
    ]}])";
    const Archive archive = PackScene(scene);
    // Whatever packing builds to make the scene has to be gone again, or it would mix with the
    // objects loaded later.
    EXPECT_EQ(QVEntityManager::GetAllQVEntity(SERVER_OWNER).size(), 0u);
    // Packing the same sources twice gives the same bytes in every entry.
    EXPECT_EQ(PackScene(scene), archive);
    EXPECT_THAT(archive, ElementsAre(testing::Key("77.csv"), testing::Key("77.script"), testing::Key("77.version"),
                                     testing::Key("ground.vdb"), testing::Key("scene")));
    EXPECT_THAT(std::string(AsText(archive.at("77.version"))), HasSubstr("\nEntityVersion:6\n"));

    Load(archive);
    const EntityList stored = Under(FrameWorkType::CommonStorage);
    // The framework's Lives and the map's are one object. With the ObjectValue, the Color3Value
    // and the two Pairs that makes 5; a second Lives would make 6.
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_EQ(ValueOf<int32_t>(*stored[0], "Value"), 5);
    EXPECT_THAT(stored[0]->GetTags(), ElementsAre("score", "shown"));
    // A reference is held as the guid of the object it points to, here that of the Color3Value
    // next to it.
    EXPECT_EQ(ValueOf<int32_t>(*stored[1], "Value"), stored[2]->GetGuid());
    EXPECT_EQ(ValueOf<Vector3>(*stored[2], "Value"), Vector3(255, 0, 127.5f));
    // Both copies come from one template with one id "inner", yet each has to point to its own
    // child and not to the other's.
    for (const QVEntity* pair : {stored[3], stored[4]}) {
        EXPECT_EQ(ValueOf<int32_t>(*pair, "Value"), pair->GetChildren().at(0)->GetGuid());
    }
}

// An unknown class among the framework's roots is skipped without a word, whereas in a map's scene
// it is an error. The scene here is a single root object, which is accepted just as a list is.
TEST_F(PackerTest, FrameworkRootsOfClassesThatThisBuildLacksAreLeftOutQuietly) {
    Write("content/framework/roots.json", R"([{"class": "TranslateService"}, {"class": "ServerStorage"}])");
    Load(PackScene(R"({"class": "ServerStorage", "children": [{"class": "IntValue"}]})"));
    EXPECT_EQ(Under(FrameWorkType::ServerStorage).size(), 1u);
    EXPECT_EQ(console.Text(), "");
}

TEST_F(PackerTest, AValueThatTheSourceGivesIsSavedEvenIfItIsTheDefault) {
    const Archive archive =
        PackScene(R"({"class": "ServerStorage", "children": [{"class": "IntValue", "properties": {"Value": 0}}]})");
    // Entity 0 is the root and entity 1 the IntValue below it. Its component has to be stored
    // although the value given is 0.
    EXPECT_NE(FindStoredComponent(DecodeSceneFile(archive.at("scene")).Entitys.at(1), IntValueComponentIndex), nullptr);
}

// The child's offset (0, 0, 4) turned by 90 degrees about y becomes (4, 0, 0), and added to the
// parent's (1, 2, 3) gives (5, 2, 3). The parent's Size of 2 must not stretch the offset, which
// would give x = 9.
TEST_F(PackerTest, PlacedObjectsWakeWhereTheSourcePutThem) {
    Load(PackScene(R"({"class": "CommonStorage", "children": [{"class": "Light", "name": "Outer",
        "properties": {"Position": [1, 2, 3], "Rotation": [0, 90, 0], "Size": [2, 2, 2]},
        "children": [{"class": "Light", "properties": {"Position": [0, 0, 4]}}]}]})"));
    // The framework's Lives comes first under this root, so the map's object is the last one.
    QVEntity& outer = *Under(FrameWorkType::CommonStorage).back();
    outer.SetParent(&Workspace());
    EXPECT_LT(Vector3::Distance(ValueOf<Vector3>(*outer.GetChildren().at(0), "WorldPosition"), {5, 2, 3}), 1e-4f);
}

TEST_F(PackerTest, AnEmptyFolderGivesGroundAtZeroAndASpawnPoint) {
    // No file is written into the map, so nothing else would make its folder.
    std::filesystem::create_directory(dataFolder / "map");
    Load(Pack(ContentFolder()));
    const QVEntity* ground = EntityExtension::FindFirstChild(&Workspace(), "Baseplate");
    ASSERT_NE(ground, nullptr);
    EXPECT_TRUE(ground->IsActive && ValueOf<bool>(*ground, "Anchored"));
    // The middle plus half the height is the top of the plate, which has to lie at 0: a plate 2
    // thick would have its middle at -1.
    EXPECT_FLOAT_EQ(ValueOf<Vector3>(*ground, "Position").y + ValueOf<Vector3>(*ground, "Size").y / 2, 0);
    EXPECT_NE(EntityExtension::FindFirstChild(&Workspace(), "Spawn"), nullptr);
}

// Names are translated into what the scene stores, while stored values are taken as they are:
// "Triangle" becomes 6 and 1 stays 1, "Oak planks" becomes "mucai01" and "mucai02" stays.
TEST_F(PackerTest, ShapesAndMaterialsMayBeNamedAndARopeWithoutALengthTakesItsAnchorsDistance) {
    Write("content/framework/roots.json", R"([{"class": "WorkSpace"}])");
    Load(PackScene(R"([{"class": "WorkSpace", "children": [
        {"class": "Spawn"},
        {"class": "Part", "name": "Ramp", "properties": {"UseType": "Triangle", "Material": "Oak planks"}},
        {"class": "Part", "name": "Old", "properties": {"UseType": 1, "Material": "mucai02"},
         "children": [{"class": "RopeJoint"}, {"class": "RopeJoint", "properties": {"Length": 3}}]}
    ]}])"));
    const QVEntity& ramp = *EntityExtension::FindFirstChild(&Workspace(), "Ramp");
    const QVEntity& old = *EntityExtension::FindFirstChild(&Workspace(), "Old");
    EXPECT_EQ(ValueOf<EnumValue>(ramp, "UseType").value, 6);
    EXPECT_EQ(ValueOf<std::string>(ramp, "Material"), "mucai01");
    EXPECT_EQ(ValueOf<EnumValue>(old, "UseType").value, 1);
    EXPECT_EQ(ValueOf<std::string>(old, "Material"), "mucai02");
    // This rope gives no Length and nothing that sets its anchors apart, so the distance taken is
    // 0. The second rope keeps the 3 that it gives.
    EXPECT_EQ(ValueOf<float>(*old.GetChildren().at(0), "Length"), 0);
    EXPECT_EQ(ValueOf<float>(*old.GetChildren().at(1), "Length"), 3);
    // The Spawn in the scene matters here, as a world without one is warned of on the console.
    EXPECT_EQ(console.Text(), "");

    EXPECT_THAT(
        [&] {
            PackScene(R"({"class": "WorkSpace", "children": [{"class": "Part", "properties": {"UseType": "Blob"}}]})");
        },
        testing::ThrowsMessage<SourceError>(
            HasSubstr(R"(UseType: no value is named "Blob"; the names are Cube, Sphere, Capsule, Cylinder, Cone)")));
}

// The lack of a Spawn is no error: PackScene returns as usual and the console alone tells of it.
TEST_F(PackerTest, AWorldWithoutASpawnIsWarnedOf) {
    Write("content/framework/roots.json", R"([{"class": "WorkSpace"}])");
    PackScene(R"({"class": "WorkSpace", "children": [{"class": "Part"}]})");
    EXPECT_THAT(console.Text(), HasSubstr("scene.json: there is no Spawn for players to start on"));
}

TEST_F(PackerTest, AMapKeepsCodeInItsScriptFileAndATemplateCarriesItsOwn) {
    const std::string code = "print(1)";
    for (const char* file : {"map/server/b.lua", "map/server/a.lua", "map/client/c.lua", "content/templates/t.lua"}) {
        Write(file, code);
    }
    // Dereferences the component without a check, so it may be called only on an entity that has a
    // LuaScriptComponent.
    const auto storesCode = [](const QVEntitySerializerTemplate& stored) {
        return Contains(AsText(FindStoredComponent(stored, LuaScriptComponentIndex)->Data), "print");
    };

    const Archive archive = Pack(ContentFolder());
    EXPECT_THAT(std::string(AsText(archive.at("77.script"))), HasSubstr(Md5Hex(code) + "|cHJpbnQoMSk=\n"));
    for (const QVEntitySerializerTemplate& stored : DecodeSceneFile(archive.at("scene")).Entitys) {
        // The class is compared first, so storesCode is not reached for entities without the
        // script component.
        EXPECT_FALSE(stored.EntityIndex == QVLuaScriptIndex && storesCode(stored));
    }
    Load(archive);
    const EntityList server = Under(FrameWorkType::ServerLogic);
    ASSERT_EQ(server.size(), 2u);
    // b.lua was written before a.lua, so the order comes from the names of the files. The object's
    // name is the file's without its extension.
    EXPECT_EQ(server[0]->Name(), "a");
    EXPECT_EQ(ValueOf<std::string>(*server[0], "LuaCode"), code);
    // The folder decides the class: a file in client becomes a local script.
    EXPECT_TRUE(Under(FrameWorkType::ClientfirstLogic).back()->IsKindOf(QVLuaLocalScriptIndex));

    Write("content/templates/Greeter.json", R"({"class": "LuaScript", "script": "t.lua"})");
    // A template is packed apart from any map and its script file, so its code has to lie in its
    // own component.
    EXPECT_TRUE(
        storesCode(DecodeSceneFile(*PackTemplates(dataFolder / "content").Find("Greeter.bytes")).Entitys.at(0)));
}

// Each row is put among the children of a ServerStorage and has to fail with its message. Loop
// does not disturb the other rows, as the template is harmful only where it is used.
TEST_F(PackerTest, AMistakeNamesTheFileThePlaceAndWhatWasExpected) {
    Write("content/templates/Loop.json", R"({"class": "IntValue", "children": [{"template": "Loop"}]})");
    Write("map/code.lua", "");
    // The left side is pasted in as text, so it need not be one object. The row with the id "a"
    // holds two children, and the last row closes the list early to bring an IntValue to the top
    // level. A nameless object is called by its place, such as #1, and a named one by its name.
    const std::pair<const char*, const char*> mistakes[] = {
        {R"({"class": "IntValue",})", "scene.json: parse error at line 1, column"},
        {R"(7)", "scene.json: ServerStorage/#1: expected an object"},
        {R"({"name": "Door"})", R"(ServerStorage/Door: expected either "class" or "template")"},
        {R"({"class": "intValu"})", R"(unknown class "intValu"; did you mean "IntValue"?)"},
        {R"({"class": "Value"})", "no object of class Value can be made"},
        {R"({"class": "CommonStorage"})", "a root cannot be inside another object"},
        {R"({"class": "IntValue", "childen": []})", R"(did you mean "children"?)"},
        {R"({"class": "IntValue", "children": {}})", R"("children" must be of type array, not object)"},
        {R"({"class": "IntValue", "properties": {"Amount": 1}})",
         "IntValue: Amount: unknown property; expected one of"},
        {R"({"class": "IntValue", "properties": {"Value": 1.5}})", "Value: expected a whole number, not 1.5"},
        {R"({"class": "IntValue", "properties": {"Value": 4000000000}})", "from -2147483648 to 2147483647"},
        {R"({"class": "IntValue", "properties": {"Parent": 1}})", "Parent: a source cannot set this property"},
        {R"({"class": "IntValue", "properties": {"Tags": [1]}})", "Tags: expected a list or record"},
        {R"({"class": "Color3Value", "properties": {"Value": [1, 2]}})", "expected a list of 3 numbers, not [1,2]"},
        {R"({"class": "Color3Value", "properties": {"Value": [1, 2, 300]}})", "expected at most 255"},
        {R"({"template": "Pair", "properties": {"Value": "@inner"}})", R"(no object in this file has the id "inner")"},
        {R"({"class": "IntValue", "id": "a"}, {"class": "IntValue", "id": "a"})", R"(the id "a" is taken)"},
        {R"({"template": "Loop"})", R"(Loop.json: IntValue/Loop: template "Loop" contains itself)"},
        {R"({"class": "IntValue", "script": "code.lua"})", R"(take a "script")"},
        {R"({"class": "IntValue", "script": "../content/framework/roots.json"})", "expected a file within"},
        {R"(]}, {"class": "IntValue", "children": [)", "scene.json: IntValue: only roots stand at the top"},
    };
    for (const auto& [child, message] : mistakes) {
        // Doubled braces are fmt's way of writing a single one; the lone pair takes the child.
        const std::string scene = fmt::format(R"([{{"class": "ServerStorage", "children": [{}]}}])", child);
        EXPECT_THAT([&] { PackScene(scene); }, testing::ThrowsMessage<SourceError>(HasSubstr(message))) << child;
        // A pack that fails halfway has to clean up as well, or the objects left would be counted
        // in the rows after it.
        EXPECT_EQ(QVEntityManager::GetAllQVEntity(SERVER_OWNER).size(), 0u);
    }
}

/// The weight of material slot 1 of the voxel at (x, y, z) of a database.
int GroundWeight(const std::filesystem::path& file, int32_t x, int32_t y, int32_t z) {
    const std::string path = file.string();
    uint32_t volume = 0;
    // -1 stands for a failure and is none of the weights that the test expects, so it cannot pass
    // for a reading.
    if (vxNewTerrainVolumeFromVDB(path.data(), static_cast<int32_t>(path.size()), 0, 32, &volume) != VX_SUCCESS) {
        return -1;
    }
    MaterialSet voxel{};
    const int32_t status = vxGetVoxel(volume, x, y, z, &voxel);
    // Deleted before the status is looked at, so the volume is released whether or not the voxel
    // could be read.
    vxDeleteVolume(volume);
    return status == VX_SUCCESS ? voxel.weight1 : -1;
}

// Names a ground.vdb that the scene itself does not bring. It has to come from the map's folder,
// either as a file or built from ground.terrain.json.
constexpr std::string_view kTerrainScene =
    R"([{"class": "WorkSpace", "children": [{"class": "Spawn"}, {"class": "Terrain", "properties": {"RelativePath": "ground.vdb", "Path": "MapFolder"}}]}])";

TEST_F(PackerTest, ATerrainDescriptionIsBuiltIntoTheVoxelDatabaseThatTheMapsTerrainNames) {
    // The hill's peak is at x = 12, z = 0 and reaches 6, within the region's heights of -4 to 12.
    // The box is of material 2, so a voxel inside it has no weight in slot 1.
    Write("map/ground.terrain.json", R"({"region": {"lower": [-8, -4, -8], "upper": [24, 12, 8]}, "ground": 0,
        "hills": [{"center": [12, 0], "height": 6, "radius": 8}], "boxes": [{"lower": [-6, 0, -6], "upper": [-4, 2, -4], "material": 2}]})");
    Write("map/scene.json", kTerrainScene);
    const Archive archive = Pack(ContentFolder());
    ASSERT_TRUE(archive.contains("ground.vdb"));
    // The voxel library opens a database by its path, so the packed bytes are written out again,
    // beside the map's folder and not in it.
    const std::filesystem::path database = dataFolder / "ground.vdb";
    ASSERT_TRUE(WriteFileAtomically(database, archive.at("ground.vdb")));
    // The surface lies half-way between the voxels below and above the height: at 0 on flat ground, at 6 on the peak.
    const std::pair<std::array<int32_t, 3>, int> voxels[] = {
        {{0, -1, 0}, 255}, {{0, 0, 0}, 127}, {{0, 1, 0}, 0},   {{12, 5, 0}, 255},
        {{12, 6, 0}, 127}, {{12, 7, 0}, 0},  {{-5, 1, -5}, 0},  // the block's voxels are of its own material
    };
    for (const auto& [at, weight] : voxels) {
        EXPECT_EQ(GroundWeight(database, at[0], at[1], at[2]), weight) << at[0] << " " << at[1];
    }
}

TEST_F(PackerTest, ATerrainThatTheMapDoesNotBringIsRefusedWithWhatToMend) {
    const std::pair<std::string_view, const char*> mistakes[] = {
        {kTerrainScene, R"(its RelativePath "ground.vdb" is no .vdb file of the map's folder)"},
        {R"([{"class": "WorkSpace", "children": [{"class": "Terrain", "properties": {"RelativePath": "own.vdb"}}]}])",
         R"("own.vdb" is found in the map's folder only with "Path": "MapFolder")"},
        {R"([{"class": "WorkSpace", "children": [{"class": "Terrain", "properties": {"Path": "Map"}}]}])",
         R"(no value is named "Map"; the names are)"},
    };
    // The file exists, so the second scene can fail only for its missing "Path" and not for a
    // missing database.
    Write("map/own.vdb", "");
    for (const auto& [scene, message] : mistakes) {
        Write("map/scene.json", scene);
        EXPECT_THAT([&] { Pack(ContentFolder()); }, testing::ThrowsMessage<SourceError>(HasSubstr(message))) << scene;
    }
    // From here the scene is right and its database can come from the description alone, so the
    // errors below are the description's.
    Write("map/scene.json", kTerrainScene);
    std::filesystem::remove(dataFolder / "map/own.vdb");
    // The region's width is upper minus lower: from 0 to 0 is 0 voxels, just below the least
    // allowed. Slot 24 is likewise the first one past the range.
    const std::pair<const char*, const char*> descriptions[] = {
        {R"({"region": {"lower": [0, 0, 0], "upper": [8, 8, 8]}, "hill": []})", R"(unknown member "hill")"},
        {R"({"region": {"lower": [0, 0, 0], "upper": [0, 8, 8]}})", "the region is 1 to 4096 voxels wide"},
        {R"({"region": {"lower": [0, 0, 0], "upper": [8, 8, 8]}, "material": 24})", "a material slot is 0 to 23"},
        {R"({"region": {"lower": [0, 0, 0], "upper": [8, 8, 8]}, "heightmap": {"file": "../x.png", "corner": [0, 0], "height": 1}})",
         "heightmap.file"},
    };
    for (const auto& [description, message] : descriptions) {
        Write("map/ground.terrain.json", description);
        EXPECT_THAT([&] { Pack(ContentFolder()); }, testing::ThrowsMessage<SourceError>(HasSubstr(message)))
            << description;
    }
}

TEST_F(PackerTest, AMapFolderBringsInNothingFromElsewhere) {
    namespace fs = std::filesystem;
    Write("secret.txt", "password");
    Write("content/templates/Peek.json", R"({"class": "LuaScript", "script": "peek.lua"})");
    // The link stands where Peek looks for its script, but it leads out of the templates' folder.
    fs::create_symlink(dataFolder / "secret.txt", dataFolder / "content/templates/peek.lua");
    // Each entry adds one thing that a map's folder may not hold: a link to a file at the top, one
    // in a subfolder, a link to a folder, and a named pipe. The name is also the path that the
    // message has to give.
    const std::pair<const char*, std::function<void()>> links[] = {
        {"languages.csv", [&] { fs::create_symlink(dataFolder / "secret.txt", dataFolder / "map/languages.csv"); }},
        {"server/a.lua", [&] { fs::create_symlink(dataFolder / "secret.txt", dataFolder / "map/server/a.lua"); }},
        {"data", [&] { fs::create_directory_symlink(dataFolder.Path(), dataFolder / "map/data"); }},
        {"pipe", [&] { ASSERT_EQ(mkfifo((dataFolder / "map/pipe").c_str(), 0600), 0); }},
    };
    for (const auto& [name, make] : links) {
        // Removes the links themselves and not what they point to, so secret.txt and the data
        // folder outlast each round.
        fs::remove_all(dataFolder / "map");
        // Also makes map/server anew, without which the link to a.lua could not be created.
        Write("map/server/b.lua", "print(1)");
        make();
        EXPECT_THAT(
            [&] { Pack(dataFolder / "content"); },
            testing::ThrowsMessage<SourceError>(HasSubstr(fmt::format("map/{}: a map's folder may hold", name))))
            << name;
    }
    // A path that only the file system turns into one outside, through a link of the templates' folder.
    fs::remove_all(dataFolder / "map");
    // "peek.lua" has nothing in its text that leads outside, so the check has to follow the link
    // to see where the file really is.
    EXPECT_THAT([&] { PackScene(R"([{"class": "ServerStorage", "children": [{"template": "Peek"}]}])"); },
                testing::ThrowsMessage<SourceError>(HasSubstr(R"(script "peek.lua": expected a file within)")));
}

// Classes without a template file get a plain one, such as BoolValue.bytes, and a file named after
// a class takes the place of the plain one. Roots get none.
TEST_F(PackerTest, ANamedTemplateReplacesThePlainOneOfItsClass) {
    Write("content/templates/IntValue.json", R"({"class": "IntValue", "properties": {"Value": 9}})");
    const Bundle bundle = PackTemplates(dataFolder / "content");
    const auto load = [&](const char* asset) {
        return QVEntitySerializer::BytesToEntityArrayV3(SERVER_OWNER, *bundle.Find(asset), true);
    };
    EXPECT_EQ(ValueOf<int32_t>(*load("IntValue.bytes").at(0), "Value"), 9);
    EXPECT_EQ(load("BoolValue.bytes").at(0)->Name(), "BoolValue");
    // The ObjectValue and its BoolValue child: a template is loaded with all that stands below it.
    EXPECT_EQ(load("Pair.bytes").size(), 2u);
    EXPECT_EQ(bundle.Find("ServerStorage.bytes"), nullptr);
}

// Called without a folder, PackTemplates takes its default content instead of the fixture's. A
// template that loads as nothing is reported by its asset name.
TEST_F(PackerTest, EveryShippedTemplateLoads) {
    const Bundle bundle = PackTemplates();
    for (const Bundle::Asset& asset : bundle.Assets()) {
        EXPECT_FALSE(QVEntitySerializer::BytesToEntityArrayV3(SERVER_OWNER, asset.content, true).empty()) << asset.name;
    }
}

}  // namespace
}  // namespace qv::packer
