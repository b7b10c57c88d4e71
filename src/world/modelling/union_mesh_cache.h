#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace qv {

namespace render {
class Mesh;
}

/// The editor's disk cache of union meshes under local GUIDs, one text file per GUID in the folder "UnionMeshCache"
/// of the open project. Off until a project is opened; then on for the rest of the process.
namespace UnionMeshCache {

/// Opens the cache of the project folder, making its cache folder when missing, and reads every file in it.
/// Throws std::filesystem::filesystem_error.
void InitializeCache(const std::filesystem::path& projectFolder);

/// Writes the mesh's file, unless the cache is off, the GUID is not local or it was in the folder when the cache
/// was opened. Throws std::runtime_error when the file cannot be written.
void AddUnionCache(const std::string& guid, const render::Mesh& mesh);

/// The mesh text of a local GUID, from the folder as it was opened or from its file now; nothing when the cache is
/// off, the GUID is not local or there is no such file. Throws std::filesystem::filesystem_error.
std::optional<std::string> GetUnionCache(const std::string& guid);

/// Moves the project folder, replacing whatever stands at the new path. Throws std::filesystem::filesystem_error.
void ChangeMapName(const std::filesystem::path& newProjectFolder);

/// Removes the cached files and then the cache folder. Throws std::filesystem::filesystem_error.
void ClearUnionCache();

/// The cache folder, empty while the cache is off.
const std::filesystem::path& CacheFolder();

/// Off again, as at start: for tests.
void Reset();

}  // namespace UnionMeshCache

}  // namespace qv
