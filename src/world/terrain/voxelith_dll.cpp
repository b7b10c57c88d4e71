/*
 * Wraps the voxel library's C entry points in functions that return values and turn a failing
 * status into a VoxelithException. A typical wrapper presets its out parameters to zero or null,
 * passes the library's status to Validate through Call, and only then returns what was written, so
 * a failed call hands back no result. Functions that create or open a volume run EnsureStarted
 * first, which opens the log; those that take a volume or node handle do not. Handles are plain
 * numbers with no owner here, so a volume lives until somebody passes it to DeleteVolume. String
 * arguments travel as a pointer and a byte count.
 */
#include "world/terrain/voxelith_dll.h"

#include <fmt/format.h>

#include "core/runtime/log_service.h"
#include "engine/io/folders.h"
#include "world/terrain/volume_data.h"

// The library writes a coloured cube's voxel as one packed word.
static_assert(sizeof(qv::QuantizedColor) == sizeof(uint32_t));

namespace qv::VoxelithDLL {
namespace {

/// Opens the library's log once per process, before its first use.
void EnsureStarted() {
    // The initialiser of a function-local static runs once even when several threads arrive
    // together; the others wait for it. If it throws, the static stays unset and the next call
    // tries again. Nothing called from inside may call EnsureStarted, because re-entering the
    // initialiser is undefined behaviour, so GetVersionNumber, GetLogFilePath and Validate have to
    // do without it.
    [[maybe_unused]] static const bool started = [] {
        // The numbers are dropped. The call matters for its status: a failure throws here, before
        // the log is opened.
        GetVersionNumber();
        const std::string& path = GetLogFilePath();
        // Logged before the open, so the path is on record even when the open fails and throws.
        LogService::Log("Voxelith log file: " + path);
        Validate(vxOpenLogFile(path.data(), GetStringByteCount(path)));
        return true;
    }();
}

// The library call is written as the argument, so it has finished and filled its out parameters by
// the time the status is checked. On a failure the exception leaves the wrapper before its return
// statement.
void Call(int32_t status) {
    Validate(status);
}

}  // namespace

// Built on the first call and kept for the life of the process, so the data folder has to be
// settled before then; a later change of folder is not picked up. The returned reference stays
// valid, which lets callers use its data pointer directly.
const std::string& GetLogFilePath() {
    static const std::string path = (DataFolder() / "Voxelith.log").string();
    return path;
}

// Builds the message from the code's name, the library's last error text and the log path. The
// text belongs to the last failed call, so a status should be validated before the next library
// call is made. A missing name or text becomes an empty string, so a failure without a description
// still throws.
void Validate(int32_t code) {
    if (code == VX_SUCCESS) return;
    throw VoxelithException(fmt::format(
        "An exception has occured inside the Voxelith native code library.\nError code '{}' with message \"{}\".\n"
        "Please see the log file '{}' for more details.\n",
        GetErrorCodeAsString(code).value_or(""), GetLastErrorMessage().value_or(""), GetLogFilePath()));
}

// Counts bytes and not characters: "é" in UTF-8 counts as 2. A string_view need not end in a null
// character, so the library has to be given this count along with the pointer. The text must be
// shorter than 2 GiB for its size to fit the signed 32-bit result.
int32_t GetStringByteCount(std::string_view text) {
    return static_cast<int32_t>(text.size());
}

// Runs inside EnsureStarted, so it must not call it. It can therefore be used before the log is
// open.
std::array<uint32_t, 4> GetVersionNumber() {
    std::array<uint32_t, 4> version{};
    Call(vxGetVersionNumber(&version[0], &version[1], &version[2], &version[3]));
    return version;
}

// Does not count as the start: if EnsureStarted has not run yet, the first wrapper that needs it
// still opens the log at GetLogFilePath afterwards.
void OpenLogFile(std::string_view path) {
    Call(vxOpenLogFile(path.data(), GetStringByteCount(path)));
}

// Does not go through Call, because Validate uses it while reporting a failure. The null check
// comes first since a std::string must not be built from a null pointer; the text is copied, so
// the result does not depend on the library's buffer.
std::optional<std::string> GetErrorCodeAsString(int32_t code) {
    const char* text = vxGetErrorCodeAsString(code);
    return text ? std::optional<std::string>(text) : std::nullopt;
}

std::optional<std::string> GetLastErrorMessage() {
    const char* text = vxGetLastErrorMessage();
    return text ? std::optional<std::string>(text) : std::nullopt;
}

void SetMaxMemoryUsage(uint32_t bytes) {
    EnsureStarted();
    Call(vxSetMaxMemoryUsage(bytes));
}

// The new handle arrives through the last argument. The initial 0 is never returned for a failed
// call, because Call throws first; the same holds for the other functions that create or open a
// volume.
uint32_t NewEmptyTerrainVolume(int32_t lowerX, int32_t lowerY, int32_t lowerZ, int32_t upperX, int32_t upperY,
                               int32_t upperZ, std::string_view path, uint32_t baseNodeSize) {
    EnsureStarted();
    uint32_t volume = 0;
    Call(vxNewEmptyTerrainVolume(lowerX, lowerY, lowerZ, upperX, upperY, upperZ, path.data(), GetStringByteCount(path),
                                 baseNodeSize, &volume));
    return volume;
}

uint32_t NewTerrainVolumeFromVDB(std::string_view path, uint32_t writePermissions, uint32_t baseNodeSize) {
    EnsureStarted();
    uint32_t volume = 0;
    Call(vxNewTerrainVolumeFromVDB(path.data(), GetStringByteCount(path), writePermissions, baseNodeSize, &volume));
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

// The six numbers keep the order that MarkAsModified and BlurTerrainVolumeRegion expect, so a
// result can be handed straight to either. With both ends inclusive, {0, 0, 0, 63, 31, 63} spans
// 64 x 32 x 64 voxels.
std::array<int32_t, 6> GetEnclosingRegion(uint32_t volume) {
    std::array<int32_t, 6> b{};
    Call(vxGetEnclosingRegion(volume, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]));
    return b;
}

void MarkAsModified(uint32_t volume, const std::array<int32_t, 6>& b) {
    Call(vxMarkAsModified(volume, b[0], b[1], b[2], b[3], b[4], b[5]));
}

// The library writes through the address of the record, so Voxel has to match the kind of the
// volume: nothing here checks a handle against the type asked for.
template <class Voxel>
Voxel GetVoxel(uint32_t volume, int32_t x, int32_t y, int32_t z) {
    Voxel voxel{};
    Call(vxGetVoxel(volume, x, y, z, &voxel));
    return voxel;
}

// The header only declares the template, so other source files can link against no more than the
// instantiations listed here. A further voxel type needs its own line.
template MaterialSet GetVoxel<MaterialSet>(uint32_t, int32_t, int32_t, int32_t);
template QuantizedColor GetVoxel<QuantizedColor>(uint32_t, int32_t, int32_t, int32_t);

MaterialSet GetMaterialSetVoxel(uint32_t volume, int32_t x, int32_t y, int32_t z) {
    return GetVoxel<MaterialSet>(volume, x, y, z);
}

QuantizedColor GetQuantizedColorVoxel(uint32_t volume, int32_t x, int32_t y, int32_t z) {
    return GetVoxel<QuantizedColor>(volume, x, y, z);
}

void SetVoxel(uint32_t volume, int32_t x, int32_t y, int32_t z, const MaterialSet& voxel) {
    Call(vxSetVoxel(volume, x, y, z, &voxel, 1));
}

void SetVoxel(uint32_t volume, int32_t x, int32_t y, int32_t z, const QuantizedColor& voxel) {
    // Passes the packed word, where GetVoxel passes the whole struct. Both describe the same four
    // bytes because of the size assertion at the top.
    Call(vxSetVoxel(volume, x, y, z, &voxel.color, 1));
}

uint32_t NewEmptyColoredCubesVolume(int32_t lowerX, int32_t lowerY, int32_t lowerZ, int32_t upperX, int32_t upperY,
                                    int32_t upperZ, std::string_view path, uint32_t baseNodeSize) {
    EnsureStarted();
    uint32_t volume = 0;
    Call(vxNewEmptyColoredCubesVolume(lowerX, lowerY, lowerZ, upperX, upperY, upperZ, path.data(),
                                      GetStringByteCount(path), baseNodeSize, &volume));
    return volume;
}

uint32_t NewColoredCubesVolumeFromVDB(std::string_view path, uint32_t writePermissions, uint32_t baseNodeSize) {
    EnsureStarted();
    uint32_t volume = 0;
    Call(
        vxNewColoredCubesVolumeFromVDB(path.data(), GetStringByteCount(path), writePermissions, baseNodeSize, &volume));
    return volume;
}

uint32_t NewColoredCubesVolumeFromVolDat(std::string_view volDatFolder, std::string_view path, uint32_t baseNodeSize) {
    EnsureStarted();
    uint32_t volume = 0;
    Call(vxNewColoredCubesVolumeFromVolDat(volDatFolder.data(), GetStringByteCount(volDatFolder), path.data(),
                                           GetStringByteCount(path), baseNodeSize, &volume));
    return volume;
}

// Three strings go in, each followed at once by its own byte count: the two sources first, then
// the path of the new database.
uint32_t NewColoredCubesVolumeFromHeightmap(std::string_view heightmapPath, std::string_view colormapPath,
                                            std::string_view path, uint32_t baseNodeSize) {
    EnsureStarted();
    uint32_t volume = 0;
    Call(vxNewColoredCubesVolumeFromHeightmap(heightmapPath.data(), GetStringByteCount(heightmapPath),
                                              colormapPath.data(), GetStringByteCount(colormapPath), path.data(),
                                              GetStringByteCount(path), baseNodeSize, &volume));
    return volume;
}

void ConvertOldVDBToNew(std::string_view path) {
    EnsureStarted();
    Call(vxConvertOldVDBToNew(path.data(), GetStringByteCount(path)));
}

// A false result is not an error; it means that meshing work remains, so the caller has to call
// again, usually on a later frame. Errors arrive as exceptions.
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
    // Only exactly 1 counts as yes, whereas UpdateVolume takes any non-zero value as true.
    return has == 1;
}

