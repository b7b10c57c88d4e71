/*
 * Checks voxel volumes against real database files: data is created, written, committed and opened
 * again, and voxels outside a volume's region must be dropped. Terrain and coloured cubes go
 * through separate data classes, and voxel picking and the bridge to the native library are tried
 * as well. The fixture supplies `dataFolder` for the files and `log`, whose text piles up during a
 * test. A check that something was not logged must therefore stand before the call that logs it.
 */
#include <gmock/gmock.h>

#include <fstream>

#include "core/helpers/digest.h"
#include "engine/scene/handle.h"
#include "engine/voxel/voxel_api.h"
#include "terrain_test.h"
#include "world/terrain/terrain_volume_editor.h"
#include "world/terrain/voxel_utilities.h"
#include "world/terrain/voxelith_dll.h"

namespace qv {
namespace {

using test::TerrainTest;

TEST_F(TerrainTest, VolumeDataFindsItsFileAndKeepsItsRegion) {
    TerrainVolumeData inMap;
    inMap.basePath = VoxelDatabasePaths::ScenePath;
    inMap.scenePath = "X";
    inMap.relativePathToVoxelDatabase = "t.vdb";
    EXPECT_EQ(inMap.fullPathToVoxelDatabase(), "X/t.vdb");
    inMap.relativePathToVoxelDatabase.clear();
    // An empty relative path names no database, so it throws instead of yielding the bare scene
    // folder.
    EXPECT_THROW(inMap.fullPathToVoxelDatabase(), std::invalid_argument);
    EXPECT_EQ(GenerateRandomVoxelDatabaseName().size(), 12u);

    const std::string file = (dataFolder / "own.vdb").string();
    // Both corners belong to the region: 0 to 31 makes 32 voxels a side, so 31 is the last index
    // that can be written.
    auto own = TerrainVolumeData::CreateEmptyVolumeData({{0, 0, 0}, {31, 31, 31}}, file);
    EXPECT_EQ(own->basePath, VoxelDatabasePaths::Root);
    EXPECT_EQ(own->fullPathToVoxelDatabase(), file);
    MaterialSet solid{};
    solid.weight3 = 255;
    own->SetVoxel(31, 31, 31, solid);
    own->SetVoxel(32, 31, 31, solid);  // Past the region: ignored.
    EXPECT_EQ(own->GetVoxel(31, 31, 31).weight3, 255);
    EXPECT_EQ(own->enclosingRegion(), (VoxelRegion{{0, 0, 0}, {31, 31, 31}}));

    // A second writer of one database is warned about.
    own->CommitChanges();
    // `own` is still alive here, which makes this a second writer. The clash is only logged, and
    // the data opens all the same.
    auto second = TerrainVolumeData::CreateFromVoxelDatabase(file, WritePermissions::ReadWrite);
    EXPECT_THAT(log.Text(), testing::HasSubstr("both use the voxel database"));
    second->setWritePermissions(WritePermissions::ReadOnly);
    EXPECT_THAT(log.Text(), testing::HasSubstr("Cannot change write permissions on open volume data"));
    // The refused change throws nothing, so the getter has to show that the old permission stayed.
    EXPECT_EQ(second->writePermissions(), WritePermissions::ReadWrite);
    EXPECT_EQ(second->GetVoxel(31, 31, 31).weight3, 255);
}

TEST_F(TerrainTest, ColouredCubesAreKeptAsTheirPackedColoursAndPickedInTheWorld) {
    const QuantizedColor green(0, 255, 0, 255);
    // Green keeps six bits and alpha four: 255 becomes 63 and 15. Green comes back as 63 * 4 =
    // 252, while alpha's 15 comes back as the full 255.
    EXPECT_EQ(green.color, 63u << 21 | 15u << 12);
    EXPECT_EQ(green.green(), 252);
    EXPECT_EQ(green.alpha(), 255);

    const std::string file = (dataFolder / "cubes.vdb").string();
    auto cubes = ColoredCubesVolumeData::CreateEmptyVolumeData({{0, 0, 0}, {15, 3, 3}}, file);
    ASSERT_FALSE(cubes->IsVolumeHandleNull());
    cubes->SetVoxel(15, 3, 3, green);
    cubes->SetVoxel(16, 0, 0, green);  // Past the region: ignored.
    cubes->SetVoxel(6, 0, 0, green);
    EXPECT_EQ(cubes->GetVoxel(15, 3, 3), green);
    // Asks the native volume by its handle, to show that SetVoxel reached the library before any
    // commit.
    EXPECT_EQ(VoxelithDLL::GetQuantizedColorVoxel(*cubes->volumeHandle(), 6, 0, 0), green);
    cubes->CommitChanges();
    EXPECT_THROW(TerrainVolumeData::CreateFromVoxelDatabase(file, WritePermissions::ReadOnly), VoxelithException)
        << "a database of coloured cubes is no terrain";

    // The volume lies two units up the world's x axis, so the ray starts at its x = -2.
    Node& placed = Node::Create("cubes");
    placed.SetLocalPosition({2, 0, 0});
    // The ray runs along y = z = 0, so it meets the voxel at x = 6 and misses the one at (15, 3,
    // 3). In the world that voxel lies at 6 + 2 = 8.
    const auto solid = Picking::PickFirstSolidVoxel(*cubes, placed, {0, 0, 0}, {1, 0, 0}, 20);
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->volumeSpacePos, (Picking::Vector3i{6, 0, 0}));
    EXPECT_EQ(solid->worldSpacePos, Vector3(8, 0, 0));
    const auto empty = Picking::PickLastEmptyVoxel(*cubes, placed, Ray({0, 0, 0}, {1, 0, 0}), 20);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->volumeSpacePos, (Picking::Vector3i{5, 0, 0}));
    // Five units end at world x = 5, which is x = 3 in the volume and short of the voxel at 6.
    EXPECT_FALSE(Picking::PickFirstSolidVoxel(*cubes, placed, {0, 0, 0}, {1, 0, 0}, 5));
    EXPECT_THAT(log.Text(), testing::Not(testing::HasSubstr("is very large")));
    Picking::PickFirstSolidVoxel(*cubes, placed, {0, 0, 0}, {1, 0, 0}, 10001);
    EXPECT_THAT(log.Text(), testing::HasSubstr("Provided picking distance of 10001is very large"));

