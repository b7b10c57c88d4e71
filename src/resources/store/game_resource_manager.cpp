/*
 * Answers asset requests from memory, from a fetch of the same file that is already running, or
 * from a new one. LoadAsset wraps a request with its count and its assetSettled report and passes
 * it to Serve, which enters the fetch in resLoading_ under the file's DetailId. Finish takes that
 * entry out, stores the asset and answers the starter and the waiters. Callbacks may make new
 * requests, so the shared maps are brought up to date before any is called. Built-in assets live
 * in a map of their own that ClearCache leaves alone.
 */
#include "resources/store/game_resource_manager.h"

#include "core/object_model/entity.h"
#include "core/object_model/object_hooks.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/io/files.h"
#include "engine/render/builtin_assets.h"
#include "engine/render/material.h"
#include "resources/formats/asset_blob.h"
#include "resources/store/asset_counters.h"
#include "resources/store/asset_decoding.h"
#include "resources/store/asset_hooks.h"
#include "resources/store/asset_locator.h"
#include "resources/store/file_fetcher.h"
#include "resources/store/per_run.h"

namespace qv {
namespace {

/// Counts a request from its making to its first answer.
class RequestCount {
public:
    // Keeps the GUID and not the pointer, because the requester may be gone when the answer comes.
    // 0 stands for no requester and skips the count per object.
    explicit RequestCount(const QVEntity* requester) : guid_(requester ? requester->GetGuid() : 0) {
        AssetCountHelper::PreLoadNumAdd();
        if (guid_ != 0) ObjectsAssetCountHelper::AddCount(guid_);
    }

