#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/runtime/app_service.h"
#include "engine/tasks/task.h"

namespace qv {

class QVTerrain;
class TerrainVolume;
class TerrainVolumeData;

/// How the rest of the program reaches a world's terrain: the active terrain of each world, and the set-up that binds
/// a terrain to its voxel database. Main thread only.
namespace TerrainUtility {

/// World 2 has a slot of its own; every other owner shares the server's.
QVTerrain* GetActiveTerrain(int32_t owner);
void SetActiveTerrain(int32_t owner, QVTerrain* terrain);
void ClearTerrain(int32_t owner);
/// The active terrain's volume behaviour, or null.
TerrainVolume* GetTerrainVolume(int32_t owner);

/// The terrain data that the editor's terrain tools share between them; null until they set it, and again once the
/// worlds end.
std::shared_ptr<TerrainVolumeData>& volumeData();

/// The voxel library's memory ceiling for an application type, in bytes.
uint32_t MaxMemoryUsage(ApplicationType type);

/// Binds the terrain to the database that `data` names; `mapFullPath` gives the folder of `ScenePath`. A missing
/// database is logged, and the terrain then draws and collides with nothing.
void SetupTerrain(QVTerrain& terrain, std::shared_ptr<TerrainVolumeData> data, const std::string& mapFullPath,
                  bool clearOctree);

/// The map loader's terrain step: after this frame, sets the world's active terrain up from the map folder, and then
/// reports how much of it is built to the loading bar until it is all there.
Task LoadTerrain(int32_t owner, std::filesystem::path mapFolder);
/// Starts LoadTerrain, owned here, so that it outlives the terrain that asked for it.
void StartLoadTerrain(int32_t owner, std::filesystem::path mapFolder);

/// Empties both slots and stops the loading; for the end of the worlds.
void Reset();

}  // namespace TerrainUtility
}  // namespace qv
