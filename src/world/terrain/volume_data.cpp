/*
 * Ties a volume data object to its voxel database file and to the library handle that is open on
 * it. The kind of base and the relative path resolve to a full path, from which the handle is made
 * on first demand and then kept until closing. A failed opening is remembered as well, so later
 * requests come back empty without another try. Edits gather in the library as override chunks,
 * which committing accepts and closing either accepts or discards. A shared table of paths lets
 * objects warn when they meet on a database that one of them writes.
 */
#include "world/terrain/volume_data.h"

#include <fmt/format.h>

#include <map>
#include <random>
#include <stdexcept>

#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/base/console.h"
#include "engine/io/folders.h"
#include "engine/voxel/colored_cubes.h"
#include "world/terrain/voxelith_dll.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

/// Full path of each writable database to the object that has it open for writing.
std::map<std::string, int32_t>& PathsAndAssets() {
    static std::map<std::string, int32_t> paths;
    return paths;
}

int32_t NextInstanceId() {
    static int32_t next = 0;
    // Ids start at 1 and count up without a lock, so objects must be created on one thread.
    return ++next;
}

/// Whether `path` stays below `base`, by its words and by the file system's links.
bool LiesBelow(const fs::path& base, const fs::path& relative) {
    // The root name is tested apart from absoluteness because on Windows a path such as
    // `C:ground.vdb` is not absolute, yet would still lead away from the base.
    if (base.empty() || relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
    const fs::path normal = relative.lexically_normal();
    // Judged after normalising: `a/../b.vdb` becomes `b.vdb` and passes, while `a/../../b.vdb`
    // becomes `../b.vdb` and is refused.
    if (normal.empty() || *normal.begin() == "..") return false;
    std::error_code error;
    const fs::path root = fs::weakly_canonical(base, error);
    if (error) return false;
    // Follows links in the part of the path that exists, so a link inside the base that points out
    // of it is caught below. The weak form also accepts a file that does not exist yet.
    const fs::path full = fs::weakly_canonical(base / relative, error);
    if (error) return false;
    const fs::path rest = full.lexically_relative(root);
    // The remainder is empty when the two paths have no common root, and `.` when the path is the
    // base itself; neither names a file below it.
    return !rest.empty() && *rest.begin() != ".." && rest != ".";
}

}  // namespace

std::string VoxelRegion::ToString() const {
    return fmt::format("Region({}, {}, {}, {}, {}, {})", lowerCorner[0], lowerCorner[1], lowerCorner[2], upperCorner[0],
                       upperCorner[1], upperCorner[2]);
}

fs::path Paths::voxelDatabases() {
    return ContentFolder() / "Voxelith" / "VoxelDatabases";
}

fs::path Paths::temporaryCache() {
    return DataFolder() / "TemporaryCache";
}

fs::path Paths::SDK() {
    return ContentFolder() / "Voxelith" / "SDK";
}

fs::path Paths::voxelDatabasesCreatedForAssets() {
    return voxelDatabases() / "CreatedForAssets";
}

// The four channels are packed in the order red, green, blue, alpha, and the getters pick them out
// by that index.
QuantizedColor::QuantizedColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
    : color(voxel::PackColour(red, green, blue, alpha)) {}

uint8_t QuantizedColor::red() const {
    return voxel::UnpackColour(color)[0];
}

uint8_t QuantizedColor::green() const {
    return voxel::UnpackColour(color)[1];
}

uint8_t QuantizedColor::blue() const {
    return voxel::UnpackColour(color)[2];
}

uint8_t QuantizedColor::alpha() const {
    return voxel::UnpackColour(color)[3];
}

std::string GenerateRandomVoxelDatabaseName() {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int32_t> number(0, INT32_MAX);
    // Zeros pad the number to eight hex digits, so 255 gives `000000FF.vdb`.
    return fmt::format("{:08X}.vdb", number(generator));
}

VolumeData::VolumeData() : instanceId_(NextInstanceId()) {}

VolumeData::~VolumeData() {
    // The volume is closed before its file is removed, as an open file may refuse deletion. Only a
    // temporary database that this object itself created is deleted; one that it merely opened
    // stays.
    Close();
    if (basePath == VoxelDatabasePaths::Temporary && createdHere_) {
        if (const auto path = FullPath()) {
            std::error_code error;
            fs::remove(*path, error);
            if (fs::exists(*path, error)) console::Warning("Failed to delete voxel database from temporary cache");
        }
    }
    UnregisterPath();
}

