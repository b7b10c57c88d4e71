#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/voxel/voxel_api.h"

namespace qv {

struct QuantizedColor;
class VolumeData;

/// A failure inside the voxel library, with its code, its message and where its log is.
class VoxelithException : public std::runtime_error {
public:
    VoxelithException() : std::runtime_error("VoxelithException") {}
    using std::runtime_error::runtime_error;
    /// With the failure that caused it, kept as `Inner`.
    VoxelithException(const std::string& message, std::exception_ptr inner)
        : std::runtime_error(message), inner_(std::move(inner)) {}

    const std::exception_ptr& Inner() const { return inner_; }

private:
    std::exception_ptr inner_;
};

/// A voxel library that is missing or damaged. Nothing throws it: the library is part of the program.
class VoxelithInstallationException : public VoxelithException {
public:
    using VoxelithException::VoxelithException;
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
/// The UTF-8 bytes of a string argument.
int32_t GetStringByteCount(std::string_view text);

/// Major, minor, patch and build.
std::array<uint32_t, 4> GetVersionNumber();
void OpenLogFile(std::string_view path);
/// The name of a status code; none where the library gives no text.
std::optional<std::string> GetErrorCodeAsString(int32_t code);
/// What the last failed call on this thread said; none where the library gives no text.
std::optional<std::string> GetLastErrorMessage();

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
/// The voxel record of either kind: `MaterialSet` for terrain, `QuantizedColor` for coloured cubes.
template <class Voxel>
Voxel GetVoxel(uint32_t volume, int32_t x, int32_t y, int32_t z);
MaterialSet GetMaterialSetVoxel(uint32_t volume, int32_t x, int32_t y, int32_t z);
QuantizedColor GetQuantizedColorVoxel(uint32_t volume, int32_t x, int32_t y, int32_t z);
/// Marks the nodes around the voxel as modified.
void SetVoxel(uint32_t volume, int32_t x, int32_t y, int32_t z, const MaterialSet& voxel);
void SetVoxel(uint32_t volume, int32_t x, int32_t y, int32_t z, const QuantizedColor& voxel);

uint32_t NewEmptyColoredCubesVolume(int32_t lowerX, int32_t lowerY, int32_t lowerZ, int32_t upperX, int32_t upperY,
                                    int32_t upperZ, std::string_view path, uint32_t baseNodeSize);
uint32_t NewColoredCubesVolumeFromVDB(std::string_view path, uint32_t writePermissions, uint32_t baseNodeSize);
/// A new database at `path` from a folder of slice images "0.png", "1.png", ...
uint32_t NewColoredCubesVolumeFromVolDat(std::string_view volDatFolder, std::string_view path, uint32_t baseNodeSize);
/// A new database at `path` of columns as high as the height map's red values, coloured by the colour map.
uint32_t NewColoredCubesVolumeFromHeightmap(std::string_view heightmapPath, std::string_view colormapPath,
                                            std::string_view path, uint32_t baseNodeSize);
/// Brings a database of an older format up to date.
void ConvertOldVDBToNew(std::string_view path);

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
/// Turns a closed mesh into a brush file, on a worker; `IsCreateAndSaveMeshBrushFinished` tells when it is written.
void CreateAndSaveMeshBrush(const std::vector<std::array<float, 3>>& vertices, const std::vector<int32_t>& indices,
                            std::string_view path);
bool IsCreateAndSaveMeshBrushFinished();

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
/// The same on the data's volume, opening it first; nothing without one.
void ExchangeMaterials(VolumeData& data, uint32_t materialA, uint32_t materialB);
/// The hit in volume space, and whether there was one.
bool PickTerrainSurface(uint32_t volume, const std::array<float, 3>& start, const std::array<float, 3>& direction,
                        std::array<float, 3>& hit);
/// The first solid voxel of a coloured-cube or terrain volume on the ray, and whether there was one.
bool PickFirstSolidVoxel(uint32_t volume, const std::array<float, 3>& start, const std::array<float, 3>& direction,
                         std::array<int32_t, 3>& hit);
/// The empty voxel just before the first solid one, and whether there was one.
bool PickLastEmptyVoxel(uint32_t volume, const std::array<float, 3>& start, const std::array<float, 3>& direction,
                        std::array<int32_t, 3>& hit);
void SaveTerrainMesh(uint32_t volume, std::string_view path);

}  // namespace VoxelithDLL
}  // namespace qv
