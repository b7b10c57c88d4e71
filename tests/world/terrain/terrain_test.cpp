/*
 * Checks the life of a terrain: opening its voxel database, building, editing, saving and closing,
 * along with its material settings. Most tests write a database into the map folder, add a terrain
 * that names it and run frames until the loader's progress counter reports it built. That counter,
 * the active terrain slots and the memory ceiling are shared state, so a test that builds a second
 * terrain resets the counter first. Script access is tested both through SetValueForLua and
 * through real Lua code.
 */
#include "world/terrain/terrain.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "core/object_model/entity_manager.h"
#include "core/runtime/log_service.h"
#include "engine/io/files.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/voxel/volume.h"
#include "fixtures/scripting/script_test.h"
#include "terrain_test.h"
#include "world/terrain/terrain_utility.h"
#include "world/terrain/terrain_volume_editor.h"

namespace qv {
namespace {

using test::AddTerrain;
using test::IsWithin;
using test::TerrainBuilt;
using test::TerrainTest;
using test::WriteGround;

// Pairs an application type with the owner of the world it runs, so that one test body covers the
// server without a renderer and the client with one.
struct World {
    ApplicationType app;
    int32_t owner;
};

class TerrainInEachWorld : public TerrainTest, public testing::WithParamInterface<World> {};

/// An edit reaches the file when the terrain goes, and a part dropped on the reopened terrain rests on what was
/// built; the room server does so without a renderer.
TEST_P(TerrainInEachWorld, AnEditedTerrainIsCommittedReopenedAndStoodOn) {
    RunAs(GetParam().app);
    const int32_t owner = GetParam().owner;
    WriteGround(MapFolder() / "ground.vdb");

    QVTerrain& first = AddTerrain(Workspace(owner), "ground.vdb");
    ASSERT_TRUE(TerrainBuilt()) << log.Text();
    TerrainVolume* volume = TerrainUtility::GetTerrainVolume(owner);
    ASSERT_TRUE(volume);
    // The hill rises 6 above the floor's top at y = 4, so its crown is near y = 10 and a unit cube
    // on it has its centre near 10.5.
    TerrainVolumeEditor::AddOrSubTerrain(*volume, {32, 4, 32}, 6, 1, 0, 1, 2);
    first.Destroy();
    // These frames run before the same file is opened again, so that the first terrain is gone and
    // its edit is in the file.
    test::StepFrames(2);

    QVTerrain& second = AddTerrain(Workspace(owner), "ground.vdb");
    // The counter still stands at the first terrain's result; without this reset TerrainBuilt
    // would return before the second one is built.
    MapLoadState::Get().g_curTerrainShcedule = 0;
    ASSERT_TRUE(TerrainBuilt()) << log.Text();
    ASSERT_EQ(TerrainUtility::GetActiveTerrain(owner), &second);
    // Height 8 lies above the floor, which is four voxels thick, and inside the hill, so the
    // weight can only come from the saved edit.
    EXPECT_EQ(second.TerrainVolume.Data->GetVoxel(32, 8, 32).weight2, 255) << "the hill was saved";
    // A mesh renderer must exist on the client and must be missing on the server; the same line
    // checks both.
    EXPECT_EQ(second.GetGameObject()->GetComponentInChildren<render::MeshRenderer>() != nullptr,
              GetParam().app != ApplicationType::Server);

    QVPart& onHill = AddPart({32, 20, 32}, Vector3::One(), false, &Workspace(owner));
    QVPart& onFloor = AddPart({12, 20, 12}, Vector3::One(), false, &Workspace(owner));
    Simulate(4, owner);
    // A cube may tip a little way off the round top; what counts is that it rests at the hill's height.
    const Vector3 top = onHill.GetGameObject()->Position();
    EXPECT_NEAR(top.y, 10.5f, 0.6f);
    EXPECT_LT(Vector2::Distance({top.x, top.z}, {32, 32}), 2);
    // The cube's centre rests near 4.5, half a unit above the floor, which the tolerance of 0.6
    // round y = 4 covers.
    EXPECT_THAT(onFloor.GetGameObject()->Position(), IsWithin(0.6f, Vector3(12, 4, 12)));
}

TEST_F(TerrainTest, EachNewTerrainOfAWorldRemovesTheOneBeforeAndTakesItsSlot) {
    // No path is given, so the slots are tested without any database being opened.
    QVTerrain& first = AddTerrain(Workspace(SERVER_OWNER), std::nullopt);
    QVTerrain& second = AddTerrain(Workspace(SERVER_OWNER), std::nullopt);
    QVTerrain& third = AddTerrain(Workspace(SERVER_OWNER), std::nullopt);
    QVTerrain& client = AddTerrain(Workspace(CLIENT_OWNER), std::nullopt);
    EXPECT_TRUE(first.IsDestroyed());
    EXPECT_TRUE(second.IsDestroyed());
    EXPECT_FALSE(third.IsDestroyed());
    EXPECT_FALSE(client.IsDestroyed()) << "the client world has a slot of its own";
    EXPECT_EQ(QVTerrain::s_nServerTerrain, third.GetGuid());
    EXPECT_EQ(TerrainUtility::GetActiveTerrain(SERVER_OWNER), &third);
    EXPECT_EQ(TerrainUtility::GetActiveTerrain(3), &third) << "other owners share the server's slot";
    EXPECT_EQ(TerrainUtility::GetActiveTerrain(CLIENT_OWNER), &client);
    third.Destroy();
    // The slot holds a guid, and -1 stands for no terrain once its holder is destroyed.
    EXPECT_EQ(QVTerrain::s_nServerTerrain, -1);
}

TEST_F(TerrainTest, EachSetUpSetsTheMemoryCeilingOfItsApplicationAndTheWorldsEndEmptiesTheSlots) {
    QVTerrain& terrain = AddTerrain(Workspace(SERVER_OWNER), std::nullopt);
    ASSERT_TRUE(TerrainBuilt());
    // The ceilings are 1 GiB for the studio, 256 MiB for the server and the client, and 0 for the
    // HTTP server. Each differs from the one before it, so a set-up that left the ceiling alone
    // would fail the comparison.
    const struct {
        ApplicationType app;
        size_t bytes;
    } ceilings[] = {{ApplicationType::Studio, 1073741824},
                    {ApplicationType::Server, 268435456},
                    {ApplicationType::HttpServer, 0},
                    {ApplicationType::Client, 268435456}};
    for (const auto& [app, bytes] : ceilings) {
        RunAs(app);
        // Set-up is called directly on the same terrain and data, so that only the application
        // type changes between rounds.
        TerrainUtility::SetupTerrain(terrain, terrain.TerrainVolume.Data, MapFolder().string() + "/", false);
        EXPECT_EQ(voxel::MemoryCeiling(), bytes) << static_cast<int>(app);
    }

    // Filled by hand so that the clearing below has something to empty.
    TerrainUtility::volumeData() = terrain.TerrainVolume.Data;
    QVEntityManager::ClearAllQVEntity();
    EXPECT_EQ(TerrainUtility::GetActiveTerrain(SERVER_OWNER), nullptr);
    EXPECT_EQ(TerrainUtility::volumeData(), nullptr);
}

TEST_F(TerrainTest, AMapWithoutADatabaseLoadsWithoutGround) {
    // Turns logging on for this test alone; the destructor turns it off again even when a failed
    // assertion returns early.
    struct LogOn {
        LogOn() { LogService::EnableLog = true; }
        ~LogOn() { LogService::EnableLog = false; }
    } logOn;
    ASSERT_TRUE(
        WriteFileAtomically(MapFolder() / "broken.vdb", "not a voxel database, and long enough to look like one"));
    // Four ways to have no ground: no path, an empty path, a file that does not exist and a file
    // that is not a database.
    for (const std::optional<std::string>& path :
         {std::optional<std::string>{}, std::optional<std::string>{""}, std::optional<std::string>{"missing.vdb"},
          std::optional<std::string>{"broken.vdb"}}) {
        // Each round needs the counter back at 0, or it would take the previous terrain's result
        // for its own.
        MapLoadState::Get().g_curTerrainShcedule = 0;
        QVTerrain& terrain = AddTerrain(Workspace(SERVER_OWNER), path);
        ASSERT_TRUE(TerrainBuilt()) << path.value_or("none");
        ASSERT_TRUE(terrain.TerrainVolume.Data);
        // The data object exists even when no database could be opened, so whether there is ground
        // is told by the handle and not by the pointer.
        EXPECT_TRUE(terrain.TerrainVolume.Data->IsVolumeHandleNull());
        EXPECT_EQ(terrain.GetGameObject()->GetComponentInChildren<physics::MeshCollider>(), nullptr);
    }
    // The log names the file as the author named it, and where it was looked for.
    EXPECT_THAT(log.Text(), testing::HasSubstr("地图地形文件：missing.vdb 不存在。请联系地图制作者。"));
    EXPECT_THAT(log.Text(), testing::HasSubstr("地图完整路径：" + MapFolder().string() + "/\n"));
    EXPECT_THAT(log.Text(), testing::HasSubstr("地形完整路径：" + (MapFolder() / "missing.vdb").string()));
}

/// Paths that a map names may not reach outside its folder, nor name a file anywhere.
TEST_F(TerrainTest, AMapsDatabasePathThatLeavesItsFolderIsRefused) {
    // A valid database, so that a null handle below comes from the refusal and not from a file
    // that is missing or broken.
    WriteGround(dataFolder / "outside.vdb");
    const std::string outside = (dataFolder / "outside.vdb").string();
    // The link itself lies inside the map folder and only its target is outside, so comparing the
    // text of the path would not be enough to refuse it.
    std::filesystem::create_symlink(outside, MapFolder() / "link.vdb");
    struct Case {
        VoxelDatabasePaths base;
        std::string path;
    };
    // The cases are an absolute path under two bases, a relative climb, the link, and a climb of
    // eight levels from the streaming folder followed by the absolute path.
    for (const Case& refused :
         {Case{VoxelDatabasePaths::Root, outside}, Case{VoxelDatabasePaths::ScenePath, outside},
          Case{VoxelDatabasePaths::ScenePath, "../outside.vdb"}, Case{VoxelDatabasePaths::ScenePath, "link.vdb"},
          Case{VoxelDatabasePaths::Streaming, "../../../../../../../.." + outside}}) {
        MapLoadState::Get().g_curTerrainShcedule = 0;
        // Only the text logged after this point is searched, since an earlier round's refusal
        // would otherwise satisfy the later ones.
        const std::string before = log.Text();
        QVTerrain& terrain = AddTerrain(Workspace(SERVER_OWNER), refused.path, refused.base);
        ASSERT_TRUE(TerrainBuilt()) << refused.path;
        EXPECT_TRUE(terrain.TerrainVolume.Data->IsVolumeHandleNull()) << refused.path;
        EXPECT_THAT(log.Text().substr(before.size()), testing::HasSubstr("Refused the terrain's voxel database"))
            << refused.path;
    }
    // The program's own data may name any file.
    const auto own = TerrainVolumeData::CreateFromVoxelDatabase(outside, WritePermissions::ReadOnly);
    EXPECT_FALSE(own->IsVolumeHandleNull());
}

TEST_F(TerrainTest, OnlyTemporaryDatabasesThatTheProgramMadeAreDeleted) {
    auto own = TerrainVolumeData::CreateEmptyVolumeData({{0, 0, 0}, {31, 31, 31}});
    // The path is copied because it is needed after the data object has gone.
    const std::filesystem::path made = *own->FullPath();
    EXPECT_TRUE(std::filesystem::exists(made));

    // A map that names a file of the temporary cache opens it, but does not delete it.
    WriteGround(Paths::temporaryCache() / "kept.vdb");
    QVTerrain& terrain = AddTerrain(Workspace(SERVER_OWNER), "kept.vdb", VoxelDatabasePaths::Temporary);
    ASSERT_TRUE(TerrainBuilt());
    EXPECT_FALSE(terrain.TerrainVolume.Data->IsVolumeHandleNull());
    // A weak pointer does not keep the data alive, so its expiry shows that the terrain let go of
    // the last reference.
    const std::weak_ptr<TerrainVolumeData> data = terrain.TerrainVolume.Data;
    terrain.Destroy();
    test::StepFrames(2);
    EXPECT_TRUE(data.expired()) << "the terrain's data went with it";
    EXPECT_TRUE(std::filesystem::exists(Paths::temporaryCache() / "kept.vdb"));

    // `own` was the only owner, and releasing it deletes the file that was made for it.
    own.reset();
    EXPECT_FALSE(std::filesystem::exists(made));
}

TEST_F(TerrainTest, AReadOnlyTerrainClosesWithoutSavingOrComplaining) {
    WriteGround(MapFolder() / "ground.vdb");
    QVTerrain& terrain =
        AddTerrain(Workspace(SERVER_OWNER), "ground.vdb", VoxelDatabasePaths::ScenePath, WritePermissions::ReadOnly);
    ASSERT_TRUE(TerrainBuilt());
    // Held here so that the handle can still be examined after the volume is disabled.
    std::shared_ptr<TerrainVolumeData> data = terrain.TerrainVolume.Data;
    TerrainVolumeEditor::AddOrSubTerrain(*terrain.TerrainVolume.Volume, {32, 4, 32}, 6, 1, 0, 1, 2);
    // Disabling the volume is enough to close the database; the terrain entity itself is not
    // destroyed.
    terrain.TerrainVolume.Volume->SetEnabled(false);
    EXPECT_TRUE(data->IsVolumeHandleNull()) << "the database was closed";
    EXPECT_THAT(log.Text(), testing::Not(testing::HasSubstr("read-only")));
    const auto reread =
        TerrainVolumeData::CreateFromVoxelDatabase((MapFolder() / "ground.vdb").string(), WritePermissions::ReadOnly);
    // Read afresh from the file: the same voxel that holds 255 after a saved edit is still empty,
    // so the edit was dropped.
    EXPECT_EQ(reread->GetVoxel(32, 8, 32).weight2, 0);
}

TEST_F(TerrainTest, MaterialSlotsFollowTheTableAndKeepTheirPlaces) {
    QVTerrain& unset = AddTerrain(Workspace(SERVER_OWNER), std::nullopt);
    const auto& ids = unset.TerrainMaterialConfig.MaterialIds();
    ASSERT_TRUE(ids);
    ASSERT_EQ(ids->size(), 24u);
    // With no ids set, the 24 slots start with the table's rows 1 to 8, and the slots from index 8
    // on hold -1, which means empty.
    EXPECT_EQ((*ids)[0], 1);
    EXPECT_EQ((*ids)[7], 8);
    EXPECT_EQ((*ids)[8], -1);
    EXPECT_EQ(unset.TerrainMaterialConfig.Tag(), 0) << "filling in the defaults marks nothing";

    // Slots 0 and 2 get no material, -1 being the empty mark and 999 naming no row, yet 5 and 2
    // stay at indices 1 and 3 instead of moving up.
    unset.TerrainMaterialConfig.SetMaterialIds(std::vector<int32_t>{-1, 5, 999, 2});
    const auto& list = *unset.TerrainMaterialConfig.MaterialConfigList;
    ASSERT_EQ(list.size(), 4u);
    EXPECT_FALSE(list[0]);
    EXPECT_EQ(list[1]->Name, "Soil");
    EXPECT_FALSE(list[2]) << "a row that is gone leaves its slot empty";
    EXPECT_EQ(list[3]->Name, "Rock");
}

/// A map's scripts hand the terrain its ids through the property bridge. Ids past the slots name nothing, and a list of
/// very many of them costs no more than the slots: each material of the list is a whole row.
TEST_F(TerrainTest, AScriptsMaterialIdsAreKeptAndOnlyTheSlotsTakeMaterials) {
    QVTerrain& terrain = AddTerrain(Workspace(SERVER_OWNER), std::nullopt);
    // Far more ids than the 24 slots: all 100000 are kept as ids, but the list of materials must
    // stop at 24, with index 23 still filled from id 5.
    std::vector<int32_t> many(100000, 5);
    many[0] = -7;
    many[1] = std::numeric_limits<int32_t>::max();
    terrain.SetValueForLua(TerrainMaterialConfigComponentIndex, 0, IntListValue(many));
    EXPECT_EQ(terrain.TerrainMaterialConfig.MaterialIds(), many) << "the ids are stored as the script gave them";
    const auto& list = *terrain.TerrainMaterialConfig.MaterialConfigList;
    ASSERT_EQ(list.size(), 24u);
    EXPECT_FALSE(list[0]) << "a negative id names no row";
    EXPECT_FALSE(list[1]);
    EXPECT_EQ(list[23]->Name, "Soil");

    // A list shorter than the slots is not padded: two ids give two entries, and the 24 from
    // before are gone.
    terrain.SetValueForLua(TerrainMaterialConfigComponentIndex, 0, IntListValue(std::vector<int32_t>{-1, 5}));
    EXPECT_EQ(terrain.TerrainMaterialConfig.MaterialConfigList->size(), 2u);
}

TEST_F(TerrainTest, ScriptsWriteTheGroundsMaterialWithinItsBounds) {
    QVTerrain& terrain = AddTerrain(Workspace(SERVER_OWNER), std::nullopt);
    // Values are clamped to the range 0 to 1: 2 becomes 1, -1 becomes 0 and 0.5 stays as it is.
    for (const auto& [written, stored] : {std::pair{2.0f, 1.0f}, std::pair{-1.0f, 0.0f}, std::pair{0.5f, 0.5f}}) {
        terrain.SetValueForLua(TerrainPhysicalMaterialComponentIndex, 0, written);
        EXPECT_EQ(terrain.TerrainPhysicalMaterial.Friction(), stored);
        // The stored property and the physics material are separate values, and a write has to
        // reach both.
        EXPECT_EQ(terrain.TerrainPhysicalMaterial.Material.staticFriction, stored);
    }
}

// Built on the script fixture, because these tests run Lua, with the same map folder set up under
// its data folder.
class TerrainScripts : public test::ScriptTest {
protected:
    TerrainScripts() { test::UseTerrain(dataFolder / "map"); }
};

/// A map script writes the ids as a list or a table of numbers, each truncated toward zero and saturated; nil brings
/// back the table's first rows, and anything else is refused and changes nothing.
TEST_F(TerrainScripts, AScriptWritesTheMaterialIdsAsWholeNumbersOrNil) {
    QVTerrain& terrain = AddTerrain(Workspace(SERVER_OWNER), std::nullopt);
    // `show` prints the count and the first two ids after each write, so the three writes give the
    // three parts of the expected output.
    const std::string code = fmt::format(R"(
        local h, a = ScriptApiHelper, {}
        local function show() local o = h.GetPropertyFromLua(a, 143, 0) print(o.Count, o[0], o[1]) end
        h.SetPropertyFromLua(a, 143, 0, {{ -3.7, 1e12 }})
        show()
        h.SetPropertyFromLua(a, 143, 0, nil)
        show()
        h.SetPropertyFromLua(a, 143, 0, {{ 5, 'x' }})
        show()
    )",
                                         terrain.GetGuid());
    // -3.7 becomes -3 and not -4, and 1e12 stops at the largest 32-bit integer. The third part
    // equals the second because the list holding 'x' is refused whole, including its valid 5.
    EXPECT_EQ(RunOnServer(code), "2\t-3\t2147483647|24\t1\t2|24\t1\t2") << log.Text();
    EXPECT_THAT(log.Text(), testing::HasSubstr("MaterialIds takes a list of whole numbers"));
    EXPECT_EQ(terrain.TerrainMaterialConfig.MaterialConfigList->size(), 24u);
}

// The names come from the owner alone, and any owner but the server's is called "Client".
// GoogleTest needs unique names, so a further world would need the naming extended.
INSTANTIATE_TEST_SUITE_P(Worlds, TerrainInEachWorld,
                         testing::Values(World{ApplicationType::Server, SERVER_OWNER},
                                         World{ApplicationType::Client, CLIENT_OWNER}),
                         [](const auto& info) { return info.param.owner == SERVER_OWNER ? "Server" : "Client"; });

}  // namespace
}  // namespace qv
