#include "world/terrain/terrain_volume_editor.h"

#include "engine/base/console.h"
#include "engine/scene/node.h"
#include "world/terrain/volume.h"
#include "world/terrain/volume_data.h"
#include "world/terrain/voxelith_dll.h"

namespace qv {
namespace {

/// The volume's open handle, opening it if need be.
std::optional<uint32_t> HandleOf(TerrainVolume& volume) {
    return volume.data() ? volume.data()->volumeHandle() : std::nullopt;
}

float ScaleOf(const TerrainVolume& volume) {
    return volume.GetNode().LocalScale().x;
}

}  // namespace

void TerrainVolumeEditor::GrowOrErodeTerrainVolume(TerrainVolume& volume, Vector3 c, float innerRadius,
                                                   float outerRadius, float amount) {
    if (const auto handle = HandleOf(volume)) {
        VoxelithDLL::GrowOrErodeTerrainVolume(*handle, c.x, c.y, c.z, innerRadius, outerRadius, amount);
    }
}

void TerrainVolumeEditor::GrowOrErodeTerrainVolume(TerrainVolume& volume, Vector3 c, float innerRadius,
                                                   float outerRadius, float amount, int32_t shape, int64_t meshBrushId,
                                                   uint32_t materialIndex) {
    if (const auto handle = HandleOf(volume)) {
        VoxelithDLL::GrowOrErodeTerrainVolume(*handle, c.x, c.y, c.z, innerRadius, outerRadius, amount, shape,
                                              meshBrushId, materialIndex, ScaleOf(volume));
    }
}

void TerrainVolumeEditor::AddOrSubTerrain(TerrainVolume& volume, Vector3 c, float outerRadius, int32_t shape,
                                          int64_t meshBrushId, int32_t addOrSub, uint32_t materialIndex) {
    if (const auto handle = HandleOf(volume)) {
        VoxelithDLL::AddOrSubTerrainVolume(*handle, c.x, c.y, c.z, outerRadius, shape, meshBrushId, addOrSub,
                                           materialIndex, ScaleOf(volume));
    }
}

void TerrainVolumeEditor::FlatTerrain(TerrainVolume& volume, Vector3 c, float outerRadius, int32_t shape, float divideY,
                                      float lowerY, float upperY) {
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

void TerrainVolumeEditor::PaintTerrainVolume(TerrainVolume& volume, Vector3 c, float innerRadius, float outerRadius,
                                             float amount, int32_t shape, uint32_t materialIndex) {
    if (const auto handle = HandleOf(volume)) {
        VoxelithDLL::PaintTerrainVolume(*handle, c.x, c.y, c.z, innerRadius, outerRadius, amount, shape, materialIndex);
    }
}

void TerrainVolumeGenerator::GenerateFloor(TerrainVolumeData& data, int32_t lowerLayerHeight, uint32_t lowerMaterial,
                                           int32_t upperLayerHeight, uint32_t upperMaterial) {
    if (const auto handle = data.volumeHandle()) {
        VoxelithDLL::GenerateFloor(*handle, lowerLayerHeight, lowerMaterial, upperLayerHeight, upperMaterial);
    }
}

std::optional<Picking::PickSurfaceResult> Picking::PickSurface(TerrainVolume& volume, const Ray& ray, float distance) {
    constexpr float kLargeDistance = 10000;
    if (distance > kLargeDistance) {
        console::Warning("Provided picking distance of {}is very large and may cause performance problems", distance);
    }
    const auto handle = HandleOf(volume);
    if (!handle) return std::nullopt;
    const Node& node = volume.GetNode();
    const Matrix4x4 toVolume = node.WorldToLocal();
    const Vector3 start = toVolume.MultiplyPoint(ray.origin);
    const Vector3 end = toVolume.MultiplyPoint(ray.origin + ray.direction * distance);
    const Vector3 direction = end - start;
    std::array<float, 3> hit{};
    if (!VoxelithDLL::PickTerrainSurface(*handle, {start.x, start.y, start.z}, {direction.x, direction.y, direction.z},
                                         hit)) {
        return std::nullopt;
    }
    const Vector3 local{hit[0], hit[1], hit[2]};
    return PickSurfaceResult{local, node.LocalToWorld().MultiplyPoint(local)};
}

}  // namespace qv
