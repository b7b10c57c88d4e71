/*
 * Forwards brush edits, floor generation and ray picks to the voxel library under the handle of
 * the volume concerned. Each operation first asks for that handle, which may open the database,
 * and without one it changes nothing or returns no result. Picks carry the ray from the world into
 * the volume's space, ask the library, and carry the hit back to the world. The overloads that
 * take an origin and a direction only wrap them in a Ray, and both voxel picks share one helper
 * that is told which library function to call.
 */
#include "world/terrain/terrain_volume_editor.h"

#include <array>
#include <utility>

#include "engine/base/console.h"
#include "engine/scene/node.h"
#include "world/terrain/volume.h"
#include "world/terrain/volume_data.h"
#include "world/terrain/voxelith_dll.h"

namespace qv {
namespace {

/// The volume's open handle, opening it if need be.
std::optional<uint32_t> HandleOf(TerrainVolume& volume) {
    // A database that the library rejects throws out of the first request; the data remembers the
    // failure, so later requests give no handle.
    return volume.data() ? volume.data()->volumeHandle() : std::nullopt;
}

// Takes the x scale for all three axes, so it describes the volume fully only when its scale is
// uniform.
float ScaleOf(const TerrainVolume& volume) {
    return volume.GetNode().LocalScale().x;
}

void WarnOfLongRays(float distance) {
    // Only a warning: the ray is still cast at its full length, and a distance of exactly 10000
    // passes in silence.
    constexpr float kLargeDistance = 10000;
    if (distance > kLargeDistance) {
        console::Warning("Provided picking distance of {}is very large and may cause performance problems", distance);
    }
}

/// The ray from the origin over `distance` in the volume's space: its start and the way to its end.
std::pair<Vector3, Vector3> InVolumeSpace(const Node& node, const Ray& ray, float distance) {
    // Both ends are transformed as points, so the node's position, rotation and scale all enter
    // into the result. With a node at (10, 0, 0) of scale 2, a ray from the world's origin along x
    // over 20 starts at (-5, 0, 0) and ends at (5, 0, 0), which gives the way (10, 0, 0). The
    // distance counts world units when the ray's direction has length one.
    const Matrix4x4 toVolume = node.WorldToLocal();
    const Vector3 start = toVolume.MultiplyPoint(ray.origin);
    const Vector3 end = toVolume.MultiplyPoint(ray.origin + ray.direction * distance);
    return {start, end - start};
}

using VoxelPick = bool (*)(uint32_t, const std::array<float, 3>&, const std::array<float, 3>&, std::array<int32_t, 3>&);

// The caller's choice of `pick` is all that separates the solid pick from the empty one. A closed
// volume and a ray that meets nothing both come back as no result.
std::optional<Picking::PickVoxelResult> PickVoxel(VoxelPick pick, ColoredCubesVolumeData& data, const Node& node,
                                                  const Ray& ray, float distance) {
    WarnOfLongRays(distance);
    const auto handle = data.volumeHandle();
    if (!handle) return std::nullopt;
    const auto [start, direction] = InVolumeSpace(node, ray, distance);
    std::array<int32_t, 3> hit{};
    // The library gets no separate distance: the length of `direction` is the reach of the ray, so
    // it must not be normalised here.
    if (!pick(*handle, {start.x, start.y, start.z}, {direction.x, direction.y, direction.z}, hit)) return std::nullopt;
    // The voxel's whole-number position is used as a point, with no half-voxel offset. Voxel (3,
    // 0, 2) under an unscaled, unrotated node at (10, 0, 0) gives the world position (13, 0, 2).
    const Vector3 local{static_cast<float>(hit[0]), static_cast<float>(hit[1]), static_cast<float>(hit[2])};
    return Picking::PickVoxelResult{{hit[0], hit[1], hit[2]}, node.LocalToWorld().MultiplyPoint(local)};
}

}  // namespace

void TerrainVolumeEditor::GrowOrErodeTerrainVolume(TerrainVolume& volume, Vector3 c, float innerRadius,
                                                   float outerRadius, float amount) {
    // This form sends neither shape, mesh brush nor material, and needs no scale from the node.
    if (const auto handle = HandleOf(volume)) {
        VoxelithDLL::GrowOrErodeTerrainVolume(*handle, c.x, c.y, c.z, innerRadius, outerRadius, amount);
    }
}

void TerrainVolumeEditor::GrowOrErodeTerrainVolume(TerrainVolume& volume, Vector3 c, float innerRadius,
                                                   float outerRadius, float amount, int32_t shape, int64_t meshBrushId,
                                                   uint32_t materialIndex) {
    // Beyond the plain form, this one hands on the shape, the brush and the material, together
    // with the node's x scale.
    if (const auto handle = HandleOf(volume)) {
        VoxelithDLL::GrowOrErodeTerrainVolume(*handle, c.x, c.y, c.z, innerRadius, outerRadius, amount, shape,
                                              meshBrushId, materialIndex, ScaleOf(volume));
    }
}

void TerrainVolumeEditor::AddOrSubTerrain(TerrainVolume& volume, Vector3 c, float outerRadius, int32_t shape,
                                          int64_t meshBrushId, int32_t addOrSub, uint32_t materialIndex) {
    // `addOrSub` is passed on as it comes, so keeping it to 0 or 1 is the caller's part.
    if (const auto handle = HandleOf(volume)) {
        VoxelithDLL::AddOrSubTerrainVolume(*handle, c.x, c.y, c.z, outerRadius, shape, meshBrushId, addOrSub,
                                           materialIndex, ScaleOf(volume));
    }
}

void TerrainVolumeEditor::FlatTerrain(TerrainVolume& volume, Vector3 c, float outerRadius, int32_t shape, float divideY,
                                      float lowerY, float upperY) {
    // The three heights are passed on without a check of their order.
    if (const auto handle = HandleOf(volume)) {
        VoxelithDLL::FlatTerrainVolume(*handle, c.x, c.y, c.z, outerRadius, shape, divideY, lowerY, upperY);
    }
}

void TerrainVolumeEditor::BlurTerrainVolume(TerrainVolume& volume, Vector3 c, float halfSize, float amount,
                                            int32_t shape) {
    if (const auto handle = HandleOf(volume)) {
        VoxelithDLL::BlurTerrainVolume(*handle, c.x, c.y, c.z, halfSize, amount, shape);
    }
}

void TerrainVolumeEditor::BlurTerrainVolume(TerrainVolume& volume, const VoxelRegion& region) {
    // The library takes the two corners as six numbers, the lower one first: a region from (0, 0,
    // 0) to (15, 7, 15) goes as 0, 0, 0, 15, 7, 15.
    if (const auto handle = HandleOf(volume)) {
        VoxelithDLL::BlurTerrainVolumeRegion(
            *handle, {region.lowerCorner[0], region.lowerCorner[1], region.lowerCorner[2], region.upperCorner[0],
                      region.upperCorner[1], region.upperCorner[2]});
    }
}

void TerrainVolumeEditor::PaintTerrainVolume(TerrainVolume& volume, Vector3 c, float innerRadius, float outerRadius,
                                             float amount, int32_t shape, uint32_t materialIndex) {
    // Unlike the shaped grow and add edits, painting sends neither a mesh brush nor the node's
    // scale.
    if (const auto handle = HandleOf(volume)) {
        VoxelithDLL::PaintTerrainVolume(*handle, c.x, c.y, c.z, innerRadius, outerRadius, amount, shape, materialIndex);
    }
}

void TerrainVolumeGenerator::GenerateFloor(TerrainVolumeData& data, int32_t lowerLayerHeight, uint32_t lowerMaterial,
                                           int32_t upperLayerHeight, uint32_t upperMaterial) {
    // Works on the data alone, so no volume behaviour or scene node is needed; asking for the
    // handle opens the database if it is closed.
    if (const auto handle = data.volumeHandle()) {
        VoxelithDLL::GenerateFloor(*handle, lowerLayerHeight, lowerMaterial, upperLayerHeight, upperMaterial);
    }
}

std::optional<Picking::PickSurfaceResult> Picking::PickSurface(TerrainVolume& volume, const Ray& ray, float distance) {
    WarnOfLongRays(distance);
    const auto handle = HandleOf(volume);
    // The caller cannot tell a volume that is not open from a ray that misses, as both give no
    // result.
    if (!handle) return std::nullopt;
    const Node& node = volume.GetNode();
    const auto [start, direction] = InVolumeSpace(node, ray, distance);
    std::array<float, 3> hit{};
    if (!VoxelithDLL::PickTerrainSurface(*handle, {start.x, start.y, start.z}, {direction.x, direction.y, direction.z},
                                         hit)) {
        return std::nullopt;
    }
    // The hit comes in floats, so unlike a voxel pick it can lie between voxel positions. Both
    // forms are returned: the local one suits further edits of the volume, the world one suits the
    // scene.
    const Vector3 local{hit[0], hit[1], hit[2]};
    return PickSurfaceResult{local, node.LocalToWorld().MultiplyPoint(local)};
}

std::optional<Picking::PickSurfaceResult> Picking::PickSurface(TerrainVolume& volume, Vector3 origin, Vector3 direction,
                                                               float distance) {
    return PickSurface(volume, Ray{origin, direction}, distance);
}

std::optional<Picking::PickVoxelResult> Picking::PickFirstSolidVoxel(ColoredCubesVolumeData& data,
                                                                     const Node& volumeObject, const Ray& ray,
                                                                     float distance) {
    // The helper reads the placement from `volumeObject`, because the data itself knows of no
    // node.
    return PickVoxel(&VoxelithDLL::PickFirstSolidVoxel, data, volumeObject, ray, distance);
}

std::optional<Picking::PickVoxelResult> Picking::PickFirstSolidVoxel(ColoredCubesVolumeData& data,
                                                                     const Node& volumeObject, Vector3 origin,
                                                                     Vector3 direction, float distance) {
    return PickFirstSolidVoxel(data, volumeObject, Ray{origin, direction}, distance);
}

std::optional<Picking::PickVoxelResult> Picking::PickLastEmptyVoxel(ColoredCubesVolumeData& data,
                                                                    const Node& volumeObject, const Ray& ray,
                                                                    float distance) {
    // Follows the same path as the solid pick, and so has the same distance warning and the same
    // conversion of the hit.
    return PickVoxel(&VoxelithDLL::PickLastEmptyVoxel, data, volumeObject, ray, distance);
}

std::optional<Picking::PickVoxelResult> Picking::PickLastEmptyVoxel(ColoredCubesVolumeData& data,
                                                                    const Node& volumeObject, Vector3 origin,
                                                                    Vector3 direction, float distance) {
    return PickLastEmptyVoxel(data, volumeObject, Ray{origin, direction}, distance);
}

}  // namespace qv
