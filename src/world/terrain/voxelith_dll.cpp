#include "world/terrain/voxelith_dll.h"

#include <fmt/format.h>

#include "core/runtime/log_service.h"
#include "engine/io/folders.h"

namespace qv::VoxelithDLL {
namespace {

int32_t ByteCount(std::string_view text) {
    return static_cast<int32_t>(text.size());
}

/// Opens the library's log once per process, before its first use.
void EnsureStarted() {
    [[maybe_unused]] static const bool started = [] {
        uint32_t major = 0, minor = 0, patch = 0, build = 0;
        vxGetVersionNumber(&major, &minor, &patch, &build);
        const std::string& path = GetLogFilePath();
        LogService::Log("Voxelith log file: " + path);
        Validate(vxOpenLogFile(path.data(), ByteCount(path)));
        return true;
    }();
}

void Call(int32_t status) {
    Validate(status);
}

}  // namespace

const std::string& GetLogFilePath() {
    static const std::string path = (DataFolder() / "Voxelith.log").string();
    return path;
}

void Validate(int32_t code) {
    if (code == VX_SUCCESS) return;
    const char* name = vxGetErrorCodeAsString(code);
    const char* message = vxGetLastErrorMessage();
    throw VoxelithException(fmt::format(
        "An exception has occured inside the Voxelith native code library.\nError code '{}' with message \"{}\".\n"
        "Please see the log file '{}' for more details.\n",
        name ? name : "", message ? message : "", GetLogFilePath()));
}

void SetMaxMemoryUsage(uint32_t bytes) {
    EnsureStarted();
    Call(vxSetMaxMemoryUsage(bytes));
}

uint32_t NewEmptyTerrainVolume(int32_t lowerX, int32_t lowerY, int32_t lowerZ, int32_t upperX, int32_t upperY,
                               int32_t upperZ, std::string_view path, uint32_t baseNodeSize) {
    EnsureStarted();
    uint32_t volume = 0;
    Call(vxNewEmptyTerrainVolume(lowerX, lowerY, lowerZ, upperX, upperY, upperZ, path.data(), ByteCount(path),
                                 baseNodeSize, &volume));
    return volume;
}

uint32_t NewTerrainVolumeFromVDB(std::string_view path, uint32_t writePermissions, uint32_t baseNodeSize) {
    EnsureStarted();
    uint32_t volume = 0;
    Call(vxNewTerrainVolumeFromVDB(path.data(), ByteCount(path), writePermissions, baseNodeSize, &volume));
    return volume;
}

void DeleteVolume(uint32_t volume) {
    Call(vxDeleteVolume(volume));
}

void AcceptOverrideChunks(uint32_t volume) {
    Call(vxAcceptOverrideChunks(volume));
}

void DiscardOverrideChunks(uint32_t volume) {
    Call(vxDiscardOverrideChunks(volume));
}

std::array<int32_t, 6> GetEnclosingRegion(uint32_t volume) {
    std::array<int32_t, 6> b{};
    Call(vxGetEnclosingRegion(volume, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]));
    return b;
}

void MarkAsModified(uint32_t volume, const std::array<int32_t, 6>& b) {
    Call(vxMarkAsModified(volume, b[0], b[1], b[2], b[3], b[4], b[5]));
}

MaterialSet GetVoxel(uint32_t volume, int32_t x, int32_t y, int32_t z) {
    MaterialSet voxel{};
    Call(vxGetVoxel(volume, x, y, z, &voxel));
    return voxel;
}

void SetVoxel(uint32_t volume, int32_t x, int32_t y, int32_t z, const MaterialSet& voxel) {
    Call(vxSetVoxel(volume, x, y, z, &voxel, 1));
}

bool UpdateVolume(uint32_t volume, float eyeX, float eyeY, float eyeZ, float lodThreshold) {
    uint32_t upToDate = 0;
    Call(vxUpdateVolume(volume, eyeX, eyeY, eyeZ, lodThreshold, &upToDate));
    return upToDate != 0;
}

void SetLodRange(uint32_t volume, int32_t minimumLod, int32_t maximumLod) {
    Call(vxSetLodRange(volume, minimumLod, maximumLod));
}

bool HasRootOctreeNode(uint32_t volume) {
    uint32_t has = 0;
    Call(vxHasRootOctreeNode(volume, &has));
    return has == 1;
}

uint32_t GetRootOctreeNode(uint32_t volume) {
    uint32_t node = 0;
    Call(vxGetRootOctreeNode(volume, &node));
    return node;
}

VxOctreeNode GetOctreeNode(uint32_t node) {
    VxOctreeNode record{};
    Call(vxGetOctreeNode(node, &record));
    return record;
}

uint32_t GetCurrentTime() {
    uint32_t clock = 0;
    Call(vxGetCurrentTime(&clock));
    return clock;
}

