#pragma once

#include <cstdint>
#include <optional>

#include "engine/math/ray.h"
#include "engine/math/vector3.h"

namespace qv {

class TerrainVolume;
class TerrainVolumeData;

/// Brush edits of a terrain volume. Positions and sizes are in the volume's space, in voxels; a shape is 1 for a
/// sphere and 2 for a cube, and a brush id of 0 is the plain shape. Without an open volume nothing happens.
namespace TerrainVolumeEditor {

void GrowOrErodeTerrainVolume(TerrainVolume& volume, Vector3 center, float innerRadius, float outerRadius,
                              float amount);
void GrowOrErodeTerrainVolume(TerrainVolume& volume, Vector3 center, float innerRadius, float outerRadius, float amount,
                              int32_t shape, int64_t meshBrushId, uint32_t materialIndex);
/// `addOrSub` 1 fills the shape with the material, 0 empties it.
void AddOrSubTerrain(TerrainVolume& volume, Vector3 center, float outerRadius, int32_t shape, int64_t meshBrushId,
                     int32_t addOrSub, uint32_t materialIndex);
void FlatTerrain(TerrainVolume& volume, Vector3 center, float outerRadius, int32_t shape, float divideY, float lowerY,
                 float upperY);
void BlurTerrainVolume(TerrainVolume& volume, Vector3 center, float halfSize, float amount, int32_t shape);
void PaintTerrainVolume(TerrainVolume& volume, Vector3 center, float innerRadius, float outerRadius, float amount,
                        int32_t shape, uint32_t materialIndex);

}  // namespace TerrainVolumeEditor

namespace TerrainVolumeGenerator {
/// Fills the region from its floor with two layers.
void GenerateFloor(TerrainVolumeData& data, int32_t lowerLayerHeight, uint32_t lowerMaterial, int32_t upperLayerHeight,
                   uint32_t upperMaterial);
}  // namespace TerrainVolumeGenerator

/// Rays into a terrain volume, given and answered in the world.
namespace Picking {

struct PickSurfaceResult {
    Vector3 volumeSpacePos;
    Vector3 worldSpacePos;
};

/// The first point of the surface within `distance` along the ray.
std::optional<PickSurfaceResult> PickSurface(TerrainVolume& volume, const Ray& ray, float distance);

}  // namespace Picking
}  // namespace qv
