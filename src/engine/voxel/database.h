#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/bytes.h"
#include "engine/voxel/region.h"

struct sqlite3;

namespace qv::voxel {

/// What a database's chunks hold: terrain voxels (`MaterialSet`) or packed colours of cubes.
enum class VolumeKind : int64_t { Terrain = 0, ColoredCubes = 1 };

/// A voxel database: one SQLite file with the volume's region, its chunks as rows keyed by chunk coordinates, and the
/// edits not yet accepted ("override chunks") in a table of their own. Every value is bound as a parameter.
class Database {
public:
    /// A new file; throws `VoxelError` if one exists at the path.
    static std::unique_ptr<Database> Create(const std::string& path, const Region& region,
                                            VolumeKind kind = VolumeKind::Terrain);
    /// An existing file of that kind, or of any kind without one (a file that names none holds terrain). A read-only
    /// open never writes to it; a read-write one drops the override chunks that an earlier process left behind, since
    /// nobody accepted them.
    static std::unique_ptr<Database> Open(const std::string& path, bool writable,
                                          std::optional<VolumeKind> kind = VolumeKind::Terrain);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& Path() const { return path_; }
    const Region& GetRegion() const { return region_; }
    bool IsWritable() const { return writable_; }

    /// The stored chunk, from the override table when `pending` and it is there.
    std::optional<Bytes> ReadChunk(Int3 key, bool pending) const;
    /// Keeps an edited chunk aside until it is accepted or discarded.
    void WriteOverride(Int3 key, ByteView data);
    /// In one transaction: writes `edited` aside, moves every override chunk into the chunks, empties the overrides.
    void Accept(const std::vector<std::pair<Int3, Bytes>>& edited);
    void DiscardOverrides();
    /// Every chunk stored, accepted or not.
    std::vector<Int3> StoredChunks() const;
    /// What SQLite's integrity check says: "ok" for a sound file.
    std::string CheckIntegrity() const;

private:
    Database(std::string path, sqlite3* db, bool writable);
    void Execute(const char* sql) const;
    void ReadMeta(std::optional<VolumeKind> kind);

    std::string path_;
    sqlite3* db_;
    bool writable_;
    Region region_;
};

}  // namespace qv::voxel
