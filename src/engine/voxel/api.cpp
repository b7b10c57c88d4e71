// The C entry points: each checks its arguments, finds its volume, runs, and turns what it throws into a status.

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/base/decode_error.h"
#include "engine/tasks/background.h"
#include "engine/voxel/edits.h"
#include "engine/voxel/entry_points.h"
#include "engine/voxel/errors.h"
#include "engine/voxel/mesh_brush.h"
#include "engine/voxel/volume.h"
#include "engine/voxel/voxel_api.h"

// Callers copy these records byte for byte.
static_assert(sizeof(MaterialSet) == 28 && sizeof(TerrainVertex) == 12 && sizeof(VxOctreeNode) == 67);

namespace qv::voxel::entry {

Library& TheLibrary() {
    static Library library;
    return library;
}

std::string& LastError() {
    thread_local std::string message;
    return message;
}

// Copies a path that came as a pointer and a byte count, with no terminator needed. The count must
// leave a terminator out: "a.vdb" is 5 bytes, and a count of 6 takes in the final null and is
// refused. A null pointer with a length of 0 gets past the first check, only to fail as an empty
// path.
std::string Text(const char* text, int32_t length) {
    if (length < 0 || (!text && length > 0)) Fail(VX_INVALID_ARGUMENT, "a string with a bad length");
    std::string result(text ? text : "", static_cast<size_t>(length));
    if (result.find('\0') != std::string::npos) Fail(VX_INVALID_ARGUMENT, "a string holds a null character");
    if (result.empty()) Fail(VX_INVALID_ARGUMENT, "an empty path");
    return result;
}

// Gives the terrain volume or does not return: Fail throws, so callers use the reference without a
// test. Calls that serve both kinds try ColoredOf first, where null is an answer and not an error,
// and leave the failing to this.
Volume& VolumeOf(uint32_t handle) {
    auto& volumes = TheLibrary().volumes;
    const auto found = volumes.find(handle);
    if (found != volumes.end()) return *found->second;
    if (ColoredOf(handle)) Fail(VX_INVALID_HANDLE, fmt::format("volume {} holds coloured cubes, not terrain", handle));
    Fail(VX_INVALID_HANDLE, fmt::format("no volume has the handle {}", handle));
}

ColoredCubesVolume* ColoredOf(uint32_t handle) {
    auto& volumes = TheLibrary().coloredVolumes;
    const auto found = volumes.find(handle);
    return found == volumes.end() ? nullptr : found->second.get();
}

/// The node and the volume it belongs to.
std::pair<Volume*, OctreeNode*> NodeOf(uint32_t handle) {
    // A node handle does not tell its volume, so the terrain volumes are asked in turn and the
    // first that knows the handle wins; this needs node handles that differ between volumes. The
    // pointers returned are borrowed from the library.
    for (auto& [id, volume] : TheLibrary().volumes) {
        if (OctreeNode* node = volume->FindNode(handle)) return {volume.get(), node};
    }
    Fail(VX_INVALID_HANDLE, fmt::format("no octree node has the handle {}", handle));
}

/// Keeps the volume within the memory ceiling after a call that read or edited chunks.
void Settle(Volume& volume) {
    // A ceiling of 0 means no limit. The full ceiling goes to each volume by itself: at 100 MB,
    // two volumes may hold 200 MB between them.
    if (const size_t ceiling = MemoryCeiling()) volume.ShrinkTo(ceiling);
}

uint32_t CheckedMaterial(uint32_t material) {
    if (material >= 24) Fail(VX_INVALID_ARGUMENT, fmt::format("material slot {} is not in 0-23", material));
    return material;
}

float Finite(float value) {
    if (!std::isfinite(value)) Fail(VX_INVALID_ARGUMENT, "a number that is not finite");
    return value;
}

float Size(float value) {
    if (!(Finite(value) >= 0)) Fail(VX_INVALID_ARGUMENT, "a negative size");
    return value;
}

Point At(float x, float y, float z) {
    return {Finite(x), Finite(y), Finite(z)};
}

Region Bounds(int32_t lx, int32_t ly, int32_t lz, int32_t ux, int32_t uy, int32_t uz) {
    const Region region{{lx, ly, lz}, {ux, uy, uz}};
    if (!region.IsValid()) Fail(VX_INVALID_ARGUMENT, "a region whose lower corner lies above its upper one");
    return region;
}

// Id 0 stands for a plain shape, with a null brush. Otherwise the brush pointer is borrowed from
// the library and holds only until that id is destroyed or loaded again, so use the result within
// one call and do not store it. The shape number is checked even when a brush is given.
BrushShape ShapeOf(int32_t shape, int64_t brushId) {
    if (shape != BrushShape::kSphere && shape != BrushShape::kCube) {
        Fail(VX_INVALID_ARGUMENT, fmt::format("brush shape {} is neither a sphere (1) nor a cube (2)", shape));
    }
    BrushShape result{static_cast<BrushShape::Kind>(shape), nullptr};
    if (brushId != 0) {
        const auto& brushes = TheLibrary().brushes;
        const auto found = brushes.find(brushId);
        if (found == brushes.end()) Fail(VX_INVALID_HANDLE, fmt::format("no mesh brush has the id {}", brushId));
        result.brush = found->second.get();
    }
    return result;
}

namespace {

constexpr uint32_t kVersion[4] = {1, 0, 0, 0};
/// Mesh brush files are at most this long: the header and 256^3 cells.
constexpr uintmax_t kMaxBrushFileBytes = 12 + 256ull * 256 * 256;
constexpr uint16_t kSavedBrushSize = 32;

std::atomic<int> brushesBeingSaved{0};

// Both kinds of volume draw from this one counter, which is what lets calls look for a handle
// among the coloured ones first. VX_NO_HANDLE is reserved to mean none, so when the counter
// reaches it the next number is taken.
uint32_t NextHandle() {
    Library& library = TheLibrary();
    uint32_t handle = library.nextVolume++;
    if (handle == VX_NO_HANDLE) handle = library.nextVolume++;
    return handle;
}

uint32_t Add(std::unique_ptr<Volume> volume) {
    const uint32_t handle = NextHandle();
    TheLibrary().volumes.emplace(handle, std::move(volume));
    return handle;
}

uint32_t Add(std::unique_ptr<ColoredCubesVolume> volume) {
    const uint32_t handle = NextHandle();
    TheLibrary().coloredVolumes.emplace(handle, std::move(volume));
    return handle;
}

// A power of two has one bit set, so it shares none with the number below it: 32 & 31 is 0, while
// 48 & 47 is 32 and fails. The range test is needed as well, since 0 would pass the bit test. That
// leaves 8, 16, 32, 64 and 128.
int32_t CheckedNodeSize(uint32_t baseNodeSize) {
    if (baseNodeSize < 8 || baseNodeSize > 128 || (baseNodeSize & (baseNodeSize - 1)) != 0) {
        Fail(VX_INVALID_ARGUMENT,
             fmt::format("a base node size of {}, not a power of two from 8 to 128", baseNodeSize));
    }
    return static_cast<int32_t>(baseNodeSize);
}

/// Writes beside the target and renames, so that a reader never sees half a file.
void ReplaceFile(const std::string& path, std::string_view contents) {
    // Staying in the same folder keeps the rename within one file system, where it swaps names and
    // copies nothing.
    const std::string aside = path + ".part";
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        // Flushing here brings out a full disk while the old file still stands. The stream then
        // closes at the end of the block, since some systems refuse to rename an open file.
        if (!out.flush()) Fail(VX_FILE_NOT_FOUND, fmt::format("cannot write '{}'", aside));
    }
    std::error_code error;
    std::filesystem::rename(aside, path, error);
    if (error) {
        std::filesystem::remove(aside, error);
        Fail(VX_FILE_NOT_FOUND, fmt::format("cannot write '{}'", path));
    }
}

}  // namespace
}  // namespace qv::voxel::entry

