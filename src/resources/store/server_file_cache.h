#pragma once

#include <filesystem>
#include <string>

#include "core/scene_format/enums/object_enums.h"
#include "engine/base/bytes.h"
#include "engine/base/ordered_map.h"

namespace qv {

/// The files of the content servers that this device has downloaded, and their index.
class ServerFileCache {
public:
    static std::filesystem::path Folder();

    /// Reads the index, drops the entries whose files are gone and deletes the files that no entry names.
    ServerFileCache();

    /// A texture has an entry of its own, but shares the file with other uses of its name.
    bool IsServerFileCache(const std::string& id, EAssetType type) const;

    /// Writes the file and enters it, unless it is there. False if it could not be written.
    bool Store(const std::string& id, EAssetType type, ByteView data);
    /// Enters a file that lies at `GetAnimPath(id)`.
    void Register(const std::string& id, EAssetType type);
    /// Deletes the file and its entries.
    void Evict(const std::string& id);

    /// Writes the index; a failure is logged.
    void CacheServerIndex() const;

private:
    void ReadIndex();
    void MatchIndexToFolder();

    /// From an entry's name to its file's.
    OrderedMap<std::string, std::string> files_;
};

}  // namespace qv
