#pragma once

#include <unordered_map>

#include "resources/store/file_info_detail.h"
#include "resources/store/index_files.h"
#include "resources/store/server_file_cache.h"

namespace qv {

/// Turns asset ids into files and URLs, and keeps those answers in step with the disk cache.
class AssetLocator {
public:
    /// Opens the disk caches.
    AssetLocator();

    /// An id of no known scheme, or one that leads out of its folder, gets an empty `DetailId` and path.
    const FileInfoDetail& GetFileInfo(const std::string& assetId, EAssetType type);

    bool IsServerFileCache(const std::string& id, EAssetType type) const { return cache_.IsServerFileCache(id, type); }

    /// Stores the downloaded file of the server name `id`, which `assetId` is read from thereafter.
    void CacheServerFile(const std::string& id, const std::string& assetId, ByteView data, EAssetType type);
    /// The same for a file that lies at `GetAnimPath(id)` already.
    void CacheServerFile(const std::string& id, const std::string& assetId);
    /// Takes back a download that turned out to be unusable, so that the next request asks the server again.
    void Evict(const std::string& id);

    /// The server name under which a "qvlocal://" id has been uploaded, or "".
    std::string GetSeverName4LocalName(const std::string& assetId) const;
    /// As read at start-up. The importer adds to it, and writes the file.
    Local2ServerFiles& UploadedFiles() { return uploaded_; }

private:
    FileInfoDetail Resolve(const std::string& assetId, EAssetType type) const;
    void PlaceServerFile(FileInfoDetail& detail, std::string id) const;
    void MakeLocal(const std::string& assetId);

    ServerFileCache cache_;
    Local2ServerFiles uploaded_;
    std::unordered_map<std::string, FileInfoDetail> infoList_;
};

}  // namespace qv
