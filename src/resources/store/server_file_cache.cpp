/*
 * Keeps a map from server names to file names in step with the cache folder. The constructor loads
 * the index and reconciles it with the folder; Store, Register and Evict then change the map in
 * memory. CacheServerIndex has to be called to save those changes, because a file missing from the
 * saved index is deleted as a stray at the next start.
 */
#include "resources/store/server_file_cache.h"

#include "core/runtime/log_service.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "resources/store/asset_ids.h"
#include "resources/store/index_files.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

fs::path IndexPath() {
    return DataFolder() / "assets/ServerIndex";
}

std::string KeyOf(const std::string& id, EAssetType type) {
    // "abc" is entered as "abc&etc" for a texture and as "abc" for every other type.
    return type == EAssetType::Texture2D ? id + "&etc" : id;
}

std::set<std::string> ListFiles(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error); !error && entry != end(entry); entry.increment(error)) {
        // If the kind of an entry cannot be found out, is_directory gives false and the entry
        // counts as a file.
        if (std::error_code unknown; !entry->is_directory(unknown)) names.insert(entry->path().filename());
    }
    return names;
}

}  // namespace

fs::path ServerFileCache::Folder() {
    return DataFolder() / "assets/server";
}

ServerFileCache::ServerFileCache() {
    std::error_code reportedByTheFirstWrite;
    fs::create_directories(Folder(), reportedByTheFirstWrite);
    // The index must be read first, or each file in the folder would look like a stray.
    ReadIndex();
    MatchIndexToFolder();
}

void ServerFileCache::ReadIndex() {
    const std::optional<FileIndex> index = ReadFileIndex(IndexPath());
    // Nothing has been entered yet, so this writes an empty index, and the matching that follows
    // treats all files present as strays.
    if (!index) return CacheServerIndex();
    for (const FileInfo& file : index->Files) files_[file.Name] = file.FileName;
}

void ServerFileCache::MatchIndexToFolder() {
    const std::set<std::string> present = ListFiles(Folder());
    std::set<std::string> strays = present;
    for (auto entry = files_.begin(); entry != files_.end();) {
        // Two entries may name one file, as a texture and another use of the same id do; erasing
        // it twice does no harm.
        strays.erase(entry->second);
        entry = present.contains(entry->second) ? std::next(entry) : files_.Remove(entry);
    }
    for (const std::string& name : strays) {
        LogService::LogWarning("Delete file {0}", name);
        if (std::error_code error; !fs::remove(Folder() / name, error)) {
            LogService::LogWarning("Delete file failed.{0}", name);
        }
    }
}

bool ServerFileCache::IsServerFileCache(const std::string& id, EAssetType type) const {
    return files_.Contains(KeyOf(id, type));
}

bool ServerFileCache::Store(const std::string& id, EAssetType type, ByteView data) {
    // An entry that exists wins over new data, so changed content needs an Evict first.
    if (IsServerFileCache(id, type)) return true;
    // The file is written before it is entered, so a failed write adds no entry.
    if (!WriteFileAtomically(GetAnimPath(id), data)) return false;
    Register(id, type);
    return true;
}

void ServerFileCache::Register(const std::string& id, EAssetType type) {
    files_.TryAdd(KeyOf(id, type), GetHexName(id));
}

void ServerFileCache::Evict(const std::string& id) {
    files_.Remove(KeyOf(id, EAssetType::Texture2D));
    // None stands for all types but textures here, as KeyOf gives them the same key.
    files_.Remove(KeyOf(id, EAssetType::None));
    std::error_code leftForTheNextStart;
    // A file that cannot be deleted has lost its entries, so MatchIndexToFolder takes it for a
    // stray once the index has been saved.
    fs::remove(GetAnimPath(id), leftForTheNextStart);
}

void ServerFileCache::CacheServerIndex() const {
    FileIndex index;
    for (const auto& [name, fileName] : files_) index.Files.push_back({.FileName = fileName, .Name = name});
    WriteFileIndex(IndexPath(), index);
}

}  // namespace qv
