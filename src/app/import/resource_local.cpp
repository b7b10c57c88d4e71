/*
 * Holds the resource lists in one in-memory library and mirrors changes to them in JSON index
 * files. Init has to run first: it checks the version stamp, empties the folder when the stamp
 * differs, and reads the indexes. From then on Live hands out a pointer to a list, or null while
 * it is not loaded; edits go through that pointer and WriteAllText then saves the list. Downloads
 * record their entries before asking for the files. In a list download, a model's bytes are also
 * read for the meshes and textures it names, and these go through the same pool before the model
 * is reported.
 */
#include "app/import/resource_local.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "core/helpers/digest.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/base/console.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/scene/frame_loop.h"
#include "resources/formats/asset_blob.h"
#include "resources/formats/binary_reader.h"
#include "resources/store/download_pool.h"
#include "resources/store/entity_resources.h"
#include "resources/store/game_resource_manager.h"
#include "world/materials/texture_component.h"
#include "world/parts/meshes/mesh_part.h"

namespace qv::ResourceLocal {
namespace {

using Json = nlohmann::ordered_json;

// An empty optional means "not read yet", while an engaged but empty list means "read, and holds
// nothing". Writing depends on the difference, because only a list that was read may replace its
// index. The two paths carry the user id that was current when their list was loaded, so later
// writes go back to the same account's file.
struct Library {
    std::optional<std::vector<TFileInfo>> officialIndex, localIndex, officialRecIndex;
    std::filesystem::path officialIndexAccountPath, localIndexAccountPath;
};

/// The library of the program's run: its lists name files of that run's data folder and account, so the next run in
/// this process, which may have others, reads its own.
Library& State() {
    static Library library;
    // Connected once, on the first call of State. The subscription is built after the library and
    // is therefore destroyed before it, so the handler cannot run on a destroyed library at exit.
    static const Subscription forgetting = FrameLoop::Resetting().Connect([] { library = {}; });
    return library;
}

std::filesystem::path OfficialIndexPath() {
    return Path() / "OfficialIndex";
}
std::filesystem::path LocalIndexPath() {
    return Path() / "LocalIndex";
}
std::filesystem::path OfficialRecIndexPath() {
    return Path() / "OfficialRecIndex";
}

// The keys written here must match those ReadList asks for, since a renamed key would silently
// read back as its default.
std::string ToJson(const std::vector<TFileInfo>& list) {
    Json files = Json::array();
    for (const TFileInfo& e : list) {
        files.push_back({{"ResourceName", e.ResourceName},
                         {"FileName", e.FileName},
                         {"ThumbName", e.ThumbName},
                         {"ResGuid", e.ResGuid},
                         {"FileTimestamp", e.FileTimestamp},
                         {"AssetType", e.AssetType},
                         {"Invisible", e.Invisible},
                         {"GoodsID", e.GoodsID}});
    }
    // The dump is compact, and invalid UTF-8 in a name becomes the replacement character. The
    // default error handler would throw instead, and one bad name would stop the whole index from
    // being written.
    return Json{{"FileList", files}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

/// A missing, null or damaged list reads as empty.
std::vector<TFileInfo> ReadList(const std::filesystem::path& file) {
    const std::optional<std::string> text = ReadTextFile(file);
    if (!text) return {};
    std::vector<TFileInfo> list;
    try {
        const Json json = Json::parse(*text);
        // Calling value() on something other than an object throws, so the kind is checked first.
        // A missing "FileList" gives null, which then fails the array test and returns an empty
        // list without a log line.
        const Json files = json.is_object() ? json.value("FileList", Json()) : Json();
        if (!files.is_array()) return {};
        for (const Json& e : files) {
            // A key that is absent takes the default given here. A key of the wrong type, or an
            // element that is not an object, throws, and then the whole list reads as empty,
            // including the entries already parsed.
            list.push_back({e.value("ResourceName", ""), e.value("FileName", ""), e.value("ThumbName", ""),
                            e.value("ResGuid", int64_t{0}), e.value("FileTimestamp", int64_t{0}),
                            e.value("AssetType", 0), e.value("Invisible", false), e.value("GoodsID", int64_t{0})});
        }
    } catch (const Json::exception& error) {
        LogService::LogError("the library index {0} is damaged and read as empty: {1}", file.string(), error.what());
        return {};
    }
    return list;
}

// The pointer leads into the library itself, so changes through it are changes to the list, and it
// must not be kept across a reset. Null means either that the list is not loaded or that the
// belong is a combined one, which has no list of its own.
std::vector<TFileInfo>* Live(EAssetBelong belong) {
    Library& library = State();
    switch (belong) {
        case EAssetBelong::Official: return library.officialIndex ? &*library.officialIndex : nullptr;
        case EAssetBelong::Local: return library.localIndex ? &*library.localIndex : nullptr;
        case EAssetBelong::OfficialRec: return library.officialRecIndex ? &*library.officialRecIndex : nullptr;
        default: return nullptr;
    }
}

/// The lists that a look-up by belong searches, in order, with the belong of each.
std::vector<EAssetBelong> SearchOrder(EAssetBelong belong) {
    // The order decides which list wins when a GUID stands in several. LocalAddOfficial yields no
    // lists, so a look-up or replacement by it finds nothing.
    switch (belong) {
        case EAssetBelong::Official:
        case EAssetBelong::Local:
        case EAssetBelong::OfficialRec: return {belong};
        case EAssetBelong::All: return {EAssetBelong::Official, EAssetBelong::Local, EAssetBelong::OfficialRec};
        default: return {};
    }
}

// A linear search that returns the first match, or end() when there is none. Later duplicates of a
// GUID in the same list are not seen.
std::vector<TFileInfo>::iterator FindIn(std::vector<TFileInfo>& list, int64_t resGuid) {
    return std::ranges::find(list, resGuid, &TFileInfo::ResGuid);
}

/// A user id names files of the data folder, so one that could lead elsewhere is refused.
bool IsUsableUserId(const std::string& userId) {
    return !userId.empty() && userId.find_first_of("/\\") == std::string::npos && userId != "." && userId != "..";
}

// A list that is not loaded adds nothing, so combined lists can be built from whichever ones are
// there.
void Append(std::vector<TFileInfo>& to, const std::optional<std::vector<TFileInfo>>& from) {
    if (from) to.insert(to.end(), from->begin(), from->end());
}

// The name is upper-cased but the search text is taken as given, so callers pass it in upper case:
// for "Red Car", "CAR" matches and "car" does not. An empty search text matches every name.
void Search(EAssetType type, const SearchCallback& callback, EAssetBelong belong, const std::string& search,
            bool includeInvisible) {
    std::vector<proto::FileBaseInfo> found;
    for (const TFileInfo& e : GetAllDownloadInfo(belong)) {
        if (!includeInvisible && e.Invisible) continue;
        if (e.AssetType != static_cast<int32_t>(type)) continue;
        if (!search.empty() && ToUpper(e.FileName).find(search) == std::string::npos) continue;
        // FileTimestamp already holds the edit time if there was one, so it goes into
        // fileTimestamp and editTimestamp stays 0. MakeEntry on such a record then picks the same
        // time again.
        found.push_back({.resGuid = e.ResGuid,
                         .resourceName = e.ResourceName,
                         .fileName = e.FileName,
                         .thumbName = e.ThumbName,
                         .fileTimestamp = e.FileTimestamp,
                         .goodsGuid = e.GoodsID,
                         .editTimestamp = 0});
    }
    // Runs after the loop and on copies, so the callback may change the library without disturbing
    // the iteration. It is called with an empty list when nothing matched.
    if (callback) callback(found);
}

/// Replaces the entry with the same GUID or appends it; false when the list is not loaded.
bool Record(EAssetBelong belong, const TFileInfo& entry) {
    // Changes memory only. The caller writes the index, which lets DownloadResourceList record
    // many entries and write once.
    std::vector<TFileInfo>* list = Live(belong);
    if (!list) return false;
    if (auto found = FindIn(*list, entry.ResGuid); found != list->end()) {
        *found = entry;
    } else {
        list->push_back(entry);
    }
    return true;
}

// The types whose downloaded bytes are searched for further assets. ChildItems then narrows this
// by the type stored in the file itself.
bool IsEntityFile(EAssetType type) {
    using enum EAssetType;
    return type == Avatar || type == MeshPart || type == Model || type == Accessory || type == Tool;
}

struct DownLoadUrlItem {
    std::string url;
    EAssetType eAssetType = EAssetType::None;
};

/// The meshes and textures that the entities of a model file name.
std::vector<DownLoadUrlItem> ChildItems(ByteView file) {
    // The kind comes from the file's own header and not from the library entry. A file of another
    // kind gives no items, so its download is reported without further fetches.
    BinaryReaderEx reader(file);
    const std::optional<EAssetType> kind = ReadBlobType(reader);
    if (kind != EAssetType::Model && kind != EAssetType::MeshPart) return {};
    std::vector<DownLoadUrlItem> items;
    for (QVEntity* entity : ReadEntity(reader).entities) {
        // The ids are copied into the items before the entity is destroyed below. One entity can
        // add both a mesh and a texture, and an id used by two parts is listed twice; each item
        // gets its own answer, so the count in CacheModelChild still comes out.
        if (const auto* part = dynamic_cast<const QVMeshPart*>(entity); part && !part->FileMesh.MeshId().empty()) {
            items.push_back({part->FileMesh.MeshId(), EAssetType::Mesh});
        }
        if (auto* textured = dynamic_cast<QVTextureComponentListener*>(entity)) {
            if (const std::string& id = textured->GetTexture().TextureId(); !id.empty()) {
                items.push_back({id, EAssetType::Texture2D});
            }
        }
        // It was made only to be looked at.
        entity->Destroy();
    }
    return items;
}

/// Fetches what a downloaded model needs and then reports the model, with its own success.
void CacheModelChild(const std::optional<Bytes>& bytes, bool ok, const TFileInfo& entry,
                     const DownloadCallback& callback) {
    std::vector<DownLoadUrlItem> items;
    // Without bytes there is nothing to read, so the items stay empty and the entry is reported at
    // once. A file that cannot be read as entities is logged and ends the same way, still with the
    // model's own `ok`.
    if (bytes) {
        try {
            items = ChildItems(*bytes);
        } catch (const std::exception& error) {
            LogService::LogError("{0}", error.what());
        }
    }
    if (items.empty()) {
        if (callback) callback(ok, entry);
        return;
    }
    // Shared by all the callbacks, which may run after this function has returned. The total is
    // fixed beforehand because some items answer during the loop: with three items of which one is
    // built in, that one counts 1 immediately and the report waits for 3. A child that fails
    // counts as well and does not change `ok`.
    const auto finished = std::make_shared<size_t>(0);
    for (const DownLoadUrlItem& item : items) {
        CacheServerFileByDownLoadPool(item.url, item.eAssetType,
                                      [finished, total = items.size(), ok, entry, callback](bool, const auto&) {
                                          if (++*finished == total && callback) callback(ok, entry);
                                      });
    }
}

}  // namespace

std::filesystem::path Path() {
    return DataFolder() / "assets/DownloadInfo";
}

std::filesystem::path versionFilePath() {
    return DataFolder() / "assets/version";
}

std::filesystem::path LoadedFile() {
    return DataFolder() / "assets/LoadedFile";
}

bool Init() {
    // A missing stamp and one that is not a number are treated like a different version. With
    // "2.2" stored the folder is kept; with "2.1", "abc" or no file it is emptied.
    const std::optional<std::string> stored = ReadTextFile(versionFilePath());
    const std::optional<float> storedVersion = stored ? ParseNumber<float>(*stored) : std::nullopt;
    const bool parses = storedVersion.has_value();
    if (!parses || *storedVersion != version) {
        std::error_code ignored;
        if (stored && !parses) std::filesystem::remove(versionFilePath(), ignored);
        // The folder is emptied before the new stamp is written. If the run ends between the two
        // steps, the old stamp is still there and the next Init empties the folder again.
        DelDir(Path());
        // This text has to parse to the same float as `version`, so the two change together. If
        // they differed, every Init would find a mismatch and empty the library.
        WriteAllText(versionFilePath(), "2.2");
    }
    std::error_code ignored;
    // DelDir keeps an existing folder but does not make a missing one, so it is created here for
    // the first index to be written into.
    std::filesystem::create_directories(Path(), ignored);

    Library& library = State();
    const std::string& userId = AppConst().UserId;
    // Without a usable id the index names cannot be formed. The official list and its path are
    // dropped, so Live returns null for it and nothing is recorded or written there.
    if (!IsUsableUserId(userId)) {
        library.officialIndex.reset();
        library.officialIndexAccountPath.clear();
        console::Error("in ResourceLocal._Init AppConst.UserId == null");
        return false;
    }
    // A list that is already loaded is kept, even if the user id has changed since. Switching
    // accounts therefore needs ResetLibraryIndexes before Init.
    if (!library.officialIndex) {
        // The id becomes a suffix of the file name: user "42" gets "OfficialIndex_42". An absent
        // file still gives a loaded, empty list, which can take entries and be saved.
        library.officialIndexAccountPath = OfficialIndexPath().string() + "_" + userId;
        library.officialIndex = ReadList(library.officialIndexAccountPath);
    }
    if (!library.localIndex) {
        library.localIndexAccountPath = LocalIndexPath().string() + "_" + userId;
        library.localIndex = ReadList(library.localIndexAccountPath);
    }
    // This index has no user id in its name, so all accounts of the data folder share it.
    if (!library.officialRecIndex) library.officialRecIndex = ReadList(OfficialRecIndexPath());
    return true;
}

std::vector<TFileInfo>& GetAllDownloadInfo(EAssetBelong belong) {
    // The caller gets the library's own list, and changes to it are saved only by a later
    // WriteAllText.
    if (std::vector<TFileInfo>* live = Live(belong)) return *live;
    // A fresh list each time for the combined ones; the caller may change it freely.
    static std::vector<TFileInfo> combined;
    // The same static list serves each combined call, so a reference from an earlier call shows
    // the new contents after this. A single list that is not loaded also ends here and comes back
    // empty.
    combined.clear();
    const Library& library = State();
    if (belong == EAssetBelong::All) {
        Append(combined, library.officialIndex);
        Append(combined, library.officialRecIndex);
        Append(combined, library.localIndex);
    } else if (belong == EAssetBelong::LocalAddOfficial) {
        Append(combined, library.officialIndex);
        Append(combined, library.localIndex);
    }
    return combined;
}

bool GetDownloadInfo(int64_t resGuid, EAssetBelong belong, TFileInfo& entry) {
    // Cleared first, so a caller that ignores the result sees an empty entry and not the data of
    // an earlier look-up.
    entry = {};
    for (const EAssetBelong each : SearchOrder(belong)) {
        std::vector<TFileInfo>* list = Live(each);
        if (!list) continue;
        if (auto found = FindIn(*list, resGuid); found != list->end()) {
            entry = *found;
            return true;
        }
    }
    return false;
}

void SetDownloadInfo(int64_t resGuid, EAssetBelong belong, const TFileInfo& entry) {
    for (const EAssetBelong each : SearchOrder(belong)) {
        std::vector<TFileInfo>* list = Live(each);
        if (!list) continue;
        // Only the first hit in SearchOrder is replaced and only that list's index is written. The
        // same GUID in a later list keeps its old entry.
        if (auto found = FindIn(*list, resGuid); found != list->end()) {
            *found = entry;
            WriteAllText(each);
            return;
        }
    }
}

bool DeleteResource(int64_t resGuid) {
    // With the official list not loaded, nothing is searched or removed and the answer is true.
    // Once it is loaded, false means that none of the loaded lists holds the GUID.
    if (!State().officialIndex) return true;
    for (const EAssetBelong each : {EAssetBelong::Official, EAssetBelong::Local, EAssetBelong::OfficialRec}) {
        std::vector<TFileInfo>* list = Live(each);
        if (!list) continue;
        if (auto found = FindIn(*list, resGuid); found != list->end()) {
            list->erase(found);
            WriteAllText(each);
            return true;
        }
    }
    return false;
}

bool DeleteResourceList(const std::vector<int64_t>& resGuids) {
    const EAssetBelong order[] = {EAssetBelong::Official, EAssetBelong::OfficialRec, EAssetBelong::Local};
    for (const int64_t guid : resGuids) {
        for (const EAssetBelong each : order) {
            std::vector<TFileInfo>* list = Live(each);
            if (!list) continue;
            // Erases at most one entry per GUID from each list, and goes on to the next list after
            // a hit, unlike DeleteResource.
            if (auto found = FindIn(*list, guid); found != list->end()) list->erase(found);
        }
    }
    // Saved once after all removals and not once per GUID. A list that lost nothing has the same
    // text as its file, so the path overload leaves that file alone.
    for (const EAssetBelong each : order) WriteAllText(each);
    return true;
}

void GetResourceListSearch(EAssetType type, const SearchCallback& callback, EAssetBelong belong,
                           const std::string& search) {
    Search(type, callback, belong, search, /*includeInvisible=*/true);
}

void GetResourceListSearchByToolBar(EAssetType type, const SearchCallback& callback, EAssetBelong belong,
                                    const std::string& search) {
    Search(type, callback, belong, search, /*includeInvisible=*/false);
}

EAssetBelong GetBelongByOfficialType(proto::OfficialType type) {
    switch (type) {
        case proto::OfficialType::NotOfficial: return EAssetBelong::Local;
        case proto::OfficialType::Official: return EAssetBelong::Official;
        case proto::OfficialType::OfficialChoice: return EAssetBelong::OfficialRec;
        // An unknown type maps to All, which searches every list but has no index, so downloads
        // with it record nothing.
        default: return EAssetBelong::All;
    }
}

void WriteAllText(EAssetBelong belong) {
    const Library& library = State();
    const std::vector<TFileInfo>* list = Live(belong);
    switch (belong) {
        // A list that was never read would write over its index as empty.
        case EAssetBelong::Official:
            if (list) WriteAllText(library.officialIndexAccountPath, ToJson(*list));
            return;
        case EAssetBelong::OfficialRec:
            if (list) WriteAllText(OfficialRecIndexPath(), ToJson(*list));
            return;
        case EAssetBelong::Local:
            if (list) WriteAllText(library.localIndexAccountPath, ToJson(*list));
            return;
        // The combined belongs have no index file to write. They are reported here, which is why
        // the download functions test the belong before calling.
        default:
            console::Error("WriteAllText error ! belong == {}", belong == EAssetBelong::All ? std::string("All")
                                                                : belong == EAssetBelong::LocalAddOfficial
                                                                    ? std::string("LocalAddOfficial")
                                                                    : std::to_string(static_cast<int32_t>(belong)));
    }
}

void WriteAllText(const std::filesystem::path& path, const std::string& text) {
    // Without a user id there is no file of the account to write.
    if (path.empty()) return;
    // Compares the digest of the bytes on disk with that of the new text and returns when they
    // agree, so an unchanged index is not rewritten. A file that cannot be read counts as
    // different and is written.
    if (const std::optional<Bytes> current = ReadFile(path); current && Md5Hex(*current) == Md5Hex(text)) return;
    if (!WriteFileAtomically(path, text)) LogService::LogError("cannot write {0}", path.string());
}

void DelDir(const std::filesystem::path& folder) {
    std::error_code error;
    // A missing folder is already empty, so this returns without reporting anything.
    if (!std::filesystem::is_directory(folder, error)) return;
    for (const auto& each : std::filesystem::directory_iterator(folder, error)) {
        std::filesystem::remove_all(each.path(), error);
        // The next successful remove_all would clear the error, so the loop stops at the first
        // failure to keep it for the report below.
        if (error) break;
    }
    if (error) console::Error("{}", error.message());
}

void ResetLibraryIndexes() {
    // Drops the account paths together with the lists. References from GetAllDownloadInfo to a
    // single list are invalid afterwards.
    State() = {};
}

TFileInfo MakeEntry(const proto::FileBaseInfo& record, EAssetType type) {
    // An edit time of 0 means there is none: edit 0 and file 1700 give 1700, edit 1800 and file
    // 1700 give 1800. The entry is hidden exactly when isShow is 0.
    return {.ResourceName = record.resourceName,
            .FileName = record.fileName,
            .ThumbName = record.thumbName,
            .ResGuid = record.resGuid,
            .FileTimestamp = record.editTimestamp != 0 ? record.editTimestamp : record.fileTimestamp,
            .AssetType = static_cast<int32_t>(type),
            .Invisible = record.isShow == 0,
            .GoodsID = record.goodsGuid};
}

void DownloadResource(EAssetType type, EAssetBelong belong, const proto::FileBaseInfo& record,
                      DownloadCallback callback) {
    const TFileInfo entry = MakeEntry(record, type);
    // The entry is listed and saved before the download starts, so it stays listed if the file
    // does not arrive. For the combined belongs nothing is recorded and the file is only fetched.
    if (belong == EAssetBelong::Official || belong == EAssetBelong::Local || belong == EAssetBelong::OfficialRec) {
        // The account's own list exists only once the library was set up for it.
        if (!Record(belong, entry)) return;
        WriteAllText(belong);
    }
    GameResourceManager::Instance().CacheServerFile(
        "qvid://" + entry.ResourceName, type,
        [entry, callback = std::move(callback)](bool ok, const Bytes&) {
            if (callback) callback(ok, entry);
        },
        PriorityEnum::None);
}

void CacheServerFileByDownLoadPool(const std::string& assetId, EAssetType type,
                                   std::function<void(bool ok, const std::optional<Bytes>& bytes)> callback) {
    // The callback may run before this function returns, as the two early answers below do, so
    // callers must have their state ready before the call.
    const FileInfoDetail& detail = GameResourceManager::Instance().GetFileInfo(assetId, type);
    // Every id answers, so that a model that names an unusable or a built-in one still reports: an id without a file
    // fails, one that needs no download succeeds.
    if (detail.DetailFilePath.empty()) {
        if (callback) callback(false, std::nullopt);
        return;
    }
    if (detail.DetailIsLocal || !detail.DetailIsServer) {
        if (callback) callback(true, std::nullopt);
        return;
    }
    ResDownLoadTaskInfo task{.id = detail.DetailId, .assetName = assetId, .url = detail.DetailFilePath};
    // Bytes are passed on only with success. A failed task answers false and nothing, whatever its
    // byte field holds.
    task.onFinishList.push_back([callback = std::move(callback)](const ResDownLoadTaskInfo& done) {
        if (!callback) return;
        callback(done.ifSuccess, done.ifSuccess ? std::optional(done.bytes) : std::nullopt);
    });
    ABResDownLoadResourcePool::Instance().AddTaskInfo(std::move(task));
}

void DownloadResourceList(EAssetBelong belong, const std::vector<proto::FileBaseInfo>& records,
                          DownloadCallback callback) {
    std::vector<TFileInfo> entries;
    for (const proto::FileBaseInfo& record : records) {
        // The type comes from each record here, so one call can mix models, textures and sounds.
        // If two records share a GUID, the index keeps the later one, but both are downloaded and
        // reported.
        entries.push_back(MakeEntry(record, static_cast<EAssetType>(record.resType)));
        Record(belong, entries.back());
    }
    if (belong == EAssetBelong::Official || belong == EAssetBelong::Local || belong == EAssetBelong::OfficialRec) {
        WriteAllText(belong);
    }
    for (const TFileInfo& entry : entries) {
        if (!entry.ThumbName.empty()) {
            // Fetched without a callback: a thumbnail that fails has no effect on what is reported
            // for its resource.
            CacheServerFileByDownLoadPool("image://" + entry.ThumbName, EAssetType::Texture2D);
        }
        const auto type = static_cast<EAssetType>(entry.AssetType);
        CacheServerFileByDownLoadPool("qvid://" + entry.ResourceName, type,
                                      [entry, type, callback](bool ok, const std::optional<Bytes>& bytes) {
                                          // An entity file is reported only after its children
                                          // have answered. A failed download, or another type, is
                                          // reported directly.
                                          if (ok && IsEntityFile(type))
                                              return CacheModelChild(bytes, true, entry, callback);
                                          if (callback) callback(ok, entry);
                                      });
    }
}

}  // namespace qv::ResourceLocal
