#include "app/session/map_archive.h"

#include <unistd.h>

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

namespace qv {
namespace {

namespace fs = std::filesystem;
using LoadingPanel::Text;

constexpr int kMaxDownloads = 3;

struct MapFiles {
    explicit MapFiles(const std::string& mapFile)
        : archive(DataFolder() / SceneFolderName() / mapFile),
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
        CallApplicationLua("LoadingPanelCtrl", "ActiveProgress");
    } else if (share >= headStart) {
        LoadingPanel::SetProgress(share, Text::Downloading);
    }
}

/// Nothing after a failure, which has been shown and logged.
TaskOf<std::optional<uint64_t>> AskLength(std::string mapFile, std::string url) {
    const OwnedTransfer request(HttpRequest::Get(url));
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

    HttpRequest request = HttpRequest::Get(url);
    request.SetRange(0, *total);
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
    ShowTransfer(answer.body.size(), *total, headStart);
    if (!WriteFileAtomically(archive, answer.body)) throw std::runtime_error("cannot write " + archive.string());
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

/// The folder appears whole or not at all. Returns the size of the archive.
size_t Unpack(const MapFiles& files) {
    const std::optional<Bytes> archive = ReadFile(files.archive);
    if (!archive) throw std::runtime_error("cannot be read");

    fs::remove_all(files.folder);
    fs::create_directories(files.folder.parent_path());
    std::string aside = (files.folder.parent_path() / ".unpacking-XXXXXX").string();
    if (!mkdtemp(aside.data())) throw std::system_error(errno, std::generic_category(), aside);
    try {
        ZipHelper::UnZip(*archive, aside, files.scene.filename().string());
        fs::rename(aside, files.folder);
    } catch (const std::exception&) {
        fs::remove_all(aside);
        // Another client on this machine may have been quicker.
        if (!files.IsUnpacked()) throw;
    }
    return archive->size();
}

}  // namespace

fs::path UnpackedMapFolder(const std::string& mapFile) {
    return MapFiles(mapFile).folder;
}

std::string_view SceneFolderName() {
    return CoreFunction::IsServerAppType() ? "ServerScene" : "Scene";
}

void RequirePlainFileName(std::string_view name, std::string_view what) {
    constexpr std::string_view kForbidden("/\\\0", 3);
    if (name.empty() || name == "." || name == ".." || name.find_first_of(kForbidden) != std::string_view::npos) {
        throw std::invalid_argument(fmt::format("{} \"{}\" is not a plain file name", what, name));
    }
}

TaskOf<fs::path> FetchMap(MapSource source) {
    RequirePlainFileName(source.mapFile, "the map file");
    const MapFiles files(source.mapFile);
    LogService::Log("file:{0}", files.archive.string());
    co_await ObtainArchive(source, files);
    if (files.IsUnpacked()) co_return files.folder;

    try {
        const size_t size = co_await RunInBackground([files] { return Unpack(files); });
        LogService::Log("SceneService.LoadSceneData Extract Success MapFile:{0} Size:{1}", files.archive.string(),
                        size);
    } catch (const std::exception& failure) {
        throw std::runtime_error(fmt::format("SceneService.LoadSceneData Extract MapFile:{0} error:{1}",
                                             files.archive.string(), failure.what()));
    }
    co_return files.folder;
}

}  // namespace qv
