#pragma once

#include <string>

#include "engine/voxel/voxel_api.h"
#include "fixtures/parts/parts_test.h"
#include "support/console_capture.h"
#include "world/settings/map_load_state.h"
#include "world/terrain/terrain.h"
#include "world/terrain/terrain_module.h"
#include "world/terrain/terrain_utility.h"
#include "world/terrain/volume.h"
#include "world/terrain/volume_data.h"

namespace qv::test {

/// Registers the terrain's classes and makes `mapFolder` the folder of the map that is playing.
inline void UseTerrain(const std::filesystem::path& mapFolder) {
    TerrainModule().classes();
    TerrainModule().connect();
    std::filesystem::create_directories(mapFolder);
    MapLoadState::Get().MapPath = mapFolder;
}

/// A database 64 x 32 x 64 voxels from the origin, or as deep as asked, with a floor of material 1 four voxels thick.
inline void WriteGround(const std::filesystem::path& path, int32_t upperZ = 63) {
    const std::string name = path.string();
    uint32_t volume = 0;
    ASSERT_EQ(
        vxNewEmptyTerrainVolume(0, 0, 0, 63, 31, upperZ, name.data(), static_cast<int32_t>(name.size()), 32, &volume),
        VX_SUCCESS)
        << vxGetLastErrorMessage();
    ASSERT_EQ(vxGenerateFloor(volume, 4, 1, 0, 1), VX_SUCCESS) << vxGetLastErrorMessage();
    ASSERT_EQ(vxAcceptOverrideChunks(volume), VX_SUCCESS);
    ASSERT_EQ(vxDeleteVolume(volume), VX_SUCCESS);
}

/// An awake terrain in that workspace whose volume the map names so.
inline QVTerrain& AddTerrain(const QVEntity& workspace, std::optional<std::string> relativePath,
                             VoxelDatabasePaths base = VoxelDatabasePaths::ScenePath,
                             WritePermissions permissions = WritePermissions::ReadWrite) {
    QVTerrain& terrain = MakeEntity<QVTerrain>(workspace.owner);
    terrain.TerrainVolume.RelativePath.Set(relativePath);
    terrain.TerrainVolume.Path.Set(base);
    terrain.TerrainVolume.WritePermissions.Set(permissions);
    terrain.EnterWorld();
    terrain.SetParent(&workspace);
    return terrain;
}

/// Runs frames until the map loader counts the terrain as built.
inline bool TerrainBuilt() {
    return StepUntil([] { return MapLoadState::Get().g_curTerrainShcedule >= 1; });
}

/// Terrains of a map whose folder is dataFolder/map, with the real parts and workspace.
class TerrainTest : public PartsTest {
protected:
    TerrainTest() { UseTerrain(MapFolder()); }

    std::filesystem::path MapFolder() const { return dataFolder / "map"; }

    ConsoleCapture log;
};

}  // namespace qv::test