// Meant to follow a true HasRootOctreeNode. The node it returns is the way into GetOctreeNode and
// GetMesh.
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

// Copies the arrays out of the library, so the result stays usable after ClearMesh or
// DeleteVolume. The vertex count is 16 bits wide, like the indices, so a mesh holds at most 65535
// vertices.
NodeMesh GetMesh(uint32_t node) {
    uint16_t vertexCount = 0;
    uint32_t indexCount = 0;
    const void* vertices = nullptr;
    const uint16_t* indices = nullptr;
    const int32_t* materials = nullptr;
    Call(vxGetMesh(node, &vertexCount, &vertices, &indexCount, &indices, &materials));
    NodeMesh mesh;
    // The library hands the vertices over untyped, so its layout and TerrainVertex have to stay
    // identical.
    const auto* first = static_cast<const TerrainVertex*>(vertices);
    // A null array leaves its part of the result as it was built: no vertices, no indices, or four
    // zero materials.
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
    Call(vxCreateMeshBrushFromFile(brushId, path.data(), GetStringByteCount(path)));
}

void DestroyMeshBrush(int64_t brushId) {
    Call(vxDestroyMeshBrush(brushId));
}

// Starts the library if need be, so it may be the first call made, unlike DestroyMeshBrush, which
// expects an existing brush.
void DestroyAllMeshBrushes() {
    EnsureStarted();
    Call(vxDestroyAllMeshBrushes());
}