    // Lets go of the first data object, so that the colour below has to come from the file.
    cubes.reset();
    auto reopened = ColoredCubesVolumeData::CreateFromVoxelDatabase(file, WritePermissions::ReadOnly);
    EXPECT_EQ(reopened->GetVoxel(6, 0, 0), green);
}

TEST_F(TerrainTest, TheLibrarysTextsAndFailuresComeThroughTheBridge) {
    EXPECT_EQ(VoxelithDLL::GetErrorCodeAsString(VX_READ_ONLY), vxGetErrorCodeAsString(VX_READ_ONLY));
    EXPECT_EQ(VoxelithDLL::GetVersionNumber()[0], 1u);
    try {
        VoxelithDLL::DeleteVolume(123456);
        // Reached only if nothing was thrown; FAIL() also leaves the test at once.
        FAIL() << "an unknown handle is refused";
    } catch (const VoxelithException& failure) {
        const std::string text = failure.what();
        EXPECT_THAT(text, testing::StartsWith("An exception has occured inside the Voxelith native code library.\n"
                                              "Error code '"));
        EXPECT_THAT(text, testing::HasSubstr(*VoxelithDLL::GetLastErrorMessage()));
        EXPECT_THAT(text, testing::EndsWith("Please see the log file '" + VoxelithDLL::GetLogFilePath() +
                                            "' for more details.\n"));
    }
    // Bytes are counted, not characters: this one letter takes two in UTF-8.
    EXPECT_EQ(VoxelithDLL::GetStringByteCount("é"), 2);
}

TEST_F(TerrainTest, VoxelHelpersDestroyByModeAssertOnRequestAndSumFiles) {
    {
        // The block closes the stream, so all three bytes are on disk before the checksum reads
        // them.
        std::ofstream file(dataFolder / "abc");
        file << "abc";
    }
    const auto sum = Installation::GetChecksum(dataFolder / "abc");
    ASSERT_TRUE(sum);
    EXPECT_EQ(ToHex(*sum), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_FALSE(Installation::GetChecksum(dataFolder / "missing"));

    // Assertions are still off here, so even a failed one must leave no trace in the log.
    DebugUtils::Assert(false, "quiet");
    DebugUtils::assertionsEnabled = true;
    DebugUtils::Assert(true, "holds");
    DebugUtils::Assert(false, "loud");
    // The flag is static and outlives this test, so it is put back for the tests that follow.
    DebugUtils::assertionsEnabled = false;
    EXPECT_THAT(log.Text(), testing::Not(testing::HasSubstr("quiet")));
    EXPECT_THAT(log.Text(), testing::Not(testing::HasSubstr("holds")));
    EXPECT_THAT(log.Text(), testing::HasSubstr("Voxelith Assert() failed: loud"));

    // While the game plays a node goes at the end of the frame; the editor takes it away at once.
    Node& played = Node::Create("played");
    Handle<Node> playedHandle(played);
    Utility::DestroyOrDestroyImmediate(played);
    // No frame has ended since the call, so the handle still finds the node.
    EXPECT_TRUE(playedHandle);
    Node& tree = Node::Create("tree");
    Node& leaf = Node::Create("leaf");
    leaf.SetParent(&tree);
    Handle<Node> leafHandle(leaf);
    // The leaf goes with its parent, so neither reference may be used after this; only the handle
    // can still be asked.
    Utility::DestroyImmediateWithChildren(tree);
    EXPECT_FALSE(leafHandle);
    EXPECT_THAT(log.Text(), testing::HasSubstr("This function will be removed!"));
}

}  // namespace
}  // namespace qv