void VolumeData::Close() {
    try {
        // The destructor also comes through here, when the derived part is already gone, so the
        // call names this class's own version. Catching the exception keeps it from leaving the
        // destructor, which would end the program.
        VolumeData::ShutdownVoxelithVolume();
    } catch (const std::exception& failure) {
        console::Error("Failed to close voxel database: {}", failure.what());
    }
}

void VolumeData::SetUpEmpty(const VoxelRegion& region, const std::string& path) {
    // No path means a throwaway database: a random name in the temporary cache, which the
    // destructor deletes again.
    if (path.empty()) {
        basePath = VoxelDatabasePaths::Temporary;
        relativePathToVoxelDatabase = GenerateRandomVoxelDatabaseName();
        std::error_code error;
        fs::create_directories(Paths::temporaryCache(), error);
    } else if (fs::path(path).is_absolute()) {
        basePath = VoxelDatabasePaths::Root;
        relativePathToVoxelDatabase = path;
    } else {
        basePath = VoxelDatabasePaths::Streaming;
        relativePathToVoxelDatabase = path;
        console::Warning(
            "You should not provide a relative path when creating empty volume data in play mode, because the "
            "streaming assets folder might not have write access.");
    }
    // Set before the registration, which records only writable objects. The member is assigned
    // directly, since the setter would register the path by itself.
    mWritePermissions = WritePermissions::ReadWrite;
    InitializeEmptyVoxelithVolume(region);
    RegisterPath();
}

void VolumeData::SetUpExisting(const std::string& path, WritePermissions permissions) {
    basePath = fs::path(path).is_absolute() ? VoxelDatabasePaths::Root : VoxelDatabasePaths::Streaming;
    relativePathToVoxelDatabase = path;
    // Has to be in place before the opening, which passes the permissions on to the library.
    mWritePermissions = permissions;
    InitializeExistingVoxelithVolume();
    RegisterPath();
}

std::optional<fs::path> VolumeData::FullPath() const {
    if (relativePathToVoxelDatabase.empty()) return std::nullopt;
    fs::path base;
    switch (basePath) {
        case VoxelDatabasePaths::Streaming: base = Paths::voxelDatabases(); break;
        case VoxelDatabasePaths::Temporary: base = Paths::temporaryCache(); break;
        // The base stays empty, so joining it with the relative path below gives that path
        // unchanged.
        case VoxelDatabasePaths::Root: break;
        case VoxelDatabasePaths::ScenePath: base = scenePath; break;
        default:
            console::Error("basePathString is null in fullPathToVoxelDatabase. {}", relativePathToVoxelDatabase);
            return std::nullopt;
    }
    const fs::path relative = relativePathToVoxelDatabase;
    // A downloaded map, its scripts or a peer may not pick a file anywhere on this machine.
    if (pathFromOutside && (basePath == VoxelDatabasePaths::Root || !LiesBelow(base, relative))) {
        console::Error(
            "Refused the terrain's voxel database \"{}\" (base {}): a map's path must stay inside its folder",
            relativePathToVoxelDatabase, static_cast<int32_t>(basePath));
        // Callers see a refusal just as they see an empty path, and an attempt to open then marks
        // the object as failed.
        return std::nullopt;
    }
    return base / relative;
}

std::string VolumeData::fullPathToVoxelDatabase() const {
    if (relativePathToVoxelDatabase.empty()) {
        throw std::invalid_argument(
            "The relative path to the voxel database should always exist. Make sure the volume data has a path.");
    }
    // Unlike FullPath, this form throws when there is no usable path, for callers that cannot go
    // on without one.
    if (const auto path = FullPath()) return path->string();
    throw std::invalid_argument("The voxel database path is refused: " + relativePathToVoxelDatabase);
}

void VolumeData::setWritePermissions(WritePermissions permissions) {
    if (permissions == mWritePermissions) return;
    // The library was given the permissions when the volume opened, so changing them here would
    // leave the two in disagreement.
    if (mVolumeHandle) {
        console::Error("Cannot change write permissions on open volume data");
        return;
    }
    // Registering anew brings the table into line: a change to read-only drops this object's
    // entry, and a change to writable adds one if the path is free.
    UnregisterPath();
    mWritePermissions = permissions;
    RegisterPath();
}

