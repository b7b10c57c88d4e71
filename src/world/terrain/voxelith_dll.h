#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/voxel/voxel_api.h"

namespace qv {

/// A failure inside the voxel library, with its code, its message and where its log is.
class VoxelithException : public std::runtime_error {
public:
    VoxelithException() : std::runtime_error("VoxelithException") {}
    using std::runtime_error::runtime_error;
};

/// A mesh of one octree node, copied out of the library.
struct NodeMesh {
    std::vector<TerrainVertex> vertices;
    std::vector<uint16_t> indices;
    std::array<int32_t, 4> materials{};  ///< The node's four material slots, 0 to 23.
};

/// The voxel library's entry points as functions that throw `VoxelithException` in place of returning a status.
namespace VoxelithDLL {

/// Where the library writes its log: "Voxelith.log" in the data folder. Opened on the first call of any wrapper.
const std::string& GetLogFilePath();
/// Throws for any status but 0.
void Validate(int32_t code);

void SetMaxMemoryUsage(uint32_t bytes);
uint32_t NewEmptyTerrainVolume(int32_t lowerX, int32_t lowerY, int32_t lowerZ, int32_t upperX, int32_t upperY,
                               int32_t upperZ, std::string_view path, uint32_t baseNodeSize);
/// `writePermissions` 0 is read-only, 1 read-write.
uint32_t NewTerrainVolumeFromVDB(std::string_view path, uint32_t writePermissions, uint32_t baseNodeSize);
void DeleteVolume(uint32_t volume);
void AcceptOverrideChunks(uint32_t volume);
void DiscardOverrideChunks(uint32_t volume);
/// Lower x, y, z, then upper x, y, z, all inclusive.
std::array<int32_t, 6> GetEnclosingRegion(uint32_t volume);
void MarkAsModified(uint32_t volume, const std::array<int32_t, 6>& bounds);
MaterialSet GetVoxel(uint32_t volume, int32_t x, int32_t y, int32_t z);
void SetVoxel(uint32_t volume, int32_t x, int32_t y, int32_t z, const MaterialSet& voxel);

/// True when nothing is left to mesh.
bool UpdateVolume(uint32_t volume, float eyeX, float eyeY, float eyeZ, float lodThreshold);
void SetLodRange(uint32_t volume, int32_t minimumLod, int32_t maximumLod);
bool HasRootOctreeNode(uint32_t volume);
uint32_t GetRootOctreeNode(uint32_t volume);
VxOctreeNode GetOctreeNode(uint32_t node);
uint32_t GetCurrentTime();
NodeMesh GetMesh(uint32_t node);
void ClearMesh(uint32_t node);

void SetMaterialBits(uint32_t materialIndex, uint32_t bits);
void SetMeshGenerateType(uint32_t type);
void CreateMeshBrush(int64_t brushId, std::string_view path);
void DestroyMeshBrush(int64_t brushId);
void DestroyAllMeshBrushes();

void GrowOrErodeTerrainVolume(uint32_t volume, float centerX, float centerY, float centerZ, float innerRadius,
                              float outerRadius, float amount);
void GrowOrErodeTerrainVolume(uint32_t volume, float centerX, float centerY, float centerZ, float innerRadius,
                              float outerRadius, float opacity, int32_t shape, int64_t meshBrushId,
                              uint32_t materialIndex, float scale);
void AddOrSubTerrainVolume(uint32_t volume, float centerX, float centerY, float centerZ, float halfSize, int32_t shape,
                           int64_t meshBrushId, int32_t addOrSub, uint32_t materialIndex, float scale);
void FlatTerrainVolume(uint32_t volume, float centerX, float centerY, float centerZ, float halfSize, int32_t shape,
                       float divideY, float lowerY, float upperY);
void BlurTerrainVolume(uint32_t volume, float centerX, float centerY, float centerZ, float halfSize, float amount,
                       int32_t shape);
void BlurTerrainVolumeRegion(uint32_t volume, const std::array<int32_t, 6>& bounds);
void PaintTerrainVolume(uint32_t volume, float centerX, float centerY, float centerZ, float innerRadius,
                        float outerRadius, float amount, int32_t shape, uint32_t materialIndex);
void GenerateFloor(uint32_t volume, int32_t lowerLayerHeight, uint32_t lowerMaterial, int32_t upperLayerHeight,
                   uint32_t upperMaterial);
void ExchangeMaterials(uint32_t volume, uint32_t materialA, uint32_t materialB);
/// The hit in volume space, and whether there was one.
bool PickTerrainSurface(uint32_t volume, const std::array<float, 3>& start, const std::array<float, 3>& direction,
                        std::array<float, 3>& hit);
void SaveTerrainMesh(uint32_t volume, std::string_view path);

}  // namespace VoxelithDLL
}  // namespace qv
