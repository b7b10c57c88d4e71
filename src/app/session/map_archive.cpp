#include "app/session/map_archive.h"

#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <memory>
#include <random>

#include "app/session/game_session_hooks.h"
#include "app/session/loading_panel.h"
#include "app/session/package_points.h"
#include "core/helpers/digest.h"
#include "core/helpers/files/zip_helper.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/io/http_client.h"
#include "engine/tasks/background.h"
#include "net/web/record_point_to_server.h"
#include "resources/store/asset_ids.h"
#include "resources/store/cache_server_data_util.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using LoadingPanel::Text;

constexpr int kMaxDownloads = 3;

/// Folders being unpacked, and archives being downloaded, are named for the process that makes them.
constexpr std::string_view kUnpackingPrefix = ".unpacking-";
constexpr std::string_view kDownloadingPrefix = ".downloading-";
/// An aside folder of an older version names no process; one that nobody has touched for this long is abandoned.
constexpr auto kAbandonedAfter = std::chrono::hours(24);

/// The extensions of the files that loading a map reads from its folder: the version file, the scripts' sources, the
/// language table, the terrain's databases and the minimap. The scene is the one entry without a dot.
constexpr std::string_view kMapFileExtensions[] = {".version", ".script", ".csv", ".vdb", ".minimap"};

/// Whether a killed process left it: after `prefix` its name gives the id of a process that no longer runs, or it
/// names none, as an older version's did, and has lain untouched for a day.
bool IsAbandoned(const fs::directory_entry& entry, std::string_view prefix) {
    const std::string name = entry.path().filename().string();
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    pid_t maker = 0;
    const auto [end, parsed] = std::from_chars(rest.data(), rest.data() + rest.size(), maker);
    if (parsed == std::errc() && end != rest.data() + rest.size() && *end == '-' && maker > 0) {
        return maker != getpid() && kill(maker, 0) != 0 && errno == ESRCH;
    }
    std::error_code error;
    const auto written = fs::last_write_time(entry.path(), error);
    return !error && fs::file_time_type::clock::now() - written > kAbandonedAfter;
}

/// Removes what unpacks and downloads of processes that were killed left in `folder`: only folders that an unpack
/// makes and files that a download makes, under their names. A link of such a name is nobody's work, and neither it
/// nor what it leads to is touched.
void RemoveAbandonedWork(const fs::path& folder) {
    struct Work {
        std::string_view prefix;
        fs::file_type type;
    };
    constexpr Work kWork[] = {{kUnpackingPrefix, fs::file_type::directory},
                              {kDownloadingPrefix, fs::file_type::regular}};
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const fs::file_type type = entry.symlink_status(error).type();
        for (const auto& [prefix, made] : kWork) {
            if (!name.starts_with(prefix) || type != made || !IsAbandoned(entry, prefix)) continue;
            LogService::Log("Removing {0}, which a killed process left", entry.path().string());
            fs::remove_all(entry.path(), error);
        }
    }
}

/// Where the maps lie: the data folder, or in the store-review mode that mode's own.
fs::path MapDataFolder() {
    return AppConst().iosReview ? IosReviewDataPath() : DataFolder();
}

struct MapFiles {
    explicit MapFiles(const std::string& mapFile)
        : archive(MapDataFolder() / SceneFolderName() / mapFile),
          folder(archive.parent_path() / "Extract" / mapFile),
          scene(folder / mapFile) {}

    bool HasArchive() const {
        std::error_code error;
        return fs::file_size(archive, error) > 0 && !error;
    }

    /// False too when the archive has been replaced since.
    bool IsUnpacked() const { return fs::exists(scene) && fs::last_write_time(scene) >= fs::last_write_time(archive); }

    fs::path archive, folder, scene;
};

/// A transfer that ends with the task that waits for it.
class OwnedTransfer : public HttpTransfer {
public:
    explicit OwnedTransfer(HttpRequest request) : HttpTransfer(SendHttp(std::move(request))) {}
    OwnedTransfer(const OwnedTransfer&) = delete;
    ~OwnedTransfer() { Abort(); }
};

/// Moves the bar a little before any byte has come, and returns how far.
float ShowHeadStart() {
    constexpr float kLeast = 0.05f, kMost = 0.2f, kStep = 0.01f;
    std::random_device random;
    const float headStart = std::uniform_real_distribution(kLeast, kMost)(random);
    for (float shown = 0; shown <= headStart;) {
        shown += kStep;
        LoadingPanel::SetProgress(shown, Text::Downloading);
    }
    return headStart;
}

void ShowTransfer(uint64_t received, uint64_t total, float headStart) {
    const float share = static_cast<float>(received) / static_cast<float>(total);
    if (AppConst().iosReview) {
        CallApplicationLua({"LoadingPanelCtrl", "ActiveProgress"});
    } else if (share >= headStart) {
        LoadingPanel::SetProgress(share, Text::Downloading);
    }
}

