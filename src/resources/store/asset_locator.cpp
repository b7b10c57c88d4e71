/*
 * Turns an asset id into a file on disk or a server URL by the scheme it starts with, and keeps
 * each answer in `infoList_`. `GetFileInfo` resolves an id at its first request; later requests
 * reuse the entry and only look again whether a server file has reached the cache. Storing or
 * evicting a file changes the cache first and the remembered entries after it, so that both agree.
 */
#include "resources/store/asset_locator.h"

#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "resources/store/asset_ids.h"

namespace qv {
namespace {

std::filesystem::path LocalFolder() {
    return DataFolder() / "assets/local";
}

/// What follows the scheme, if the id has it. Only the scheme's name is compared, not the "://".
std::optional<std::string> AfterScheme(const std::string& assetId, std::string_view scheme) {
    if (!assetId.starts_with(scheme.substr(0, scheme.find(':')))) return std::nullopt;
    return assetId.substr(std::min(scheme.size(), assetId.size()));
}

/// Points the detail at a file under `folder`, or leaves it unusable if the name leads elsewhere.
bool PlaceFile(FileInfoDetail& detail, const std::string& id, const std::filesystem::path& folder,
               const std::string& name) {
    // An empty id is refused first, because `name` may carry an added extension and would then
    // look like a file, as ".qv" does.
    const auto path = id.empty() ? std::nullopt : SafeJoin(folder, name);
    if (!path) {
        LogService::LogWarning("The asset id \"{0}\" names no file in its folder", detail.DetailAssetId);
        return false;
    }
    detail.DetailId = id;
    detail.DetailFilePath = *path;
    return true;
}

// The type picks the folder and the extension: "QVTexture/mubu" as a Texture2D becomes
// "resource/localgameresource/qvtexture/mubu.ab", while "QVMesh/Cube" as neither String nor
// Texture2D becomes "QVMesh/Cube.qv".
void PlaceBuiltin(FileInfoDetail& detail, const std::string& id) {
    if (detail.DetailAssetType == EAssetType::String) {
        detail.DetailIsSourceFile = true;
        PlaceFile(detail, id, ContentFolder(), Contains(id, ".json") ? id : id + ".txt");
    } else if (detail.DetailAssetType == EAssetType::Texture2D) {
        detail.DetailIsSourceFile = detail.DetailIsAB = true;
        PlaceFile(detail, id, ContentFolder() / "resource/localgameresource", ToLower(id) + ".ab");
    } else {
        PlaceFile(detail, id, ContentFolder(), id + ".qv");
    }
}

// Needs `DetailId` to be set, as the path is made from it.
void PlaceInCache(FileInfoDetail& detail) {
    detail.DetailIsLocal = true;
    detail.DetailIsServer = false;
    detail.DetailFilePath = GetAnimPath(detail.DetailId);
}

}  // namespace

AssetLocator::AssetLocator()
    : uploaded_(ReadLocal2ServerFiles(DataFolder() / "assets/Local2ServerIndex").value_or(Local2ServerFiles{})) {
    std::error_code reportedByTheFirstWrite;
    std::filesystem::create_directories(LocalFolder(), reportedByTheFirstWrite);
}

// Entries are keyed by the id alone, so the type of the first request is the one that stays. The
// returned reference survives later insertions, as an unordered_map does not move its elements,
// but what it refers to can change from a URL to a cache path.
const FileInfoDetail& AssetLocator::GetFileInfo(const std::string& assetId, EAssetType type) {
    auto known = infoList_.find(assetId);
    if (known == infoList_.end()) known = infoList_.emplace(assetId, Resolve(assetId, type)).first;
    FileInfoDetail& detail = known->second;
    // The file may have arrived for another id of the same server name.
    if (detail.DetailIsServer && IsServerFileCache(detail.DetailId, detail.DetailAssetType)) PlaceInCache(detail);
    return detail;
}

FileInfoDetail AssetLocator::Resolve(const std::string& assetId, EAssetType type) const {
    FileInfoDetail detail{.DetailAssetId = assetId, .DetailAssetType = type};
    if (const auto builtin = AfterScheme(assetId, kBuiltinScheme)) {
        PlaceBuiltin(detail, *builtin);
    } else if (const auto local = AfterScheme(assetId, kLocalScheme)) {
        // The lookup takes the whole id, scheme included. Once uploaded, the file is placed like
        // any other server file and the local folder is no longer consulted.
        if (std::string uploaded = GetSeverName4LocalName(assetId); !uploaded.empty()) {
            PlaceServerFile(detail, std::move(uploaded));
        } else {
            detail.DetailIsLocal = PlaceFile(detail, *local, LocalFolder(), *local);
        }
    } else if (const auto resource = AfterScheme(assetId, kServerScheme)) {
        PlaceServerFile(detail, *resource);
    } else if (const auto image = AfterScheme(assetId, kImageScheme)) {
        detail.DetailIsSourceFile = true;
        PlaceServerFile(detail, *image);
    } else if (const auto texture = AfterScheme(assetId, kAvatarTextureScheme)) {
        // A cached file of this name wins over the one in the content folder. Without it the
        // server is not asked.
        if (IsServerFileCache(*texture, type)) {
            PlaceServerFile(detail, *texture);
        } else {
            detail.DetailIsLocal = PlaceFile(detail, *texture, ContentFolder() / "QVTexture", *texture);
        }
    }
    return detail;
}

// Tries the shipped files, then the disk cache, then the server. `DetailFilePath` therefore holds
// either a path or a URL, and `DetailIsServer` tells which.
void AssetLocator::PlaceServerFile(FileInfoDetail& detail, std::string id) const {
    detail.DetailId = std::move(id);
    // A few server files come with the program, such as the default pictures of new objects.
    if (const auto shipped = SafeJoin(ContentFolder() / "resource/server", detail.DetailId)) {
        if (std::error_code missing; std::filesystem::is_regular_file(*shipped, missing)) {
            detail.DetailIsLocal = true;
            detail.DetailIsServer = false;
            detail.DetailFilePath = *shipped;
            return;
        }
    }
    if (IsServerFileCache(detail.DetailId, detail.DetailAssetType)) return PlaceInCache(detail);
    detail.DetailFilePath = GetAssetUrlByFileName(detail.DetailId);
    detail.DetailIsLocal = false;
    detail.DetailIsServer = !detail.DetailFilePath.empty();
    // Without a URL the id is cleared as well, which marks the entry as unusable.
    if (!detail.DetailIsServer) detail.DetailId.clear();
}

void AssetLocator::CacheServerFile(const std::string& id, const std::string& assetId, ByteView data, EAssetType type) {
    // If storing fails, the entry keeps pointing to the server.
    if (!cache_.Store(id, type, data)) return;
    MakeLocal(assetId);
    cache_.CacheServerIndex();
}

void AssetLocator::CacheServerFile(const std::string& id, const std::string& assetId) {
    cache_.Register(id, EAssetType::None);
    MakeLocal(assetId);
    cache_.CacheServerIndex();
}

// Changes the entry of this one id; others with the same server name catch up in `GetFileInfo`.
void AssetLocator::MakeLocal(const std::string& assetId) {
    const auto known = infoList_.find(assetId);
    if (known != infoList_.end() && known->second.DetailIsServer) PlaceInCache(known->second);
}

void AssetLocator::Evict(const std::string& id) {
    cache_.Evict(id);
    cache_.CacheServerIndex();
    const std::string path = GetAnimPath(id);
    // Several ids can share one cached file, so entries are matched by path. This has to follow
    // the eviction, since `PlaceServerFile` asks the cache again.
    for (auto& [assetId, detail] : infoList_) {
        if (detail.DetailFilePath == path) PlaceServerFile(detail, id);
    }
}

std::string AssetLocator::GetSeverName4LocalName(const std::string& assetId) const {
    // If a key is listed twice, the first entry counts.
    const auto found = std::ranges::find(uploaded_.Mapping, assetId, &FileMappingInfo::Key);
    return found == uploaded_.Mapping.end() ? "" : found->Value;
}

}  // namespace qv