void CreateAndSaveMeshBrush(const std::vector<std::array<float, 3>>& vertices, const std::vector<int32_t>& indices,
                            std::string_view path) {
    EnsureStarted();
    // The library takes one run of floats, x, y, z for each vertex in turn. The count passed is of
    // floats and not of vertices: 4 vertices give 12.
    std::vector<float> flat;
    flat.reserve(vertices.size() * 3);
    for (const auto& vertex : vertices) flat.insert(flat.end(), vertex.begin(), vertex.end());
    Call(vxCreateAndSaveMeshBrush(flat.data(), static_cast<int32_t>(flat.size()), indices.data(),
                                  static_cast<int32_t>(indices.size()), path.data(), GetStringByteCount(path)));
}

bool IsCreateAndSaveMeshBrushFinished() {
    uint32_t finished = 0;
    Call(vxIsCreateAndSaveMeshBrushFinished(&finished));
    return finished != 0;
}

void GrowOrErodeTerrainVolume(uint32_t volume, float centerX, float centerY, float centerZ, float innerRadius,
                              float outerRadius, float amount) {
    Call(vxGrowOrErodeTerrainVolume(volume, centerX, centerY, centerZ, innerRadius, outerRadius, amount));
}

// Chosen over the shorter overload by its argument count, and leads to a different library
// function, one that also takes a shape, a mesh brush and a material.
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

void ExchangeMaterials(VolumeData& data, uint32_t materialA, uint32_t materialB) {
    // Dereferencing gives the plain handle, which selects the overload above and not this one
    // again. Data without a volume is passed over silently, with no exception.
    if (const auto handle = data.volumeHandle()) ExchangeMaterials(*handle, materialA, materialB);
}

// The library writes straight into the caller's array, so its contents mean something only when
// the result is true. A ray that meets nothing gives false and does not throw.
bool PickFirstSolidVoxel(uint32_t volume, const std::array<float, 3>& start, const std::array<float, 3>& direction,
                         std::array<int32_t, 3>& hit) {
    uint32_t found = 0;
    Call(vxPickFirstSolidVoxel(volume, start[0], start[1], start[2], direction[0], direction[1], direction[2], &hit[0],
                               &hit[1], &hit[2], &found));
    return found == 1;
}

bool PickLastEmptyVoxel(uint32_t volume, const std::array<float, 3>& start, const std::array<float, 3>& direction,
                        std::array<int32_t, 3>& hit) {
    uint32_t found = 0;
    Call(vxPickLastEmptyVoxel(volume, start[0], start[1], start[2], direction[0], direction[1], direction[2], &hit[0],
                              &hit[1], &hit[2], &found));
    return found == 1;
}

// Reports the hit as floats, since a surface point can lie between voxels, where the two voxel
// picks give whole coordinates.
bool PickTerrainSurface(uint32_t volume, const std::array<float, 3>& start, const std::array<float, 3>& direction,
                        std::array<float, 3>& hit) {
    uint32_t found = 0;
    Call(vxPickTerrainSurface(volume, start[0], start[1], start[2], direction[0], direction[1], direction[2], &hit[0],
                              &hit[1], &hit[2], &found));
    return found == 1;
}

void SaveTerrainMesh(uint32_t volume, std::string_view path) {
    Call(vxSaveTerrainMesh(volume, path.data(), GetStringByteCount(path)));
}

}  // namespace qv::VoxelithDLL
