#include "world/terrain/volume_data.h"

#include <fmt/format.h>

#include <map>
#include <random>
#include <stdexcept>

#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/base/console.h"
#include "engine/io/folders.h"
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
    return ++next;
}

/// Whether `path` stays below `base`, by its words and by the file system's links.
bool LiesBelow(const fs::path& base, const fs::path& relative) {
    if (base.empty() || relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
    const fs::path normal = relative.lexically_normal();
    if (normal.empty() || *normal.begin() == "..") return false;
    std::error_code error;
    const fs::path root = fs::weakly_canonical(base, error);
    if (error) return false;
    const fs::path full = fs::weakly_canonical(base / relative, error);
    if (error) return false;
    const fs::path rest = full.lexically_relative(root);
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

std::string GenerateRandomVoxelDatabaseName() {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int32_t> number(0, INT32_MAX);
    return fmt::format("{:08X}.vdb", number(generator));
}

TerrainVolumeData::TerrainVolumeData() : instanceId_(NextInstanceId()) {}

TerrainVolumeData::~TerrainVolumeData() {
    try {
        ShutdownVoxelithVolume();
    } catch (const std::exception& failure) {
        console::Error("Failed to close voxel database: {}", failure.what());
    }
    if (basePath == VoxelDatabasePaths::Temporary && createdHere_) {
        if (const auto path = FullPath()) {
            std::error_code error;
            fs::remove(*path, error);
            if (fs::exists(*path, error)) console::Warning("Failed to delete voxel database from temporary cache");
        }
    }
    UnregisterPath();
}

std::shared_ptr<TerrainVolumeData> TerrainVolumeData::CreateEmptyVolumeData(const VoxelRegion& region,
                                                                            const std::string& path) {
    auto data = std::make_shared<TerrainVolumeData>();
    if (path.empty()) {
        data->basePath = VoxelDatabasePaths::Temporary;
        data->relativePathToVoxelDatabase = GenerateRandomVoxelDatabaseName();
        std::error_code error;
        fs::create_directories(Paths::temporaryCache(), error);
    } else if (fs::path(path).is_absolute()) {
        data->basePath = VoxelDatabasePaths::Root;
        data->relativePathToVoxelDatabase = path;
    } else {
        data->basePath = VoxelDatabasePaths::Streaming;
        data->relativePathToVoxelDatabase = path;
        console::Warning(
            "You should not provide a relative path when creating empty volume data in play mode, because the "
            "streaming assets folder might not have write access.");
    }
    data->mWritePermissions = WritePermissions::ReadWrite;
    data->InitializeEmptyVoxelithVolume(region);
    data->RegisterPath();
    return data;
}

std::shared_ptr<TerrainVolumeData> TerrainVolumeData::CreateFromVoxelDatabase(const std::string& path,
                                                                              WritePermissions permissions) {
    auto data = std::make_shared<TerrainVolumeData>();
    data->basePath = fs::path(path).is_absolute() ? VoxelDatabasePaths::Root : VoxelDatabasePaths::Streaming;
    data->relativePathToVoxelDatabase = path;
    data->mWritePermissions = permissions;
    data->InitializeExistingVoxelithVolume();
    data->RegisterPath();
    return data;
}

std::optional<fs::path> TerrainVolumeData::FullPath() const {
    if (relativePathToVoxelDatabase.empty()) return std::nullopt;
    fs::path base;
    switch (basePath) {
        case VoxelDatabasePaths::Streaming: base = Paths::voxelDatabases(); break;
        case VoxelDatabasePaths::Temporary: base = Paths::temporaryCache(); break;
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
        return std::nullopt;
    }
    return base / relative;
}

std::string TerrainVolumeData::fullPathToVoxelDatabase() const {
    if (relativePathToVoxelDatabase.empty()) {
        throw std::invalid_argument(
            "The relative path to the voxel database should always exist. Make sure the volume data has a path.");
    }
    if (const auto path = FullPath()) return path->string();
    throw std::invalid_argument("The voxel database path is refused: " + relativePathToVoxelDatabase);
}

void TerrainVolumeData::setWritePermissions(WritePermissions permissions) {
    if (permissions == mWritePermissions) return;
    if (mVolumeHandle) {
        console::Error("Cannot change write permissions on open volume data");
        return;
    }
    UnregisterPath();
    mWritePermissions = permissions;
    RegisterPath();
}

std::optional<uint32_t> TerrainVolumeData::volumeHandle() {
    if (!mVolumeHandle) InitializeExistingVoxelithVolume();
    return mVolumeHandle;
}

VoxelRegion TerrainVolumeData::enclosingRegion() const {
    if (!mVolumeHandle) return {};
    const auto b = VoxelithDLL::GetEnclosingRegion(*mVolumeHandle);
    return {{b[0], b[1], b[2]}, {b[3], b[4], b[5]}};
}

void TerrainVolumeData::CommitChanges() {
    if (!mVolumeHandle) return;
    if (mWritePermissions == WritePermissions::ReadOnly) {
        throw std::logic_error("Cannot commit changes to read-only voxel database (" + fullPathToVoxelDatabase() + ")");
    }
    VoxelithDLL::AcceptOverrideChunks(*mVolumeHandle);
    VoxelithDLL::DiscardOverrideChunks(*mVolumeHandle);
}

void TerrainVolumeData::DiscardChanges() {
    if (mVolumeHandle) VoxelithDLL::DiscardOverrideChunks(*mVolumeHandle);
}

void TerrainVolumeData::InitializeEmptyVoxelithVolume(const VoxelRegion& region) {
    if (initializeAlreadyFailed_) return;
    const auto path = FullPath();
    try {
        if (!path) throw VoxelithException("no usable path");
        mVolumeHandle = VoxelithDLL::NewEmptyTerrainVolume(
            region.lowerCorner[0], region.lowerCorner[1], region.lowerCorner[2], region.upperCorner[0],
            region.upperCorner[1], region.upperCorner[2], path->string(), DefaultBaseNodeSize);
        createdHere_ = true;
    } catch (const VoxelithException& failure) {
        mVolumeHandle.reset();
        initializeAlreadyFailed_ = true;
        console::Error("{}", failure.what());
        console::Error("Failed to open voxel database '{}'", path ? path->string() : relativePathToVoxelDatabase);
    }
}

void TerrainVolumeData::InitializeExistingVoxelithVolume() {
    if (initializeAlreadyFailed_) return;
    const auto path = FullPath();
    if (!path || !fs::is_regular_file(*path)) {
        LogService::Log("<color=red>地形文件不存在：{0}</color>", path ? path->string() : relativePathToVoxelDatabase);
        initializeAlreadyFailed_ = true;
        return;
    }
    try {
        mVolumeHandle = VoxelithDLL::NewTerrainVolumeFromVDB(path->string(), static_cast<uint32_t>(mWritePermissions),
                                                             DefaultBaseNodeSize);
    } catch (const VoxelithException&) {
        // A damaged file is not read again every frame.
        initializeAlreadyFailed_ = true;
        throw;
    }
}

void TerrainVolumeData::ShutdownVoxelithVolume() {
    if (!mVolumeHandle) return;
    const uint32_t handle = *mVolumeHandle;
    mVolumeHandle.reset();
    const bool editing = QVAppService::sharedInstance().IsStudioAndNonePlay();
    if (editing && mWritePermissions == WritePermissions::ReadWrite) {
        VoxelithDLL::AcceptOverrideChunks(handle);
        VoxelithDLL::DiscardOverrideChunks(handle);
    } else {
        VoxelithDLL::DiscardOverrideChunks(handle);
    }
    VoxelithDLL::DeleteVolume(handle);
}

MaterialSet TerrainVolumeData::GetVoxel(int32_t x, int32_t y, int32_t z) {
    const auto handle = volumeHandle();
    return handle ? VoxelithDLL::GetVoxel(*handle, x, y, z) : MaterialSet{};
}

void TerrainVolumeData::SetVoxel(int32_t x, int32_t y, int32_t z, const MaterialSet& voxel) {
    const auto handle = volumeHandle();
    if (!handle) return;
    const VoxelRegion region = enclosingRegion();
    const std::array<int32_t, 3> at{x, y, z};
    for (int axis = 0; axis < 3; ++axis) {
        if (at[axis] < region.lowerCorner[axis] || at[axis] > region.upperCorner[axis]) return;
    }
    VoxelithDLL::SetVoxel(*handle, x, y, z, voxel);
}

void TerrainVolumeData::SaveTerrainMesh(const std::string& path) {
    if (const auto handle = volumeHandle()) VoxelithDLL::SaveTerrainMesh(*handle, path);
}

void TerrainVolumeData::RegisterPath() {
    if (relativePathToVoxelDatabase.empty()) return;
    const auto path = FullPath();
    if (!path) return;
    auto& paths = PathsAndAssets();
    const auto found = paths.find(path->string());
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

void TerrainVolumeData::UnregisterPath() {
    auto& paths = PathsAndAssets();
    std::erase_if(paths, [this](const auto& entry) { return entry.second == instanceId_; });
}

}  // namespace qv