NodeMesh GetMesh(uint32_t node) {
    uint16_t vertexCount = 0;
    uint32_t indexCount = 0;
    const void* vertices = nullptr;
    const uint16_t* indices = nullptr;
    const int32_t* materials = nullptr;
    Call(vxGetMesh(node, &vertexCount, &vertices, &indexCount, &indices, &materials));
    NodeMesh mesh;
    const auto* first = static_cast<const TerrainVertex*>(vertices);
    if (first) mesh.vertices.assign(first, first + vertexCount);
    if (indices) mesh.indices.assign(indices, indices + indexCount);
    if (materials) std::copy(materials, materials + 4, mesh.materials.begin());
    return mesh;
}

void ClearMesh(uint32_t node) {
    Call(vxClearMesh(node));
}

void SetMaterialBits(uint32_t materialIndex, uint32_t bits) {
    EnsureStarted();
    Call(vxSetMaterialBits(materialIndex, bits));
}

void SetMeshGenerateType(uint32_t type) {
    EnsureStarted();
    Call(vxSetMeshGenerateType(type));
}

void CreateMeshBrush(int64_t brushId, std::string_view path) {
    EnsureStarted();
    Call(vxCreateMeshBrushFromFile(brushId, path.data(), ByteCount(path)));
}

void DestroyMeshBrush(int64_t brushId) {
    Call(vxDestroyMeshBrush(brushId));
}

void DestroyAllMeshBrushes() {
    EnsureStarted();
    Call(vxDestroyAllMeshBrushes());
}

void GrowOrErodeTerrainVolume(uint32_t volume, float centerX, float centerY, float centerZ, float innerRadius,
                              float outerRadius, float amount) {
    Call(vxGrowOrErodeTerrainVolume(volume, centerX, centerY, centerZ, innerRadius, outerRadius, amount));
}

void GrowOrErodeTerrainVolume(uint32_t volume, float centerX, float centerY, float centerZ, float innerRadius,
                              float outerRadius, float opacity, int32_t shape, int64_t meshBrushId,
                              uint32_t materialIndex, float scale) {
    Call(vxGrowOrErodeTerrainVolumeByMeshBrush(volume, centerX, centerY, centerZ, innerRadius, outerRadius, opacity,
                                               shape, meshBrushId, materialIndex, scale));
}

void AddOrSubTerrainVolume(uint32_t volume, float centerX, float centerY, float centerZ, float halfSize, int32_t shape,
                           int64_t meshBrushId, int32_t addOrSub, uint32_t materialIndex, float scale) {
    Call(vxAddOrSubTerrainVolume(volume, centerX, centerY, centerZ, halfSize, shape, meshBrushId, addOrSub,
                                 materialIndex, scale));
}

void FlatTerrainVolume(uint32_t volume, float centerX, float centerY, float centerZ, float halfSize, int32_t shape,
                       float divideY, float lowerY, float upperY) {
    Call(vxFlatTerrainVolume(volume, centerX, centerY, centerZ, halfSize, shape, divideY, lowerY, upperY));
}

void BlurTerrainVolume(uint32_t volume, float centerX, float centerY, float centerZ, float halfSize, float amount,
                       int32_t shape) {
    Call(vxBlurTerrainVolume(volume, centerX, centerY, centerZ, halfSize, amount, shape));
}

void BlurTerrainVolumeRegion(uint32_t volume, const std::array<int32_t, 6>& b) {
    Call(vxBlurTerrainVolumeRegion(volume, b[0], b[1], b[2], b[3], b[4], b[5]));
}

void PaintTerrainVolume(uint32_t volume, float centerX, float centerY, float centerZ, float innerRadius,
                        float outerRadius, float amount, int32_t shape, uint32_t materialIndex) {
    Call(vxPaintTerrainVolume(volume, centerX, centerY, centerZ, innerRadius, outerRadius, amount, shape,
                              materialIndex));
}

void GenerateFloor(uint32_t volume, int32_t lowerLayerHeight, uint32_t lowerMaterial, int32_t upperLayerHeight,
                   uint32_t upperMaterial) {
    Call(vxGenerateFloor(volume, lowerLayerHeight, lowerMaterial, upperLayerHeight, upperMaterial));
}

void ExchangeMaterials(uint32_t volume, uint32_t materialA, uint32_t materialB) {
    Call(vxExchangeMaterials(volume, materialA, materialB));
}

bool PickTerrainSurface(uint32_t volume, const std::array<float, 3>& start, const std::array<float, 3>& direction,
                        std::array<float, 3>& hit) {
    uint32_t found = 0;
    Call(vxPickTerrainSurface(volume, start[0], start[1], start[2], direction[0], direction[1], direction[2], &hit[0],
                              &hit[1], &hit[2], &found));
    return found == 1;
}

void SaveTerrainMesh(uint32_t volume, std::string_view path) {
    Call(vxSaveTerrainMesh(volume, path.data(), ByteCount(path)));
}

}  // namespace qv::VoxelithDLL