std::optional<uint32_t> VolumeData::volumeHandle() {
    // Every request may open the file. A database that the library rejects throws here the first
    // time; after that, the remembered failure gives an empty handle.
    if (!mVolumeHandle) InitializeExistingVoxelithVolume();
    return mVolumeHandle;
}

VoxelRegion VolumeData::enclosingRegion() const {
    // Does not open the volume as volumeHandle() would, so a closed one yields a default region.
    if (!mVolumeHandle) return {};
    const auto b = VoxelithDLL::GetEnclosingRegion(*mVolumeHandle);
    return {{b[0], b[1], b[2]}, {b[3], b[4], b[5]}};
}

void VolumeData::CommitChanges() {
    // With nothing open there is nothing to commit, so even a read-only object returns here
    // without throwing.
    if (!mVolumeHandle) return;
    if (mWritePermissions == WritePermissions::ReadOnly) {
        throw std::logic_error("Cannot commit changes to read-only voxel database (" + fullPathToVoxelDatabase() + ")");
    }
    // The order matters: accepting moves the edits into the database, and discarding then clears
    // the overrides. The other way round the edits would be lost.
    VoxelithDLL::AcceptOverrideChunks(*mVolumeHandle);
    VoxelithDLL::DiscardOverrideChunks(*mVolumeHandle);
}

void VolumeData::DiscardChanges() {
    if (mVolumeHandle) VoxelithDLL::DiscardOverrideChunks(*mVolumeHandle);
}

void VolumeData::InitializeEmptyVoxelithVolume(const VoxelRegion& region) {
    if (initializeAlreadyFailed_) return;
    const auto path = FullPath();
    try {
        // Thrown inside the try so that a missing path ends in the same handler as a library
        // failure. Both are logged and remembered, and do not reach the caller.
        if (!path) throw VoxelithException("no usable path");
        mVolumeHandle = NewEmptyVolume(region, path->string());
        // Marks the file as this object's own, which the destructor requires before it deletes a
        // temporary database.
        createdHere_ = true;
    } catch (const VoxelithException& failure) {
        mVolumeHandle.reset();
        initializeAlreadyFailed_ = true;
        console::Error("{}", failure.what());
        console::Error("Failed to open voxel database '{}'", path ? path->string() : relativePathToVoxelDatabase);
    }
}

void VolumeData::InitializeExistingVoxelithVolume() {
    if (initializeAlreadyFailed_) return;
    const auto path = FullPath();
    if (!path || !fs::is_regular_file(*path)) {
        LogService::Log("<color=red>地形文件不存在：{0}</color>", path ? path->string() : relativePathToVoxelDatabase);
        // Remembered so that the frame-by-frame requests for a handle do not look for the file and
        // log its absence each time.
        initializeAlreadyFailed_ = true;
        return;
    }
    try {
        mVolumeHandle = OpenVolume(path->string());
    } catch (const VoxelithException&) {
        // A damaged file is not read again every frame.
        initializeAlreadyFailed_ = true;
        // The first caller learns of the failure by the exception, later ones by the empty handle.
        throw;
    }
}

void VolumeData::ShutdownVoxelithVolume() {
    if (!mVolumeHandle) return;
    const uint32_t handle = *mVolumeHandle;
    // Cleared before the library is called, so that a failure below cannot leave a handle behind
    // for reuse, and a second shutdown returns at once.
    mVolumeHandle.reset();
    const bool editing = QVAppService::sharedInstance().IsStudioAndNonePlay();
    // Closing keeps edits only while editing in the studio, and only on writable data. In play
    // they are discarded unless CommitChanges ran first, as it does for writable data when a
    // terrain volume is disabled.
    if (editing && mWritePermissions == WritePermissions::ReadWrite) {
        VoxelithDLL::AcceptOverrideChunks(handle);
        VoxelithDLL::DiscardOverrideChunks(handle);
    } else {
        VoxelithDLL::DiscardOverrideChunks(handle);
    }
    VoxelithDLL::DeleteVolume(handle);
}