/// Nothing after a failure, which has been shown and logged.
TaskOf<std::optional<uint64_t>> AskLength(std::string mapFile, std::string url) {
    HttpRequest whole = HttpRequest::Get(url);
    whole.discardBody = true;
    const OwnedTransfer request(std::move(whole));
    co_await WaitUntil([&] { return request.IsDone(); });
    const HttpResponse& answer = request.Value();
    const auto length = ParseNumber<uint64_t>(answer.Header("Content-Length").value_or(""));
    if (answer.IsOk() && length > 0) co_return length;

    LoadingPanel::ShowDownloadFailure();
    LogService::LogError("SceneService.DownloadMapFile MapFile={0} error={1} responseCode={2}", mapFile,
                         answer.IsOk() ? "no length" : answer.error, answer.status);
    LogService::LogError(url);
    co_return std::nullopt;
}

/// Throws if the transfer breaks. If it cannot even begin there is no archive afterwards, which counts as a bad one.
Task DownloadMapFile(MapSource source, fs::path archive) {
    const float headStart = ShowHeadStart();
    if (!AppConst().IsChangeScene) {
        RecordPackagePoint("StartLoadMapFileForDependentPackage", "StartLoadMapFileForPlatSubmitPackage");
    }
    RecordPointToServer::Instance().RecordTimedPoint("ea_178");
    const std::string url = GetAssetUrlByFileName(source.mapFile);
    LogService::Log("SceneService.DownloadMapFile MapFile={0} MapName={1} url={2}", source.mapFile, source.mapName,
                    url);

    const std::optional<uint64_t> total = co_await AskLength(source.mapFile, url);
    if (!total) co_return;
    // Each download starts from byte 0 into a file of its own, so the length it writes is always a new one.
    LogService::LogError("url:{0},length:{1}", url, *total);

    // The bytes go to a file beside the archive as they come, so that no archive ever lies whole in memory.
    const fs::path aside =
        archive.parent_path() / fmt::format("{}{}-{}", kDownloadingPrefix, getpid(), archive.filename().string());
    fs::create_directories(archive.parent_path());
    // Also when the load is stopped; a transfer that still writes then writes to a file that has no name.
    const std::unique_ptr<const fs::path, void (*)(const fs::path*)> removeAside(&aside, [](const fs::path* file) {
        std::error_code ignored;
        fs::remove(*file, ignored);
    });
    HttpRequest request = HttpRequest::Get(url);
    request.SetRange(0, *total);
    request.bodyFile = aside;
    const OwnedTransfer transfer(std::move(request));
    LogHostTiming("start downLoad Map");
    while (!transfer.IsDone()) {
        ShowTransfer(transfer.DownloadedBytes(), *total, headStart);
        LoadingPanel::SetTip(Text::DownloadTip);
        co_await EndOfFrame();
    }

    const HttpResponse& answer = transfer.Value();
    RecordPointToServer::Instance().RecordTimedPoint("ea_179", {answer.IsOk() ? "true" : "false", answer.error});
    if (!answer.IsOk()) {
        LoadingPanel::ShowDownloadFailure();
        throw std::runtime_error(
            fmt::format("SceneService.DownloadMapFile MapFile:{0} url={1} error:{2} responseCode:{3}", source.mapFile,
                        url, answer.error, answer.status));
    }
    LogHostTiming("start downLoad Map Complete");
    ShowTransfer(transfer.DownloadedBytes(), *total, headStart);
    fs::rename(aside, archive);
}

/// An archive that fails the check is deleted, with all that was unpacked from it.
TaskOf<bool> CheckArchive(MapFiles files, std::string expectedMD5) {
    const std::optional<std::string> md5 =
        co_await RunInBackground([file = files.archive] { return Md5HexOfFile(file); });
    if (md5 == expectedMD5) co_return true;
    if (!md5) {
        LoadingPanel::ShowDownloadFailure();
        LogService::LogError("SceneService.LoadSceneData MD5 Fail");
    }
    LogService::LogError("SceneService.LoadSceneData MD5 Compare Fail, LocalMD5 = {0}, Server = {1}", md5.value_or(""),
                         expectedMD5);
    fs::remove_all(files.folder);
    fs::remove(files.archive);
    co_return false;
}

