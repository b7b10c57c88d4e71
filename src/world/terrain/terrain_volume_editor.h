#pragma once

#include <cstdint>
#include <optional>

#include "engine/math/ray.h"
#include "engine/math/vector3.h"

namespace qv {

class Node;
class TerrainVolume;
class TerrainVolumeData;
class ColoredCubesVolumeData;
struct VoxelRegion;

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
/// Blurs every voxel of the region.
void BlurTerrainVolume(TerrainVolume& volume, const VoxelRegion& region);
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

/// A voxel position.
struct Vector3i {
    int32_t x = 0, y = 0, z = 0;
    bool operator==(const Vector3i&) const = default;
};

struct PickVoxelResult {
    Vector3i volumeSpacePos;
    Vector3 worldSpacePos;
};

/// The first point of the surface within `distance` along the ray.
std::optional<PickSurfaceResult> PickSurface(TerrainVolume& volume, const Ray& ray, float distance);
std::optional<PickSurfaceResult> PickSurface(TerrainVolume& volume, Vector3 origin, Vector3 direction, float distance);

/// The first opaque cube within `distance` along the ray, in a coloured-cube volume placed at `volumeObject`.
std::optional<PickVoxelResult> PickFirstSolidVoxel(ColoredCubesVolumeData& data, const Node& volumeObject,
                                                   const Ray& ray, float distance);
std::optional<PickVoxelResult> PickFirstSolidVoxel(ColoredCubesVolumeData& data, const Node& volumeObject,
                                                   Vector3 origin, Vector3 direction, float distance);
/// The empty cube just before the first opaque one; none when the ray starts inside one or meets none.
std::optional<PickVoxelResult> PickLastEmptyVoxel(ColoredCubesVolumeData& data, const Node& volumeObject,
                                                  const Ray& ray, float distance);
std::optional<PickVoxelResult> PickLastEmptyVoxel(ColoredCubesVolumeData& data, const Node& volumeObject,
                                                  Vector3 origin, Vector3 direction, float distance);

}  // namespace Picking
}  // namespace qv
