/*
 * Turns bundle names into keys, gathers the requests for a key and serves them together from one
 * task. LoadPrefab starts that task, ServeRequests has LoadBundle fetch the bundle and its
 * dependencies through ReadBundle, and then the callbacks run. Release goes the other way: it
 * lowers a count and, at zero, drops the bundle and passes on to its dependencies. Tasks share
 * loaded_, requests_ and reading_, which may change at any co_await, so nothing found in them
 * before a wait may be relied on after it. Initialize has to finish before dependencies and bare
 * file names can be resolved.
 */
#include "resources/store/resource_manager.h"

#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/render/material.h"
#include "engine/scene/scene.h"
#include "resources/store/asset_decoding.h"
#include "resources/store/asset_hooks.h"
#include "resources/store/local_resources.h"
#include "resources/store/per_run.h"

namespace qv {
namespace {

constexpr char kFontBundle[] = "platformresources/font.ab";

std::string FileNameOf(const std::string& path) {
    // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole text is returned.
    return path.substr(path.rfind('/') + 1);
}

/// The manifest names the bundles without their folder.
std::string KeyOfListed(const std::string& name) {
    return fmt::format("{}/{}", AppConstants::DirectoryDir, name);
}

std::vector<std::string> SplitWordList(std::string_view text) {
    std::vector<std::string> words;
    for (const std::string_view line : SplitLines(text)) {
        // Only a "--" at the very start of a line marks a comment; after a space it is read as
        // part of a word.
        if (line.starts_with("--")) continue;
        for (const std::string_view word : SplitText(line, "、")) {
            // Blank pieces are dropped, but a word that is kept is not trimmed.
            if (!TrimWhitespace(word).empty()) words.emplace_back(word);
        }
    }
    return words;
}

/// A scene is built in one go, so there are only two steps to report.
Task LoadStudioScene() {
    if (!Scene::Load("Studio")) co_return;
    for (const float progress : {0.0f, 1.0f}) {
        co_await EndOfFrame();
        AssetHooks::Get().studioSceneProgress.EmitGuarded(progress);
    }
}

}  // namespace

ResourceManager& ResourceManager::Instance() {
    return PerRun<ResourceManager>();
}

ResourceManager::ResourceManager() : ResourceManager(ContentFolder()) {}

void ResourceManager::Initialize(const std::string& manifestName, std::function<void()> initOK) {
    LoadPrefab(manifestName, {std::string(BundleManifest::kAssetName)},
               [this, initOK](const std::vector<Asset>& found) {
                   LogService::Log("$$$$$ ResourceManager Initialize ");
                   // One name was asked for, so front() exists; it is null if the bundle has no
                   // manifest. Then initOK is not called and IsInitialized stays false.
                   if (!found.front()) return;
                   manifest_ = BundleManifest::Decode(*found.front());
                   // Loaded after manifest_ is set, so that the fonts' dependencies are known. No
                   // asset is asked for, but the request still takes a reference, which keeps the
                   // bundle loaded.
                   LoadPrefab(kFontBundle, {}, [initOK](const std::vector<Asset>&) {
                       if (initOK) initOK();
                   });
               });
}

std::optional<std::string> ResourceManager::GetRealAssetPath(const std::string& abName) const {
    std::string name = ToLower(abName);
    if (name == AppConstants::ManifestDir) return name;
    if (!name.ends_with(AppConstants::ExtName)) name += AppConstants::ExtName;
    // A name with a folder is a key already: "UI/Main" becomes "ui/main.ab" without a look at the
    // manifest. A bare "Main" is sought below as "main.ab", and the first match wins.
    if (Contains(name, "/")) return name;
    for (const std::string& listed : manifest_ ? manifest_->AllBundles() : std::vector<std::string>{}) {
        if (FileNameOf(listed) == name) return Contains(listed, "/") ? listed : KeyOfListed(listed);
    }
    LogService::LogError("GetRealAssetPath Error:>>{0}", name);
    return std::nullopt;
}

std::vector<std::string> ResourceManager::DependenciesOf(const std::string& key) const {
    // The manifest's own bundle is loaded in this state, so it gets no dependencies.
    if (!manifest_) return {};
    std::vector<std::string> keys = manifest_->AllDependencies(FileNameOf(key));
    std::ranges::transform(keys, keys.begin(), KeyOfListed);
    return keys;
}

void ResourceManager::LoadPrefab(const std::string& abName, std::vector<std::string> assetNames,
                                 AssetsCallback callback) {
    const std::optional<std::string> key = GetRealAssetPath(abName);
    if (!key) return;
    LogService::Log("abName:{0}", *key);
    // The entry in requests_ also marks that a task is under way. Later requests for the key join
    // it and start no second one.
    const auto [requests, isFirst] = requests_.try_emplace(*key);
    requests->second.push_back({std::move(assetNames), std::move(callback)});
    if (isFirst) tasks_.Start(ServeRequests(*key));
}

void ResourceManager::LoadTexture(const std::string& abName, const std::string& assetName,
                                  std::function<void(render::TexturePtr)> callback) {
    LoadPrefab(abName, {assetName}, [callback](const std::vector<Asset>& found) {
        if (callback) callback(found.front() ? CreateTexture2D(*found.front()) : nullptr);
    });
}

void ResourceManager::LoadPbcData(const std::string& abName, const std::string& assetName,
                                  std::function<void(const std::vector<std::string>&)> callback) {
    LoadPrefab(abName, {assetName}, [callback](const std::vector<Asset>& found) {
        if (callback && found.front()) callback(SplitWordList(AsText(*found.front())));
    });
}

Task ResourceManager::ServeRequests(std::string key) {
    // Ensures that no callback runs inside LoadPrefab, and lets further requests join this round.
    co_await NextFrame();
    const bool isLoaded = loaded_.contains(key) || co_await LoadBundle(key);
    // Taken out before any callback runs, so that a callback asking for the same bundle starts a
    // new round. This also happens after a failure, which lets a later request try again.
    const std::vector<LoadAssetRequest> requests = std::move(requests_.extract(key).mapped());
    if (!isLoaded) co_return LogService::LogError("OnLoadAsset--->>>{0}", key);

    // Counted first, because a callback may give its reference back at once.
    loaded_.at(key).m_ReferencedCount += static_cast<int>(requests.size());
    // A callback may unload the bundle and erase its entry, so the loop holds a pointer of its
    // own.
    const std::shared_ptr<const Bundle> bundle = loaded_.at(key).m_AssetBundle;
    for (const LoadAssetRequest& request : requests) {
        std::vector<Asset> assets;
        // The pointer shares ownership of the bundle but points at the asset's bytes. For a
        // missing asset it compares as null, and still takes its place, so the results match
        // assetNames by index.
        for (const std::string& name : request.assetNames) assets.emplace_back(bundle, bundle->Find(name));
        if (request.callback) GuardedCall("a bundle's callback", [&] { request.callback(assets); });
    }
}

TaskOf<bool> ResourceManager::LoadBundle(std::string key) {
    std::vector<std::string> keys = DependenciesOf(key);
    keys.push_back(key);
    // Holds what was read until all reads are over. A failure can then return with loaded_
    // untouched, and a bundle that was unloaded meanwhile can be entered again.
    std::vector<std::shared_ptr<const Bundle>> bundles;
    for (const std::string& each : keys) {
        bundles.push_back(co_await ReadBundle(each));
        if (!bundles.back()) co_return false;
    }

    // Other loads and releases ran during the waits, so the table is only changed now.
    for (size_t i = 0; i < keys.size(); ++i) {
        // A key that was in the table already is blanked, because its dependencies were counted
        // when it was entered. If A and C both need B, loading A sets B to 1, and loading C later
        // raises it to 2.
        if (!loaded_.try_emplace(keys[i], AssetBundleInfo{bundles[i]}).second) keys[i].clear();
    }
    for (const std::string& added : keys) {
        // Here at() relies on the manifest listing indirect dependencies too, so that whatever an
        // added bundle needs is among the keys just entered.
        for (const std::string& dependency : DependenciesOf(added)) ++loaded_.at(dependency).m_ReferencedCount;
    }
    co_return true;
}

TaskOf<std::shared_ptr<const Bundle>> ResourceManager::ReadBundle(std::string key) {
    if (const auto loaded = loaded_.find(key); loaded != loaded_.end()) co_return loaded->second.m_AssetBundle;
    const std::optional<std::filesystem::path> path = SafeJoin(folder_, key);
    if (!path) co_return nullptr;
    if (!reading_.contains(key)) {
        LogService::Log("url = {0}", path->string());
        reading_.emplace(key, Bundle::LoadAsync(*path));
    }
    // A copy, because another waiter may resume first and erase the entry.
    const Future<std::shared_ptr<const Bundle>> read = reading_.at(key);
    const std::shared_ptr<const Bundle> bundle = co_await read;
    // Of several waiters, the first to resume erases the entry and logs; the others find it gone.
    if (reading_.erase(key) > 0) LogService::LogWarning("Load--------------- {0}", path->string());
    co_return bundle;
}

void ResourceManager::UnloadAssetBundle(const std::string& abName) {
    if (const std::optional<std::string> key = GetRealAssetPath(abName)) Release(*key);
}

void ResourceManager::Release(const std::string& key) {
    const auto loaded = loaded_.find(key);
    if (loaded == loaded_.end()) return;
    int& count = loaded->second.m_ReferencedCount;
    // Counts do not record who holds them, so callers must give back no more than they took. A
    // surplus release stops at 0.
    count = std::max(count - 1, 0);
    // Waiting requests are not counted yet, so they protect the bundle here until ServeRequests
    // adds their references.
    if (count > 0 || requests_.contains(key)) return;
    // The key is still read after this, so callers must not pass a reference to the table's own
    // key. Erasing before the recursion also ends it if dependencies form a circle.
    loaded_.erase(loaded);
    LogService::LogWarning("{0} has been unloaded successfully", key);
    for (const std::string& dependency : DependenciesOf(key)) Release(dependency);
}

void ResourceManager::CleanUp() {
    ClearAreadyLoadedBundle();
    loaded_.clear();
}

void ResourceManager::ClearAreadyLoadedBundle() {
    // Tasks stop before the tables are cleared, since a resumed ServeRequests expects to find its
    // entry in requests_.
    tasks_.StopAll();
    requests_.clear();
    reading_.clear();
}

render::MaterialPtr ResourceManager::DynamicCreateMatForShaderName(std::string_view shaderName) {
    return std::make_shared<render::Material>(shaderName);
}

const Node* ResourceManager::LoadLocalAsset(const std::string& path) {
    return QVLocalResourceService::LoadNodeTemplate(path);
}

void ResourceManager::AsyncLoadStudioScene() {
    tasks_.Start(LoadStudioScene());
}

}  // namespace qv