using namespace qv::voxel;
using namespace qv::voxel::entry;

extern "C" {

int32_t vxGetVersionNumber(uint32_t* major, uint32_t* minor, uint32_t* patch, uint32_t* build) {
    return Guard(__func__, [&] {
        uint32_t* out[4] = {&Out(major), &Out(minor), &Out(patch), &Out(build)};
        for (int i = 0; i < 4; ++i) *out[i] = kVersion[i];
    });
}

int32_t vxOpenLogFile(const char* path, int32_t pathLength) {
    return Guard(__func__, [&] { OpenLog(Text(path, pathLength)); });
}

int32_t vxSetMaxMemoryUsage(uint32_t bytes) {
    return Guard(__func__, [&] {
        // The new ceiling takes hold at once on the loaded terrain volumes; coloured volumes are
        // not held to it here. A value of 0 lifts it.
        SetMemoryCeiling(bytes);
        for (auto& [handle, volume] : TheLibrary().volumes) Settle(*volume);
    });
}

const char* vxGetErrorCodeAsString(int32_t code) {
    return StatusName(code);
}

// The pointer leads into the calling thread's own message, not to a copy. Ask on the thread whose
// call failed, and copy the text before the next call, since it goes stale when the message
// changes or the thread ends.
const char* vxGetLastErrorMessage(void) {
    return LastError().c_str();
}

int32_t vxGetCurrentTime(uint32_t* clock) {
    return Guard(__func__, [&] { Out(clock) = CurrentTime(); });
}

int32_t vxNewEmptyTerrainVolume(int32_t lowerX, int32_t lowerY, int32_t lowerZ, int32_t upperX, int32_t upperY,
                                int32_t upperZ, const char* path, int32_t pathLength, uint32_t baseNodeSize,
                                uint32_t* volume) {
    return Guard(__func__, [&] {
        uint32_t& out = Out(volume);
        const Region region = Bounds(lowerX, lowerY, lowerZ, upperX, upperY, upperZ);
        const int32_t nodeSize = CheckedNodeSize(baseNodeSize);
        // The file is created after the region and node size have passed, so refused sizes leave
        // no new file behind. The handle is written only once the volume is stored.
        CheckRegionSize(region, nodeSize);
        out = Add(std::make_unique<Volume>(Database::Create(Text(path, pathLength), region), nodeSize));
    });
}

int32_t vxNewTerrainVolumeFromVDB(const char* path, int32_t pathLength, uint32_t writePermissions,
                                  uint32_t baseNodeSize, uint32_t* volume) {
    return Guard(__func__, [&] {
        uint32_t& out = Out(volume);
        if (writePermissions > 1) Fail(VX_INVALID_ARGUMENT, "write permissions are 0 or 1");
        const int32_t nodeSize = CheckedNodeSize(baseNodeSize);
        out = Add(std::make_unique<Volume>(Database::Open(Text(path, pathLength), writePermissions == 1), nodeSize));
    });
}

int32_t vxNewEmptyColoredCubesVolume(int32_t lowerX, int32_t lowerY, int32_t lowerZ, int32_t upperX, int32_t upperY,
                                     int32_t upperZ, const char* path, int32_t pathLength, uint32_t baseNodeSize,
                                     uint32_t* volume) {
    return Guard(__func__, [&] {
        uint32_t& out = Out(volume);
        const Region region = Bounds(lowerX, lowerY, lowerZ, upperX, upperY, upperZ);
        // Only checked, as ColoredCubesVolume takes no node size. Coloured calls thus refuse the
        // same sizes as terrain calls.
        CheckedNodeSize(baseNodeSize);
        out = Add(std::make_unique<ColoredCubesVolume>(
            Database::Create(Text(path, pathLength), region, VolumeKind::ColoredCubes)));
    });
}

int32_t vxNewColoredCubesVolumeFromVDB(const char* path, int32_t pathLength, uint32_t writePermissions,
                                       uint32_t baseNodeSize, uint32_t* volume) {
    return Guard(__func__, [&] {
        uint32_t& out = Out(volume);
        if (writePermissions > 1) Fail(VX_INVALID_ARGUMENT, "write permissions are 0 or 1");
        CheckedNodeSize(baseNodeSize);
        out = Add(std::make_unique<ColoredCubesVolume>(
            Database::Open(Text(path, pathLength), writePermissions == 1, VolumeKind::ColoredCubes)));
    });
}

int32_t vxNewColoredCubesVolumeFromVolDat(const char* volDatFolder, int32_t folderLength, const char* path,
                                          int32_t pathLength, uint32_t baseNodeSize, uint32_t* volume) {
    return Guard(__func__, [&] {
        uint32_t& out = Out(volume);
        CheckedNodeSize(baseNodeSize);
        out = Add(BuildFromVolDat(Text(volDatFolder, folderLength), Text(path, pathLength)));
    });
}

int32_t vxNewColoredCubesVolumeFromHeightmap(const char* heightmapPath, int32_t heightmapLength,
                                             const char* colormapPath, int32_t colormapLength, const char* path,
                                             int32_t pathLength, uint32_t baseNodeSize, uint32_t* volume) {
    return Guard(__func__, [&] {
        uint32_t& out = Out(volume);
        CheckedNodeSize(baseNodeSize);
        out = Add(BuildFromHeightmap(Text(heightmapPath, heightmapLength), Text(colormapPath, colormapLength),
                                     Text(path, pathLength)));
    });
}

int32_t vxDeleteVolume(uint32_t volume) {
    return Guard(__func__, [&] {
        if (TheLibrary().coloredVolumes.erase(volume)) return;
        // Called for its check alone: erase would pass over an unknown handle in silence, while
        // this reports it.
        VolumeOf(volume);
        TheLibrary().volumes.erase(volume);
    });
}

int32_t vxAcceptOverrideChunks(uint32_t volume) {
    return Guard(__func__, [&] {
        if (ColoredCubesVolume* colored = ColoredOf(volume)) return colored->Accept();
        VolumeOf(volume).Accept();
    });
}

int32_t vxDiscardOverrideChunks(uint32_t volume) {
    return Guard(__func__, [&] {
        if (ColoredCubesVolume* colored = ColoredOf(volume)) return colored->Discard();
        VolumeOf(volume).Discard();
    });
}

// Opens the file without write permission, names no volume kind and lets it go at once. The call's
// outcome is whether opening threw.
int32_t vxConvertOldVDBToNew(const char* path, int32_t pathLength) {
    // Format 1 is the only one there has been, so a readable file is already current.
    return Guard(__func__, [&] { Database::Open(Text(path, pathLength), false, std::nullopt); });
}

int32_t vxGetEnclosingRegion(uint32_t volume, int32_t* lowerX, int32_t* lowerY, int32_t* lowerZ, int32_t* upperX,
                             int32_t* upperY, int32_t* upperZ) {
    return Guard(__func__, [&] {
        int32_t* out[6] = {&Out(lowerX), &Out(lowerY), &Out(lowerZ), &Out(upperX), &Out(upperY), &Out(upperZ)};
        const ColoredCubesVolume* colored = ColoredOf(volume);
        const Region& region = colored ? colored->GetRegion() : VolumeOf(volume).GetRegion();
        const int32_t values[6] = {region.lower.x, region.lower.y, region.lower.z,
                                   region.upper.x, region.upper.y, region.upper.z};
        for (int i = 0; i < 6; ++i) *out[i] = values[i];
    });
}

int32_t vxMarkAsModified(uint32_t volume, int32_t lowerX, int32_t lowerY, int32_t lowerZ, int32_t upperX,
                         int32_t upperY, int32_t upperZ) {
    return Guard(__func__,
                 [&] { VolumeOf(volume).MarkModified(Bounds(lowerX, lowerY, lowerZ, upperX, upperY, upperZ)); });
}

// What voxel points to depends on the kind of volume: 4 bytes of colour for coloured cubes, a
// 28-byte MaterialSet for terrain. The caller must know which it has, as no size is passed that
// could be checked. A place outside the region is an error here, not an empty voxel.
int32_t vxGetVoxel(uint32_t volume, int32_t x, int32_t y, int32_t z, void* voxel) {
    return Guard(__func__, [&] {
        if (ColoredCubesVolume* colored = ColoredOf(volume)) {
            uint32_t& colour = Out(static_cast<uint32_t*>(voxel));
            if (!colored->GetRegion().Contains({x, y, z})) {
                Fail(VX_OUT_OF_RANGE, fmt::format("voxel ({}, {}, {}) lies outside the volume", x, y, z));
            }
            colour = colored->Get({x, y, z});
            return;
        }
        MaterialSet& out = Out(static_cast<MaterialSet*>(voxel));
        Volume& target = VolumeOf(volume);
        if (!target.GetRegion().Contains({x, y, z})) {
            Fail(VX_OUT_OF_RANGE, fmt::format("voxel ({}, {}, {}) lies outside the volume", x, y, z));
        }
        out = target.Get({x, y, z});
        Settle(target);
    });
}

int32_t vxSetVoxel(uint32_t volume, int32_t x, int32_t y, int32_t z, const void* voxel, uint8_t markAsModified) {
    return Guard(__func__, [&] {
        if (!voxel) Fail(VX_INVALID_ARGUMENT, "no voxel given");
        if (ColoredCubesVolume* colored = ColoredOf(volume)) {
            uint32_t colour;
            // Copied bytewise, so the caller's pointer need not be aligned for a 32-bit number.
            // markAsModified has no part in this branch.
            std::memcpy(&colour, voxel, sizeof colour);
            return colored->Set({x, y, z}, colour);
        }
        Volume& target = VolumeOf(volume);
        target.Set({x, y, z}, *static_cast<const MaterialSet*>(voxel), markAsModified != 0);
        Settle(target);
    });
}

int32_t vxUpdateVolume(uint32_t volume, float eyeX, float eyeY, float eyeZ, float lodThreshold, uint32_t* isUpToDate) {
    return Guard(__func__, [&] {
        uint32_t& out = Out(isUpToDate);
        const Point eye = At(eyeX, eyeY, eyeZ);
        out = VolumeOf(volume).Update(eye.x, eye.y, eye.z, Size(lodThreshold)) ? 1 : 0;
    });
}

int32_t vxSetLodRange(uint32_t volume, int32_t minimumLod, int32_t maximumLod) {
    return Guard(__func__, [&] {
        if (minimumLod < 0 || maximumLod < minimumLod) Fail(VX_INVALID_ARGUMENT, "a level-of-detail range upside down");
        VolumeOf(volume).SetLodRange(minimumLod, maximumLod);
    });
}

int32_t vxHasRootOctreeNode(uint32_t volume, uint32_t* hasRoot) {
    return Guard(__func__, [&] {
        uint32_t& out = Out(hasRoot);
        // Called for its check alone. The answer is 1 for every terrain volume, which matches
        // vxGetRootOctreeNode: it reads Root() without asking.
        VolumeOf(volume);
        out = 1;
    });
}

int32_t vxGetRootOctreeNode(uint32_t volume, uint32_t* node) {
    return Guard(__func__, [&] {
        uint32_t& out = Out(node);
        out = VolumeOf(volume).Root().handle;
    });
}

int32_t vxGetOctreeNode(uint32_t node, VxOctreeNode* record) {
    return Guard(__func__, [&] {
        VxOctreeNode& out = Out(record);
        const auto [volume, found] = NodeOf(node);
        // Filled on the side and copied out whole at the end. Sixteen 4-byte fields and three of
        // one byte make the 67 bytes asserted above, so the record has no padding and callers can
        // rely on its layout.
        VxOctreeNode result{};
        result.posX = found->lower.x;
        result.posY = found->lower.y;
        result.posZ = found->lower.z;
        result.structureLastChanged = found->structureLastChanged;
        result.propertiesLastChanged = found->propertiesLastChanged;
        result.meshLastChanged = found->meshLastChanged;
        result.nodeOrChildrenLastChanged = found->nodeOrChildrenLastChanged;
        result.dataLastChanged = found->dataLastChanged;
        // Walks the eight child fields as an array, so they must stay next to each other in the
        // record, in the order of the node's children.
        uint32_t* children = &result.childHandle000;
        for (int i = 0; i < 8; ++i) {
            // Within the volume, children are indices into Nodes(), negative for none; callers get
            // handles instead.
            const int32_t child = found->children[i];
            children[i] = child >= 0 ? volume->Nodes()[child].handle : VX_NO_HANDLE;
        }
        result.hasMesh = found->hasMesh ? 1 : 0;
        result.renderThisNode = found->renderThisNode ? 1 : 0;
        result.height = found->height;
        out = result;
    });
}

// Hands out pointers into the node's own mesh, with no copy. They are good only while the node
// keeps that mesh: vxClearMesh, deleting the volume or an update that replaces the mesh can end
// them, so callers copy the data first. The count has 16 bits, like the indices, so one mesh must
// stay within 65535 vertices. A node without a mesh is no error and gives zeros and null pointers.
int32_t vxGetMesh(uint32_t node, uint16_t* vertexCount, const void** vertices, uint32_t* indexCount,
                  const uint16_t** indices, const int32_t** materials) {
    return Guard(__func__, [&] {
        uint16_t& vertexOut = Out(vertexCount);
        const void*& verticesOut = Out(vertices);
        uint32_t& indexOut = Out(indexCount);
        const uint16_t*& indicesOut = Out(indices);
        const auto [volume, found] = NodeOf(node);
        const TerrainMesh* mesh = found->mesh.get();
        vertexOut = mesh ? static_cast<uint16_t>(mesh->vertices.size()) : 0;
        verticesOut = mesh ? mesh->vertices.data() : nullptr;
        indexOut = mesh ? static_cast<uint32_t>(mesh->indices.size()) : 0;
        indicesOut = mesh ? mesh->indices.data() : nullptr;
        if (materials) *materials = mesh ? mesh->materials.data() : nullptr;
    });
}

int32_t vxClearMesh(uint32_t node) {
    // Drops the node's hold on its mesh and nothing else: hasMesh and the change times stay, so
    // vxGetOctreeNode reports them as before.
    return Guard(__func__, [&] { NodeOf(node).second->mesh = nullptr; });
}

int32_t vxSaveTerrainMesh(uint32_t volume, const char* path, int32_t pathLength) {
    return Guard(__func__, [&] {
        const std::string file = Text(path, pathLength);
        std::string obj = "# voxel terrain\n";
        // OBJ numbers vertices from 1 across the whole file, while each node's indices start at 0.
        // With 100 vertices in the first node, its index 0 becomes 1 and index 0 of the second
        // becomes 101.
        size_t base = 1;
        for (const OctreeNode& node : VolumeOf(volume).Nodes()) {
            // Only nodes marked for rendering go in. The tree covers the same ground at several
            // levels, which would otherwise lie over one another.
            if (!node.renderThisNode || !node.mesh) continue;
            for (const TerrainVertex& v : node.mesh->vertices) {
                // Vertices count in 256ths of a voxel from the node's lower corner: with a corner
                // at 32, a stored 384 is 32 + 1.5 = 33.5. Dividing by 256.0 keeps the fraction.
                obj += fmt::format("v {} {} {}\n", node.lower.x + v.x / 256.0, node.lower.y + v.y / 256.0,
                                   node.lower.z + v.z / 256.0);
            }
            const auto& indices = node.mesh->indices;
            // Testing i + 2 leaves out a tail of fewer than three indices, and an empty list does
            // not wrap as size() - 2 would.
            for (size_t i = 0; i + 2 < indices.size(); i += 3) {
                obj += fmt::format("f {} {} {}\n", base + indices[i], base + indices[i + 1], base + indices[i + 2]);
            }
            base += node.mesh->vertices.size();
        }
        ReplaceFile(file, obj);
    });
}

int32_t vxSetMaterialBits(uint32_t materialIndex, uint32_t bits) {
    return Guard(__func__, [&] { SetMaterialBits(CheckedMaterial(materialIndex), bits); });
}

int32_t vxSetMeshGenerateType(uint32_t type) {
    return Guard(__func__, [&] {
        if (type > 3) Fail(VX_INVALID_ARGUMENT, fmt::format("mesh type {} is not in 0-3", type));
        SetMeshGenerateType(static_cast<uint8_t>(type));
    });
}

int32_t vxCreateMeshBrushFromFile(int64_t brushId, const char* path, int32_t pathLength) {
    return Guard(__func__, [&] {
        if (brushId == 0) Fail(VX_INVALID_ARGUMENT, "brush id 0 stands for no brush");
        const std::string file = Text(path, pathLength);
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(file, error);
        if (error) Fail(VX_FILE_NOT_FOUND, fmt::format("no mesh brush at '{}'", file));
        // The size is tested before the buffer is allocated, so an oversized file costs no memory.
        // The limit comes to 12 + 16777216 = 16777228 bytes.
        if (size > kMaxBrushFileBytes) Fail(VX_CORRUPT_DATA, fmt::format("'{}' is too long for a mesh brush", file));
        std::ifstream in(file, std::ios::binary);
        qv::Bytes bytes(static_cast<size_t>(size));
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
            Fail(VX_FILE_NOT_FOUND, fmt::format("cannot read '{}'", file));
        }
        try {
            // The file is decoded before the table is touched, so bad data leaves an earlier brush
            // of this id in place; good data replaces it.
            TheLibrary().brushes[brushId] = std::make_shared<const MeshBrush>(ReadMeshBrush(bytes));
        } catch (const qv::DecodeError& decode) {
            Fail(VX_CORRUPT_DATA, fmt::format("'{}': {}", file, decode.what()));
        }
    });
}

