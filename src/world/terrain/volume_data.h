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
/// The voxel library's own files: "Voxelith/SDK" in the content folder.
std::filesystem::path SDK();
/// Databases made for assets: "Voxelith/VoxelDatabases/CreatedForAssets" in the content folder.
std::filesystem::path voxelDatabasesCreatedForAssets();
}  // namespace Paths

/// A packed colour of a coloured-cube voxel: red in bits 31-27, green 26-21, blue 20-16, alpha 15-12. A channel's
/// 8-bit value is its field times 255 / its largest value in integers (8, 4, 8 and 17); a voxel of alpha 0 is empty.
struct QuantizedColor {
    uint32_t color = 0;

    QuantizedColor() = default;
    explicit QuantizedColor(uint32_t packed) : color(packed) {}
    QuantizedColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);

    uint8_t red() const;
    uint8_t green() const;
    uint8_t blue() const;
    uint8_t alpha() const;
    bool operator==(const QuantizedColor&) const = default;
};

/// One voxel database file and the volume opened from it: the path, the permissions and the native handle that both
/// kinds share. The volume opens on first use of `volumeHandle`, and closes on `ShutdownVoxelithVolume` or when the
/// object dies. Main thread only.
class VolumeData {
public:
    static constexpr uint32_t DefaultBaseNodeSize = 32;

    VolumeData(const VolumeData&) = delete;
    VolumeData& operator=(const VolumeData&) = delete;
    /// Shuts the volume down; a temporary database that this object made goes with it.
    virtual ~VolumeData();

    /// A new, empty database of the kind over the region. Without a path it is a temporary one with a random name,
    /// deleted with the object; an absolute path is taken as it stands, a relative one lies below the shipped
    /// databases.
    template <class Kind>
    static std::shared_ptr<Kind> CreateEmptyVolumeData(const VoxelRegion& region, const std::string& path = {}) {
        auto data = std::make_shared<Kind>();
        static_cast<VolumeData&>(*data).SetUpEmpty(region, path);
        return data;
    }
    /// Opens an existing database of the kind: an absolute path as it stands, a relative one below the shipped ones.
    template <class Kind>
    static std::shared_ptr<Kind> CreateFromVoxelDatabase(const std::string& path, WritePermissions permissions) {
        auto data = std::make_shared<Kind>();
        static_cast<VolumeData&>(*data).SetUpExisting(path, permissions);
        return data;
    }

    VoxelDatabasePaths basePath = VoxelDatabasePaths::Streaming;
    /// The folder of `ScenePath`.
    std::string scenePath;
    std::string relativePathToVoxelDatabase;
    /// Kept with the object; nothing reads it.
    std::string relativePathToMeshFile;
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
    virtual void CommitChanges();
    virtual void DiscardChanges();
    virtual void InitializeEmptyVoxelithVolume(const VoxelRegion& region);
    virtual void InitializeExistingVoxelithVolume();
    /// Closes the volume; edits reach the file only where the editor is not playing and the data may be written.
    virtual void ShutdownVoxelithVolume();

    /// Lets a failed open be tried again.
    void Enable() { initializeAlreadyFailed_ = false; }
    void Disable() { ShutdownVoxelithVolume(); }

    /// A number of this object, for messages and the registry of writable databases.
    int32_t InstanceId() const { return instanceId_; }

protected:
    VolumeData();

    /// The kind's native constructors.
    virtual uint32_t NewEmptyVolume(const VoxelRegion& region, const std::string& path) = 0;
    virtual uint32_t OpenVolume(const std::string& path) = 0;
    /// The open volume, when the voxel lies within its region (bounds inclusive).
    std::optional<uint32_t> HandleFor(int32_t x, int32_t y, int32_t z);

private:
    void SetUpEmpty(const VoxelRegion& region, const std::string& path);
    void SetUpExisting(const std::string& path, WritePermissions permissions);
    void Close();
    void RegisterPath();
    void UnregisterPath();

    WritePermissions mWritePermissions = WritePermissions::ReadOnly;
    std::optional<uint32_t> mVolumeHandle;
    bool initializeAlreadyFailed_ = false;
    /// The program made this database itself, so that it may delete it when it is temporary.
    bool createdHere_ = false;
    int32_t instanceId_;
};

/// A volume of smooth terrain: one `MaterialSet` a voxel.
class TerrainVolumeData final : public VolumeData {
public:
    TerrainVolumeData() = default;

    static std::shared_ptr<TerrainVolumeData> CreateEmptyVolumeData(const VoxelRegion& region,
                                                                    const std::string& path = {}) {
        return VolumeData::CreateEmptyVolumeData<TerrainVolumeData>(region, path);
    }
    static std::shared_ptr<TerrainVolumeData> CreateFromVoxelDatabase(const std::string& path,
                                                                      WritePermissions permissions) {
        return VolumeData::CreateFromVoxelDatabase<TerrainVolumeData>(path, permissions);
    }

    /// An all-zero voxel without a volume.
    MaterialSet GetVoxel(int32_t x, int32_t y, int32_t z);
    /// Ignored outside the region or without a volume.
    void SetVoxel(int32_t x, int32_t y, int32_t z, const MaterialSet& voxel);
    void SaveTerrainMesh(const std::string& path);

private:
    uint32_t NewEmptyVolume(const VoxelRegion& region, const std::string& path) override;
    uint32_t OpenVolume(const std::string& path) override;
};

/// A volume of coloured cubes: one `QuantizedColor` a voxel.
class ColoredCubesVolumeData final : public VolumeData {
public:
    ColoredCubesVolumeData() = default;

    static std::shared_ptr<ColoredCubesVolumeData> CreateEmptyVolumeData(const VoxelRegion& region,
                                                                         const std::string& path = {}) {
        return VolumeData::CreateEmptyVolumeData<ColoredCubesVolumeData>(region, path);
    }
    static std::shared_ptr<ColoredCubesVolumeData> CreateFromVoxelDatabase(const std::string& path,
                                                                           WritePermissions permissions) {
        return VolumeData::CreateFromVoxelDatabase<ColoredCubesVolumeData>(path, permissions);
    }

    /// An empty voxel without a volume.
    QuantizedColor GetVoxel(int32_t x, int32_t y, int32_t z);
    /// Ignored outside the region or without a volume.
    void SetVoxel(int32_t x, int32_t y, int32_t z, QuantizedColor voxel);

private:
    uint32_t NewEmptyVolume(const VoxelRegion& region, const std::string& path) override;
    uint32_t OpenVolume(const std::string& path) override;
};

/// A database name of eight random hexadecimal digits and ".vdb".
std::string GenerateRandomVoxelDatabaseName();

}  // namespace qv
