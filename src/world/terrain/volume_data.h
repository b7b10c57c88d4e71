#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/scene_format/enums/environment_enums.h"
#include "engine/voxel/voxel_api.h"

namespace qv {

/// A voxel region, both corners inclusive.
struct VoxelRegion {
    std::array<int32_t, 3> lowerCorner{};
    std::array<int32_t, 3> upperCorner{};

    /// "Region(lx, ly, lz, ux, uy, uz)".
    std::string ToString() const;
    bool operator==(const VoxelRegion&) const = default;
};

/// The folders below which voxel databases lie.
namespace Paths {
/// Shipped databases: "Voxelith/VoxelDatabases" in the content folder.
std::filesystem::path voxelDatabases();
/// Where databases that the program makes for itself go; emptied by nobody else.
std::filesystem::path temporaryCache();
}  // namespace Paths

/// One voxel database file and the volume opened from it. The volume opens on first use of `volumeHandle`, and closes
/// on `ShutdownVoxelithVolume` or when the object dies. Main thread only.
class TerrainVolumeData {
public:
    static constexpr uint32_t DefaultBaseNodeSize = 32;

    TerrainVolumeData();
    /// Shuts the volume down; a temporary database that this object made goes with it.
    ~TerrainVolumeData();
    TerrainVolumeData(const TerrainVolumeData&) = delete;
    TerrainVolumeData& operator=(const TerrainVolumeData&) = delete;

    /// A new, empty database over the region. Without a path it is a temporary one with a random name, deleted with
    /// the object; an absolute path is taken as it stands, a relative one lies below the shipped databases.
    static std::shared_ptr<TerrainVolumeData> CreateEmptyVolumeData(const VoxelRegion& region,
                                                                    const std::string& path = {});
    /// Opens an existing database: an absolute path as it stands, a relative one below the shipped databases.
    static std::shared_ptr<TerrainVolumeData> CreateFromVoxelDatabase(const std::string& path,
                                                                      WritePermissions permissions);

    VoxelDatabasePaths basePath = VoxelDatabasePaths::Streaming;
    /// The folder of `ScenePath`.
    std::string scenePath;
    std::string relativePathToVoxelDatabase;
    /// Set when the base and the path came from a map, a script or a peer. Such a path may not name `Root`, nor leave
    /// its base folder: it is refused with a logged line, and the volume stays closed.
    bool pathFromOutside = false;

    /// The database file; none, with a logged line, for an empty or a refused path.
    std::optional<std::filesystem::path> FullPath() const;
    /// As FullPath, but throws std::invalid_argument where that gives none.
    std::string fullPathToVoxelDatabase() const;

    WritePermissions writePermissions() const { return mWritePermissions; }
    /// Refused, with an error logged, while the volume is open.
    void setWritePermissions(WritePermissions permissions);

    /// The open volume, opening it first if that has not failed since the last `Enable`.
    std::optional<uint32_t> volumeHandle();
    bool IsVolumeHandleNull() const { return !mVolumeHandle; }
    /// Whether the last open failed; no other is tried until `Enable`.
    bool InitializeAlreadyFailed() const { return initializeAlreadyFailed_; }
    /// Zeros while no volume is open.
    VoxelRegion enclosingRegion() const;

    /// Writes the pending edits to the database. Throws std::logic_error for a read-only one.
    void CommitChanges();
    void DiscardChanges();
    void InitializeEmptyVoxelithVolume(const VoxelRegion& region);
    void InitializeExistingVoxelithVolume();
    /// Closes the volume; edits reach the file only where the editor is not playing and the data may be written.
    void ShutdownVoxelithVolume();

    /// Lets a failed open be tried again.
    void Enable() { initializeAlreadyFailed_ = false; }
    void Disable() { ShutdownVoxelithVolume(); }

    /// An all-zero voxel without a volume.
    MaterialSet GetVoxel(int32_t x, int32_t y, int32_t z);
    /// Ignored outside the region or without a volume.
    void SetVoxel(int32_t x, int32_t y, int32_t z, const MaterialSet& voxel);
    void SaveTerrainMesh(const std::string& path);

    /// A number of this object, for messages and the registry of writable databases.
    int32_t InstanceId() const { return instanceId_; }

private:
    void RegisterPath();
    void UnregisterPath();

    WritePermissions mWritePermissions = WritePermissions::ReadOnly;
    std::optional<uint32_t> mVolumeHandle;
    bool initializeAlreadyFailed_ = false;
    /// The program made this database itself, so that it may delete it when it is temporary.
    bool createdHere_ = false;
    int32_t instanceId_;
};

/// A database name of eight random hexadecimal digits and ".vdb".
std::string GenerateRandomVoxelDatabaseName();

}  // namespace qv