    void Close() {
        // Only the first call counts. A download that answers null after its tenth attempt and
        // later brings the asset closes twice but adds one to the loaded total.
        if (!std::exchange(isOpen_, false)) return;
        AssetCountHelper::LoadedNumAdd();
        if (guid_ != 0) ObjectsAssetCountHelper::SubCount(guid_);
    }

private:
    int32_t guid_;
    bool isOpen_ = true;
};

}  // namespace

GameResourceManager* GameResourceManager::current_ = nullptr;

GameResourceManager& GameResourceManager::Instance() {
    return PerRun<GameResourceManager>();
}

void GameResourceManager::ClearCurCache() {
    if (current_) current_->ClearCache();
}

// Members are initialised in the order of their declaration, so the locator must come before the
// queue and both before the fetcher, which keep using them. Destruction runs the other way,
// fetcher first.
GameResourceManager::GameResourceManager()
    : locator_(std::make_unique<AssetLocator>()),
      downloads_(std::make_unique<DownloadQueue>(*locator_)),
      fetcher_(std::make_unique<FileFetcher>(*locator_, *downloads_)),
      worldsCleared_(ObjectHooks::Get().worldsCleared.Connect([this] {
          ClearQVEntity();
          // In the studio, assets in memory outlast the clearing of the worlds; only the record of
          // who asked is dropped.
          if (!CoreFunction::IsStudioAppType()) ClearCache();
      })) {
    current_ = this;
}

GameResourceManager::~GameResourceManager() {
    // A loader made later may have taken the pointer over, and its entry must not be wiped.
    if (current_ == this) current_ = nullptr;
}

const FileInfoDetail& GameResourceManager::GetFileInfo(const std::string& assetId, EAssetType assetType) {
    return locator_->GetFileInfo(assetId, assetType);
}

void GameResourceManager::LoadAsset(const std::string& assetId, EAssetType type, const AssetRequest& request,
                                    Answer onLoad) {
    if (QVAppService::sharedInstance().IsHttpServerAppType()) return;
    // Noted before the request is served, because a fetch can finish within the call, and the
    // asset would then already be in memory and the requester not recorded.
    if (request.srcObj && !assetId.empty()) NoteRequester(type, *request.srcObj, assetId);
    // TakeFromMemory does its own counting, so this returns before a RequestCount is made;
    // otherwise the request would be counted twice.
    if (const LoadedAsset cached = TakeFromMemory(assetId, type)) return onLoad(cached);
    // Shared because std::function copies what it holds, and every copy of the answer must close
    // the same count.
    const auto count = std::make_shared<RequestCount>(request.srcObj);
    Answer answer = [count, assetId, onLoad = std::move(onLoad)](const LoadedAsset& asset) {
        count->Close();
        AssetHooks::Get().assetSettled.EmitGuarded(assetId);
        onLoad(asset);
    };
    Serve({assetId, type, request.priority, request.mipmap, request.linear, request.isCursor, std::move(answer)});
}

void GameResourceManager::NoteRequester(EAssetType type, const QVEntity& requester, const std::string& assetId) {
    auto& requesters = resOrder_[static_cast<size_t>(type)];
    const uint64_t key = requester.GetHandleId().Pack();
    // The first request that finds nothing in memory enters the entity with 0, and two more for
    // the type make it 2. An entity whose requests were all met from memory is never entered.
    if (const auto known = requesters.find(key); known != requesters.end()) {
        ++known->second;
    } else if (!GetQVAssetFromCache(assetId)) {
        requesters.emplace(key, 0);
    }
}

void GameResourceManager::LoadMaterial(const std::string& assetId, const AssetRequest& request,
                                       const std::function<void(render::MaterialPtr)>& onLoad) {
    if (QVAppService::sharedInstance().IsHttpServerAppType()) return;
    // Answered within the request, which is counted and settled like every other.
    RequestCount count(request.srcObj);
    render::MaterialPtr material;
    if (assetId.starts_with(kBuiltinScheme)) {
        // A copy, so that whoever receives it may change it without changing it for others.
        if (const auto builtin = render::LoadBuiltinMaterial(std::string_view(assetId).substr(kBuiltinScheme.size()))) {
            material = builtin->Clone();
        }
    }
    if (!material) LogService::LogWarning("no material has the id {0}", assetId);
    count.Close();
    AssetHooks::Get().assetSettled.EmitGuarded(assetId);
    if (onLoad) onLoad(std::move(material));
}

LoadedAsset GameResourceManager::TakeFromMemory(const std::string& assetId, EAssetType type) {
    if (QVAppService::sharedInstance().IsHttpServerAppType()) return {};
    LoadedAsset cached = GetQVAssetFromCache(assetId);
    // An asset of another type is treated as not found and goes uncounted; LoadAsset then goes on
    // to Serve, which logs the mismatch.
    if (!cached || cached.Type() != type) return {};
    // An asset in memory is answered before its request returns, so the request would open and close its count at
    // once: only the totals keep a trace of it. Every part that is loaded asks for its built-in mesh this way.
    AssetCountHelper::PreLoadNumAdd();
    AssetCountHelper::LoadedNumAdd();
    AssetHooks::Get().assetSettled.EmitGuarded(assetId);
    return cached;
}

void GameResourceManager::Serve(Fetch fetch) {
    if (fetch.assetId.empty()) return fetch.answer({});
    // Memory is looked up again here because LoadEntities and the waiters in Finish arrive without
    // passing through TakeFromMemory.
    if (const LoadedAsset cached = GetQVAssetFromCache(fetch.assetId)) {
        // An id holds one asset of one type: once loaded as a mesh, it answers a texture request
        // with null and an error in the log.
        if (cached.Type() == fetch.type) return fetch.answer(cached);
        LogService::LogError("try to set wrong type. need type is {0}, but got {1}", AssetTypeName(fetch.type),
                             AssetTypeName(cached.Type()));
        return fetch.answer({});
    }

    // Built-in models are filed like texts.
    const FileInfoDetail& file =
        GetFileInfo(fetch.assetId, fetch.type == EAssetType::Model ? EAssetType::String : fetch.type);
    // Keyed by file and not by asset id, so two ids of one file share a download. The entry must
    // exist before GetAsset, which may call Finish before it returns.
    const auto [loading, isFirst] = resLoading_.try_emplace(file.DetailId);
    // A request that joins has no influence on the running fetch: its priority and texture options
    // are not passed on.
    if (!isFirst) return loading->second.push_back(std::move(fetch));

    // Only the first report ends the loading: by a later one, the file's mark belongs to another fetch.
    const auto mark = std::make_shared<std::optional<std::string>>(file.DetailId);
    auto finish = [this, fetch, mark](const LoadedAsset& asset) {
        Finish(fetch, asset, std::exchange(*mark, std::nullopt));
    };
    fetcher_->GetAsset(file, fetch.type, fetch.priority,
                       {.mipmaps = fetch.mipmaps, .linear = fetch.linear, .cursor = fetch.cursor}, finish);
}

// If a download reports null and later succeeds, the first report carries the mark, removes the
// entry and gives the waiters null. The second has no mark, so it stores the asset and answers
// only the starter.
void GameResourceManager::Finish(const Fetch& fetch, const LoadedAsset& asset, const std::optional<std::string>& mark) {
    std::vector<Fetch> waiters;
    if (mark) {
        // The entry leaves the map before any callback runs, so a callback that asks for the file
        // again starts a new fetch and does not join a finished one. After ClearAllTask there may
        // be no entry, and so no waiters.
        if (auto loading = resLoading_.extract(*mark)) waiters = std::move(loading.mapped());
    }
    // Stored before the answers, so requests made from callbacks find it in memory. A failure is
    // not stored, and the id can be tried again.
    if (asset) Remember(fetch.assetId, asset);

    const auto answerStarter = [&] { GuardedCall("an asset's callback", [&] { fetch.answer(asset); }); };
    // If A starts a mesh fetch and B and C join it, success answers B, C, A. A failure, or a
    // model, answers A, B, C.
    const bool starterComesFirst = !asset || fetch.type == EAssetType::Model;
    if (starterComesFirst) answerStarter();
    for (Fetch& waiter : waiters) {
        // Another id of the same file is another asset, which can now be read from the disk.
        GuardedCall("an asset's callback",
                    [&] { waiter.assetId == fetch.assetId ? waiter.answer(asset) : Serve(std::move(waiter)); });
    }
    if (!starterComesFirst) answerStarter();
}

LoadedAsset GameResourceManager::GetQVAssetFromCache(const std::string& assetId) const {
    // Built-in assets come first; an id in neither map gives an empty asset.
    if (const auto builtin = resDefaultCache_.find(assetId); builtin != resDefaultCache_.end()) return builtin->second;
    const LoadedAsset* downloaded = resCache_.Find(assetId);
    return downloaded ? *downloaded : LoadedAsset{};
}

void GameResourceManager::Remember(const std::string& assetId, const LoadedAsset& asset) {
    if (assetId.starts_with(kBuiltinScheme)) {
        // Neither map replaces an asset it already has for the id, so holders of the first one
        // keep sharing it with later callers.
        resDefaultCache_.emplace(assetId, asset);
    } else {
        resCache_.TryAdd(assetId, asset);
    }
}

void GameResourceManager::AddQVAssetToCache(const std::string& assetId, const LoadedAsset& asset) {
    if (asset) Remember(assetId, asset);
    // Runs even for an empty asset, which is not stored but tells the waiters of the failure.
    NoticeWaitAssets(assetId, asset);
}

void GameResourceManager::NoticeWaitAssets(const std::string& assetId, const LoadedAsset& asset) {
    std::vector<Answer> answers;
    // Every entry is searched, because the map is keyed by DetailId while the waiters are matched
    // by the id they asked for.
    for (auto& [detailId, waiters] : resLoading_) {
        for (Fetch& waiter : waiters) {
            // The exchange leaves a null answer, which marks the waiter for removal below. The
            // entry itself stays, since its fetch is still running.
            if (waiter.assetId == assetId) answers.push_back(std::exchange(waiter.answer, nullptr));
        }
        std::erase_if(waiters, [](const Fetch& waiter) { return !waiter.answer; });
    }
    // The answers run only after the search, because a callback may start a fetch and so change
    // the map being walked.
    for (const Answer& answer : answers) GuardedCall("an asset's callback", [&] { answer(asset); });
}

void GameResourceManager::LoadResource(const std::string& assetId, EAssetType assetType,
                                       std::function<void(const std::optional<Bytes>&)> onLoad) {
    if (assetId.empty() || assetType == EAssetType::None) return onLoad(std::nullopt);
    // Each report of the fetcher is passed on, so a download may call onLoad with nothing first
    // and with the bytes later.
    fetcher_->GetFile(GetFileInfo(assetId, assetType), PriorityEnum::None,
                      [onLoad](const Bytes* bytes) { onLoad(bytes ? std::optional(*bytes) : std::nullopt); });
}

void GameResourceManager::CacheServerFile(const std::string& assetId, EAssetType assetType,
                                          std::function<void(bool, const Bytes&)> callback, PriorityEnum priority) {
    const FileInfoDetail& file = GetFileInfo(assetId, assetType);
    // A file already on this device answers true without bytes, and built-in content answers
    // false.
    if (!file.DetailIsServer) return callback(file.DetailIsLocal, {});
    // Captures the record by reference on purpose: a copy would keep DetailIsLocal as it was at
    // the request, and the callback needs its value after the download. The record lives as long
    // as the loader.
    downloads_->AddDownTask(file, priority, [callback, &file](const Bytes* body) {
        // The record turns local once the body is safely on the disk.
        body&& file.DetailIsLocal ? callback(true, *body) : callback(false, {});
    });
}

void GameResourceManager::LoadDefaultMesh() {
    for (const std::string_view assetId : DefaultMeshAssetId) LoadLocalQVMeshSync(std::string(assetId));
}

AssetPtr<MeshData> GameResourceManager::LoadLocalQVMeshSync(const std::string& assetId) {
    if (!GetQVAssetFromCache(assetId)) {
        const std::optional<Bytes> file = ReadFile(GetFileInfo(assetId, EAssetType::Mesh).DetailFilePath);
        // Goes through AddQVAssetToCache and not Remember, so that requests already waiting for
        // this id are answered too.
        if (file) AddQVAssetToCache(assetId, LoadQVData(*file, EAssetType::Mesh));
    }
    // Read back from memory, so the caller gets the asset that was kept for the id, or null if the
    // file could not be read.
    return GetQVAssetFromCache(assetId).As<MeshData>();
}

void GameResourceManager::ClearCache() {
    resCache_.Clear();
    surfaceGuiMaterial_.reset();
    // Only the waiters go; the entries stay because their fetches still run. A new request for
    // such a file joins the fetch and does not start a second one.
    for (auto& [detailId, waiters] : resLoading_) waiters.clear();
    // Sent last, so that listeners find the cache already empty.
    AssetHooks::Get().cacheCleared.EmitGuarded();
}

void GameResourceManager::ClearAllTask() {
    downloads_->ClearAllTask();
    // Here the entries go as well: a cancelled download never calls Finish, and an entry left
    // behind would keep later requests for its file waiting forever.
    resLoading_.clear();
}

void GameResourceManager::ClearQVEntity() {
    resOrder_ = {};
}

void GameResourceManager::ClearAllObject() {
    // Drops the waiters as ClearCache does, but keeps the assets in memory; the request that
    // started each fetch is still answered.
    for (auto& [detailId, waiters] : resLoading_) waiters.clear();
    ClearQVEntity();
}

}  // namespace qv