std::optional<uint32_t> VolumeData::HandleFor(int32_t x, int32_t y, int32_t z) {
    const auto handle = volumeHandle();
    if (!handle) return std::nullopt;
    const VoxelRegion region = enclosingRegion();
    const std::array<int32_t, 3> at{x, y, z};
    for (int axis = 0; axis < 3; ++axis) {
        // Both corners are inclusive: on an axis from 0 to 63, position 63 is accepted and 64 is
        // refused.
        if (at[axis] < region.lowerCorner[axis] || at[axis] > region.upperCorner[axis]) return std::nullopt;
    }
    return handle;
}

uint32_t TerrainVolumeData::NewEmptyVolume(const VoxelRegion& region, const std::string& path) {
    return VoxelithDLL::NewEmptyTerrainVolume(region.lowerCorner[0], region.lowerCorner[1], region.lowerCorner[2],
                                              region.upperCorner[0], region.upperCorner[1], region.upperCorner[2], path,
                                              DefaultBaseNodeSize);
}

uint32_t TerrainVolumeData::OpenVolume(const std::string& path) {
    // The permission goes over as the enum's number, so its values must stay those that the
    // library expects.
    return VoxelithDLL::NewTerrainVolumeFromVDB(path, static_cast<uint32_t>(writePermissions()), DefaultBaseNodeSize);
}

MaterialSet TerrainVolumeData::GetVoxel(int32_t x, int32_t y, int32_t z) {
    const auto handle = volumeHandle();
    // A volume that cannot be opened reads as a default material set, which a caller cannot tell
    // from a stored voxel of that value.
    return handle ? VoxelithDLL::GetMaterialSetVoxel(*handle, x, y, z) : MaterialSet{};
}

void TerrainVolumeData::SetVoxel(int32_t x, int32_t y, int32_t z, const MaterialSet& voxel) {
    // A position outside the region, like a volume that is not open, makes the write vanish
    // without a message.
    if (const auto handle = HandleFor(x, y, z)) VoxelithDLL::SetVoxel(*handle, x, y, z, voxel);
}

void TerrainVolumeData::SaveTerrainMesh(const std::string& path) {
    if (const auto handle = volumeHandle()) VoxelithDLL::SaveTerrainMesh(*handle, path);
}

uint32_t ColoredCubesVolumeData::NewEmptyVolume(const VoxelRegion& region, const std::string& path) {
    return VoxelithDLL::NewEmptyColoredCubesVolume(region.lowerCorner[0], region.lowerCorner[1], region.lowerCorner[2],
                                                   region.upperCorner[0], region.upperCorner[1], region.upperCorner[2],
                                                   path, DefaultBaseNodeSize);
}

uint32_t ColoredCubesVolumeData::OpenVolume(const std::string& path) {
    return VoxelithDLL::NewColoredCubesVolumeFromVDB(path, static_cast<uint32_t>(writePermissions()),
                                                     DefaultBaseNodeSize);
}

QuantizedColor ColoredCubesVolumeData::GetVoxel(int32_t x, int32_t y, int32_t z) {
    const auto handle = volumeHandle();
    // The same rule as for terrain: without a handle, a default colour is returned.
    return handle ? VoxelithDLL::GetQuantizedColorVoxel(*handle, x, y, z) : QuantizedColor{};
}

void ColoredCubesVolumeData::SetVoxel(int32_t x, int32_t y, int32_t z, QuantizedColor voxel) {
    if (const auto handle = HandleFor(x, y, z)) VoxelithDLL::SetVoxel(*handle, x, y, z, voxel);
}

void VolumeData::RegisterPath() {
    if (relativePathToVoxelDatabase.empty()) return;
    const auto path = FullPath();
    if (!path) return;
    auto& paths = PathsAndAssets();
    const auto found = paths.find(path->string());
    // An existing entry is never replaced. If object 1 writes a database and object 2 then names
    // it, even for reading only, object 2 is warned and object 1 stays on record.
    if (found != paths.end()) {
        if (found->second != instanceId_) {
            console::Warning(
                "Volume data {} and {} both use the voxel database '{}' for writing; delete one of the two, or the "
                "second may overwrite the first's changes",
                found->second, instanceId_, path->string());
        }
        return;
    }
    if (mWritePermissions == WritePermissions::ReadWrite) paths.emplace(path->string(), instanceId_);
}

void VolumeData::UnregisterPath() {
    auto& paths = PathsAndAssets();
    // Matches by id and not by path, because the path may have been changed since it was
    // registered.
    std::erase_if(paths, [this](const auto& entry) { return entry.second == instanceId_; });
}

}  // namespace qv