Task ObtainArchive(MapSource source, MapFiles files) {
    const bool isOnDisk = files.HasArchive();
    if (source.mapMD5.empty()) {
        // The archive holds scripts.
        if (!isOnDisk) throw std::runtime_error(source.mapFile + " is not on the disk, and has no MD5 to check it by");
        co_return;
    }
    if (isOnDisk) {
        if (co_await CheckArchive(files, source.mapMD5)) co_return;
    }
    for (int downloads = 0; downloads < kMaxDownloads; ++downloads) {
        co_await DownloadMapFile(source, files.archive);
        if (co_await CheckArchive(files, source.mapMD5)) co_return;
    }
    GameSessionHooks::Call(GameSessionHooks::Get().downloadFailed);
    throw std::runtime_error("SceneService.LoadSceneData Try Download File More Than 3 , Try Exit Application Again");
}

/// The folder appears whole or not at all, with only the files that loading reads. Returns the size of the archive.
uint64_t Unpack(const MapFiles& files) {
    const uint64_t size = fs::file_size(files.archive);
    fs::remove_all(files.folder);
    fs::create_directories(files.folder.parent_path());
    RemoveAbandonedWork(files.folder.parent_path());
    std::string aside = (files.folder.parent_path() / fmt::format("{}{}-XXXXXX", kUnpackingPrefix, getpid())).string();
    if (!mkdtemp(aside.data())) throw std::system_error(errno, std::generic_category(), aside);
    try {
        ZipHelper::UnZipFile(files.archive, aside, files.scene.filename().string(), IsUsedByTheMap);
        fs::rename(aside, files.folder);
    } catch (const std::exception&) {
        fs::remove_all(aside);
        // Another client on this machine may have been quicker.
        if (!files.IsUnpacked()) throw;
    }
    return size;
}

}  // namespace

bool IsUsedByTheMap(std::string_view entry) {
    // Only the last step of the path has the extension, and a name that begins with its only dot has none. Archives
    // made elsewhere may separate the steps with a backslash.
    const std::string_view name = entry.substr(entry.find_last_of("/\\") + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return true;
    return std::ranges::find(kMapFileExtensions, name.substr(dot)) != std::end(kMapFileExtensions);
}

fs::path UnpackedMapFolder(const std::string& mapFile) {
    return MapFiles(mapFile).folder;
}

std::string_view SceneFolderName() {
    return CoreFunction::IsServerAppType() ? "ServerScene" : "Scene";
}

void RemoveAbandonedMapWork() {
    const fs::path archives = MapDataFolder() / SceneFolderName();
    RemoveAbandonedWork(archives);
    RemoveAbandonedWork(archives / "Extract");
}

void RequirePlainFileName(std::string_view name, std::string_view what) {
    constexpr std::string_view kForbidden("/\\\0", 3);
    if (name.empty() || name == "." || name == ".." || name.find_first_of(kForbidden) != std::string_view::npos) {
        throw std::invalid_argument(fmt::format("{} \"{}\" is not a plain file name", what, name));
    }
}

void InstallArchive(const fs::path& file, const std::string& mapFile) {
    RequirePlainFileName(mapFile, "the map file");
    const MapFiles files(mapFile);
    const fs::path aside = files.archive.parent_path() /
                           fmt::format("{}{}-{}", kDownloadingPrefix, getpid(), files.archive.filename().string());
    fs::create_directories(aside.parent_path());
    try {
        fs::copy_file(file, aside, fs::copy_options::overwrite_existing);
        fs::rename(aside, files.archive);
    } catch (const fs::filesystem_error&) {
        std::error_code ignored;
        fs::remove(aside, ignored);
        throw;
    }
}

void DiscardMap(const MapSource& source) {
    const MapFiles files(source.mapFile);
    std::error_code ignored;
    fs::remove_all(files.folder, ignored);
    // Without an MD5 the archive was on the disk before, and cannot be had again.
    if (!source.mapMD5.empty()) fs::remove(files.archive, ignored);
}

TaskOf<fs::path> FetchMap(MapSource source) {
    RequirePlainFileName(source.mapFile, "the map file");
    const MapFiles files(source.mapFile);
    LogService::Log("file:{0}", (DataFolder() / SceneFolderName() / source.mapFile).string());
    RemoveAbandonedMapWork();
    co_await ObtainArchive(source, files);
    if (files.IsUnpacked()) co_return files.folder;

    try {
        const uint64_t size = co_await RunInBackground([files] { return Unpack(files); });
        LogService::Log("SceneService.LoadSceneData Extract Success MapFile:{0} Size:{1}", files.archive.string(),
                        size);
    } catch (const std::exception& failure) {
        // The archive passed its check, and a read that failed may well succeed on the next entry: only what was
        // unpacked of it goes.
        std::error_code ignored;
        fs::remove_all(files.folder, ignored);
        throw std::runtime_error(fmt::format("SceneService.LoadSceneData Extract MapFile:{0} error:{1}",
                                             files.archive.string(), failure.what()));
    }
    co_return files.folder;
}

}  // namespace qv
