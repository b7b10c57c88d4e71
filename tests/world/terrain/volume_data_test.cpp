#include <gmock/gmock.h>

#include "terrain_test.h"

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
    EXPECT_THROW(inMap.fullPathToVoxelDatabase(), std::invalid_argument);
    EXPECT_EQ(GenerateRandomVoxelDatabaseName().size(), 12u);

    const std::string file = (dataFolder / "own.vdb").string();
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
    auto second = TerrainVolumeData::CreateFromVoxelDatabase(file, WritePermissions::ReadWrite);
    EXPECT_THAT(log.Text(), testing::HasSubstr("both use the voxel database"));
    second->setWritePermissions(WritePermissions::ReadOnly);
    EXPECT_THAT(log.Text(), testing::HasSubstr("Cannot change write permissions on open volume data"));
    EXPECT_EQ(second->writePermissions(), WritePermissions::ReadWrite);
    EXPECT_EQ(second->GetVoxel(31, 31, 31).weight3, 255);
}

}  // namespace
}  // namespace qv