int32_t vxDestroyMeshBrush(int64_t brushId) {
    return Guard(__func__, [&] {
        if (TheLibrary().brushes.erase(brushId) == 0) {
            Fail(VX_INVALID_HANDLE, fmt::format("no mesh brush has the id {}", brushId));
        }
    });
}

int32_t vxDestroyAllMeshBrushes(void) {
    return Guard(__func__, [&] { TheLibrary().brushes.clear(); });
}

// Success means that the arguments passed and the work was queued, not that a file exists. What
// fails later reaches the log alone.
int32_t vxCreateAndSaveMeshBrush(const float* vertices, int32_t vertexFloatCount, const int32_t* indices,
                                 int32_t indexCount, const char* path, int32_t pathLength) {
    return Guard(__func__, [&] {
        // Null arrays are allowed with a count of 0. vertexFloatCount counts floats, not vertices,
        // so a single triangle is 9 floats and 3 indices.
        if (vertexFloatCount < 0 || indexCount < 0 || (vertexFloatCount > 0 && !vertices) ||
            (indexCount > 0 && !indices) || vertexFloatCount % 3 != 0 || indexCount % 3 != 0) {
            Fail(VX_INVALID_ARGUMENT, "a brush mesh needs three floats a vertex and three indices a triangle");
        }
        // The arrays belong to the caller, who may free them as soon as this returns while the
        // task still runs, so it works on copies.
        std::vector<float> ownVertices(vertices, vertices + vertexFloatCount);
        std::vector<int32_t> ownIndices(indices, indices + indexCount);
        ++brushesBeingSaved;
        qv::RunInBackground(
            [file = Text(path, pathLength), ownVertices = std::move(ownVertices), ownIndices = std::move(ownIndices)] {
                // No caller is left to take a status on this thread, so errors end in the log.
                // Catching them also lets the count below go down after a failed save.
                try {
                    const qv::Bytes bytes = WriteMeshBrush(VoxeliseMesh(ownVertices, ownIndices, kSavedBrushSize));
                    ReplaceFile(file, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
                } catch (const std::exception& error) {
                    WriteLog(fmt::format("vxCreateAndSaveMeshBrush: {}", error.what()));
                }
                --brushesBeingSaved;
            });
    });
}

int32_t vxIsCreateAndSaveMeshBrushFinished(uint32_t* finished) {
    // Answers for all saves together: 1 when none is running, also when none was ever started or
    // the last one failed.
    return Guard(__func__, [&] { Out(finished) = brushesBeingSaved.load() == 0 ? 1 : 0; });
}

}  // extern "C"
