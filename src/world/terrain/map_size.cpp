/*
 * Measures the voxel volume of a world's active terrain and passes the result to the mini-map
 * settings. SetMapSize relies on GetMapSize, which reports 0 while there is no volume data to
 * measure.
 */
#include "world/terrain/map_size.h"

#include <algorithm>

#include "core/object_model/hierarchy/root_obj_service.h"
#include "world/settings/game_setting.h"
#include "world/terrain/terrain.h"
#include "world/terrain/terrain_utility.h"
#include "world/terrain/volume.h"
#include "world/terrain/volume_data.h"

namespace qv::CoreFunction {

int32_t GetMapSize(int32_t owner) {
    const QVTerrain* terrain = TerrainUtility::GetActiveTerrain(owner);
    if (!terrain || !terrain->GetGameObject()) return 0;
    const TerrainVolume* volume = TerrainUtility::GetTerrainVolume(owner);
    if (!volume || !volume->data()) return 0;
    const VoxelRegion region = volume->data()->enclosingRegion();
    // Height does not count: corners (-128, 0, -64) and (128, 90, 64) give max(256, 128) = 256.
    return std::max(region.upperCorner[0] - region.lowerCorner[0], region.upperCorner[2] - region.lowerCorner[2]);
}

void SetMapSize(int32_t owner) {
    QVEntity* root = RootObjService::GetRootEntityByType(FrameWorkType::GameSetting, owner);
    auto* settings = root ? root->As<QVGameSetting>() : nullptr;
    if (!settings || !TerrainUtility::GetActiveTerrain(owner)) return;
    const int32_t size = GetMapSize(owner);
    QVMiniMapComponent& miniMap = settings->MiniMap;
    miniMap.MapSize.Set(size);
    // If the measured size was 0, Size stays 0 and a later call can still fill it.
    if (miniMap.Size() == 0) miniMap.Size.Set(size);
}

}  // namespace qv::CoreFunction
