#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/scene_format/enums/object_enums.h"
#include "net/protocol/records/resource.h"

namespace qv {

/// Which of the editor's lists of resources.
enum class EAssetBelong : int32_t { All = 0, Official = 1, Local = 2, OfficialRec = 3, LocalAddOfficial = 4 };

/// One resource of the editor's library.
struct TFileInfo {
    /// Its file on the content server: the asset id is "qvid://" + this.
    std::string ResourceName;
    /// The name shown; searches look at it.
    std::string FileName;
    /// Its thumbnail's file, "image://" + this; may be empty.
    std::string ThumbName;
    int64_t ResGuid = 0;
    /// The server's edit time when it has one, else its file time, in seconds.
    int64_t FileTimestamp = 0;
    int32_t AssetType = 0;
    bool Invisible = false;
    int64_t GoodsID = 0;

    bool operator==(const TFileInfo&) const = default;
};

/// The editor's library: the official resources, the account's own ("local") and the recommended ones, each kept
/// as a JSON index under "assets/DownloadInfo/" of the data folder. Main thread only.
namespace ResourceLocal {

/// The format of the library; another one in "assets/version" empties it.
inline constexpr float version = 2.2f;

/// Loads the lists that are not loaded. False without a usable user id.
bool Init();
/// A new list for All and LocalAddOfficial; the library's own list for the others.
std::vector<TFileInfo>& GetAllDownloadInfo(EAssetBelong belong);
/// Clears `entry` and fills it from the first entry with that GUID.
bool GetDownloadInfo(int64_t resGuid, EAssetBelong belong, TFileInfo& entry);
/// Replaces the first entry with that GUID and writes its index; nothing without one.
void SetDownloadInfo(int64_t resGuid, EAssetBelong belong, const TFileInfo& entry);
/// Removes the first entry with that GUID from the first list that holds one.
bool DeleteResource(int64_t resGuid);
/// Removes the GUIDs from every list and rewrites the three indexes.
bool DeleteResourceList(const std::vector<int64_t>& resGuids);

using SearchCallback = std::function<void(const std::vector<proto::FileBaseInfo>&)>;
/// The entries of a type whose upper-cased name holds `search`, hidden ones included; called back at once.
void GetResourceListSearch(EAssetType type, const SearchCallback& callback, EAssetBelong belong,
                           const std::string& search);
/// The same without the hidden entries.
void GetResourceListSearchByToolBar(EAssetType type, const SearchCallback& callback, EAssetBelong belong,
                                    const std::string& search);
EAssetBelong GetBelongByOfficialType(proto::OfficialType type);
/// Writes the index of one list.
void WriteAllText(EAssetBelong belong);
/// Writes a file unless it already holds the text.
void WriteAllText(const std::filesystem::path& path, const std::string& text);
/// Empties a folder and keeps it.
void DelDir(const std::filesystem::path& folder);
/// Forgets the lists, so that the next Init reads the current account's.
void ResetLibraryIndexes();

/// The library's folder, "assets/DownloadInfo" in the data folder.
std::filesystem::path Path();
std::filesystem::path versionFilePath();
std::filesystem::path LoadedFile();

/// Called once when the asset arrived, with whether it did and the entry.
using DownloadCallback = std::function<void(bool ok, const TFileInfo& entry)>;
/// Lists the resource in the library and brings its file into the disk cache.
void DownloadResource(EAssetType type, EAssetBelong belong, const proto::FileBaseInfo& record,
                      DownloadCallback callback = {});
/// The same for a list, with the meshes and textures of the models among them; called back once per resource.
void DownloadResourceList(EAssetBelong belong, const std::vector<proto::FileBaseInfo>& records,
                          DownloadCallback callback = {});
/// Brings an asset into the disk cache: (true, nothing) when it is there already or built in, (false, nothing) for
/// an id without a file.
void CacheServerFileByDownLoadPool(const std::string& assetId, EAssetType type,
                                   std::function<void(bool ok, const std::optional<Bytes>& bytes)> callback = {});

/// The entry of a store record.
TFileInfo MakeEntry(const proto::FileBaseInfo& record, EAssetType type);

}  // namespace ResourceLocal
}  // namespace qv
