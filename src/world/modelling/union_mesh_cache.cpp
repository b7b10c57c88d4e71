/*
 * Keeps union mesh texts on disk, one file per local GUID, behind a single process-wide state.
 * Opening the cache reads the folder into a dictionary; lookups try that dictionary first and the
 * disk second, while additions go to disk alone. An empty folder path means the cache is off, and
 * adding, looking up and clearing then do nothing.
 */
#include "world/modelling/union_mesh_cache.h"

#include <stdexcept>
#include <unordered_map>

#include "engine/io/files.h"
#include "world/modelling/union_mesh_text.h"

namespace qv::UnionMeshCache {

namespace fs = std::filesystem;

namespace {

// Below the project's folder; the trailing slash stays part of the folder's path.
constexpr const char* kCacheFolderName = "/UnionMeshCache/";

// The dictionary is keyed by GUID, not by path, so its entries stay valid when the project folder
// moves.
struct State {
    fs::path projectName;
    fs::path cacheUnionPath;
    std::unordered_map<std::string, std::string> cacheUnionDic;
};

State& TheCache() {
    static State state;
    return state;
}

}  // namespace

void InitializeCache(const fs::path& projectFolder) {
    State& cache = TheCache();
    cache.projectName = projectFolder;
    // Joined as strings because the path operator would treat the leading slash as a new root and
    // drop the project folder: "/work/demo" becomes "/work/demo/UnionMeshCache/".
    cache.cacheUnionPath = projectFolder.string() + kCacheFolderName;
    fs::create_directories(cache.cacheUnionPath);
    RemoveAbandonedWrites(cache.cacheUnionPath);
    for (const fs::directory_entry& entry : fs::directory_iterator(cache.cacheUnionPath)) {
        // A GUID names a file only in its decimal form; anything else in the folder is not a cached mesh.
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || !IsLocalUnionGuid(name) || cache.cacheUnionDic.contains(name)) continue;
        // An unreadable file is passed over here, so opening goes on; a later GetUnionCache for
        // that GUID tries the file again and throws if it still fails.
        if (std::optional<std::string> text = ReadTextFile(entry.path()))
            cache.cacheUnionDic.emplace(name, std::move(*text));
    }
}

void AddUnionCache(const std::string& guid, const render::Mesh& mesh) {
    State& cache = TheCache();
    if (cache.cacheUnionPath.empty() || !IsLocalUnionGuid(guid) || cache.cacheUnionDic.contains(guid)) return;
    if (!WriteFileAtomically(cache.cacheUnionPath / guid, UnionMeshText(mesh)))
        throw std::runtime_error("the union mesh " + guid + " could not be cached");
}

std::optional<std::string> GetUnionCache(const std::string& guid) {
    const State& cache = TheCache();
    if (cache.cacheUnionPath.empty() || !IsLocalUnionGuid(guid)) return std::nullopt;
    // Texts read at opening win over the disk. A file written since then is not in the dictionary
    // and is read anew on each request.
    if (const auto found = cache.cacheUnionDic.find(guid); found != cache.cacheUnionDic.end()) return found->second;
    const fs::path file = cache.cacheUnionPath / guid;
    if (!fs::is_regular_file(file)) return std::nullopt;
    std::optional<std::string> text = ReadTextFile(file);
    if (!text)
        throw fs::filesystem_error("the union mesh cache could not be read", file,
                                   std::make_error_code(std::errc::io_error));
    return text;
}

void ChangeMapName(const fs::path& newProjectFolder) {
    State& cache = TheCache();
    // This test must come before the removal below: with equal paths, remove_all would delete the
    // open project itself.
    if (newProjectFolder == cache.projectName) return;
    if (fs::exists(newProjectFolder)) fs::remove_all(newProjectFolder);
    if (cache.cacheUnionPath.empty() || !fs::exists(cache.cacheUnionPath)) return;
    // The whole project folder moves, the cache folder within it, so both stored paths must
    // follow.
    fs::rename(cache.projectName, newProjectFolder);
    cache.projectName = newProjectFolder;
    cache.cacheUnionPath = newProjectFolder.string() + kCacheFolderName;
}

void ClearUnionCache() {
    const State& cache = TheCache();
    if (cache.cacheUnionPath.empty() || !fs::exists(cache.cacheUnionPath)) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(cache.cacheUnionPath))
        if (entry.is_regular_file()) fs::remove(entry.path());
    // Removes an empty folder only; if a subfolder is left inside, this throws.
    fs::remove(cache.cacheUnionPath);
}

const fs::path& CacheFolder() {
    return TheCache().cacheUnionPath;
}

void Reset() {
    // Empties the paths and the dictionary in memory; files on disk stay.
    TheCache() = {};
}

}  // namespace qv::UnionMeshCache
