#pragma once

#include <cstdint>

namespace qv::CoreFunction {

/// How far the world's active terrain reaches: the larger of its voxel volume's x and z extents. 0 without an active
/// terrain, its node or an open volume.
int32_t GetMapSize(int32_t owner);

/// Fits the mini-map of the world's settings to its terrain: `MapSize` always, and `Size` while it is still 0. Does
/// nothing without settings or an active terrain.
void SetMapSize(int32_t owner);

}  // namespace qv::CoreFunction
