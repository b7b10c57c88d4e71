/*
 * Brings the local entries of the official resources in line with the store before the editor's
 * scene opens. StartDownLoadRes asks for the store's list, and OnOfficialResources compares it
 * with the local entries: those no longer listed are deleted, those missing or out of date are
 * counted. A count of zero loads the scene at once; otherwise the progress starts at none of that
 * count and ResourceManager takes over. Progress reaches the loading screen through ImportHooks.
 */
#include "app/import/resource_startup.h"

#include <charconv>

#include "app/import/resource_local.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "engine/scene/scene.h"
#include "net/protocol/records/resource_catalogue.h"
#include "net/protocol/schema.h"
#include "net/web/endpoints/store.h"
#include "net/web/record_point_to_server.h"
#include "resources/store/download_pool.h"
#include "resources/store/resource_manager.h"

namespace qv {
namespace ResourceLocal {
namespace {

using namespace proto;

/// The GUIDs of the loaded-file list; none when there is no such file. A line that is no number counts as none.
std::optional<std::vector<int64_t>> ReadLoadedFiles() {
    const std::optional<std::string> text = ReadTextFile(LoadedFile());
    if (!text) return std::nullopt;
    std::vector<int64_t> guids;
    for (const std::string_view line : SplitLines(*text)) {
        const std::string_view trimmed = TrimWhitespace(line);
        int64_t guid = 0;
        const auto parsed = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), guid);
        // The number must fill the whole trimmed line: of "12a" from_chars reads 12 but stops
        // before the end, so the line is dropped.
        if (parsed.ec == std::errc() && parsed.ptr == trimmed.data() + trimmed.size()) guids.push_back(guid);
    }
    return guids;
}

// Checks in order for a missing entry, a GUID absent from the loaded files and a differing time.
// Only an entry that passes all three has its visibility updated here, since that change alone
// needs no download.
bool NeedsDownload(const FileBaseInfo& record, const std::optional<std::vector<int64_t>>& loaded) {
    TFileInfo entry;
    if (!GetDownloadInfo(record.resGuid, EAssetBelong::OfficialRec, entry)) return true;
    // A missing or empty list says nothing about an entry, so it forces no download.
    if (loaded && !loaded->empty() && std::ranges::find(*loaded, record.resGuid) == loaded->end()) return true;
    // The edit time counts once there is one: with editTimestamp 0 and fileTimestamp 500, it is
    // 500 that must equal the entry's time.
    const int64_t timestamp = record.editTimestamp != 0 ? record.editTimestamp : record.fileTimestamp;
    if (timestamp != entry.FileTimestamp) return true;
    const bool hidden = record.isShow == 0;
    if (hidden != entry.Invisible) {
        entry.Invisible = hidden;
        SetDownloadInfo(record.resGuid, EAssetBelong::OfficialRec, entry);
    }
    return false;
}

void EnterStudio() {
    LogService::Log("needDownLoadResAllCount == 0 进入编辑器");
    RecordPointToServer::Instance().RecordData("StartStudio");
    SetDownLoadResProcess(1, 1);
    // Stopping the pool for good would leave the library's later downloads waiting for ever.
    ABResDownLoadResourcePool::Instance().DropQueued();
    if (!Scene::Load("Studio")) LogService::LogError("the scene Studio cannot be loaded");
}

void OnOfficialResources(const F2C_Resp_GetAllOfficialResInfo& answer) {
    if (answer.errCode != FileErrorCode::Ok) {
        // A refused answer lists nothing, which would empty the library: keep it as it is.
        LogService::LogError("the store did not list the official resources: {0}", NameOf(answer.errCode));
        return EnterStudio();
    }
    std::vector<int64_t> stale;
    for (const TFileInfo& entry : GetAllDownloadInfo(EAssetBelong::OfficialRec)) {
        if (std::ranges::find(answer.fileInfos, entry.ResGuid, &FileBaseInfo::resGuid) == answer.fileInfos.end()) {
            stale.push_back(entry.ResGuid);
        }
    }
    LogService::Log("result.fileInfos.count == {0} needDelRes.count == {1}", answer.fileInfos.size(), stale.size());
    const std::optional<std::vector<int64_t>> loaded = ReadLoadedFiles();
    size_t needed = 0;
    for (const FileBaseInfo& record : answer.fileInfos) needed += NeedsDownload(record, loaded) ? 1 : 0;
    DeleteResourceList(stale);
    LogService::Log("更新资源名字完毕");
    if (needed == 0) return EnterStudio();
    LogService::Log("needDownLoadResAllCount == {0}", needed);
    // `needed` is at least 1 here, as zero has returned above, so the division in SetLoginProgress
    // gives a plain 0.
    SetDownLoadResProcess(0, static_cast<int32_t>(needed));
    RecordPointToServer::Instance().RecordData("DownloadingResources");
    ResourceManager::Instance().AsyncLoadStudioScene();
}

}  // namespace

void StartDownLoadRes() {
    Init();
    ShopResImport::StoreGetallofficialres({}, OnOfficialResources);
}

void SetTxtPrompt(const std::string& /*text*/) {}

void SetDownLoadResProcess(int32_t value, int32_t total) {
    SetLoginProgress(static_cast<float>(value), static_cast<float>(total));
}

void SetLoginProgress(float value, float total) {
    if (const auto& report = ImportHooks::Get().downLoadResProcess) report(value / total);
}

}  // namespace ResourceLocal

ImportHooks& ImportHooks::Get() {
    // Built on the first call and shared from then on, so a hook set once is seen by later
    // callers.
    static ImportHooks hooks;
    return hooks;
}

}  // namespace qv
