/*
 * Adapts the fetcher's untyped audio callbacks to typed ones, runs delays and web transfers as
 * tasks of the manager, and reports on what the cache holds. A web request goes to SendHttp and
 * then to WatchTransfer, which follows it from frame to frame. The counting methods read
 * resCache_, resOrder_ and resLoading_ without changing them.
 */
#include "engine/io/http_client.h"
#include "engine/render/builtin_assets.h"
#include "engine/render/material.h"
#include "resources/formats/asset_blob.h"
#include "resources/store/file_fetcher.h"
#include "resources/store/game_resource_manager.h"

// What GameResourceManager offers besides loading: timers, shared assets and statistics.
namespace qv {
namespace {

// The parameters are taken by value so that they live in the coroutine's frame while it is
// suspended.
Task WatchTransfer(HttpTransfer transfer, std::function<void(const HttpResponse&)> onOver,
                   std::function<void(float)> progress) {
    // Progress is reported once a frame while the transfer runs. The loop may end before 1.0 was
    // reported, so completion is to be taken from onOver. Without a progress callback the loop is
    // skipped and the co_await below does all the waiting.
    while (progress && !transfer.IsDone()) {
        progress(transfer.DownloadProgress());
        co_await NextFrame();
    }
    const HttpResponse response = co_await transfer;
    if (onOver) onOver(response);
}

}  // namespace

void GameResourceManager::GetWWWAudio(const std::string& path, std::function<void(AssetPtr<audio::Clip>)> onGet) {
    fetcher_->GetWWWAudio(path, [onGet = std::move(onGet)](const LoadedAsset& clip) {
        // As gives null for no asset and for one of another kind, so onGet must be ready for a
        // null clip.
        if (onGet) onGet(clip.As<audio::Clip>());
    });
}

void GameResourceManager::GetUrlAudio(const std::string& url, std::function<void(AssetPtr<audio::Clip>)> onGet) {
    fetcher_->GetUrlAudio(url, [onGet = std::move(onGet)](const LoadedAsset& clip) {
        if (onGet) onGet(clip.As<audio::Clip>());
    });
}

void GameResourceManager::Delay(float seconds, std::function<void()> onOver) {
    if (onOver) tasks_.After(seconds, std::move(onOver));
}

void GameResourceManager::WebDelay(HttpRequest request, std::function<void(const HttpResponse&)> onOver,
                                   std::function<void(float)> progress) {
    tasks_.Start(WatchTransfer(SendHttp(std::move(request)), std::move(onOver), std::move(progress)));
}

render::TexturePtr GameResourceManager::DefaultParticleTexture() {
    return render::LoadBuiltinTexture("Texture/Particle/prticle_default");
}

render::MaterialPtr GameResourceManager::SurfaceGuiMaterial() {
    // Made at the first call and then shared, so a change that one caller makes to it shows for
    // all holders.
    if (!surfaceGuiMaterial_) {
        surfaceGuiMaterial_ = std::make_shared<render::Material>("UI/SurfaceGui");
        surfaceGuiMaterial_->name = "World GUI";
        surfaceGuiMaterial_->SetFloat("_ZWrite", 0);
    }
    return surfaceGuiMaterial_;
}

int GameResourceManager::GetObjNumInCache(EAssetType type) const {
    return static_cast<int>(
        std::ranges::count_if(resCache_, [type](const auto& entry) { return entry.second.Type() == type; }));
}

std::vector<render::TexturePtr> GameResourceManager::GetTextureInfos() const {
    std::vector<render::TexturePtr> textures;
    for (const auto& [assetId, asset] : resCache_) {
        if (auto texture = asset.As<render::Texture>()) textures.push_back(std::move(texture));
    }
    // Largest pixel count first: 512x512 (262144) comes before 1024x128 (131072). Equal sizes keep
    // the order of the cache.
    std::ranges::stable_sort(textures, std::greater{},
                             [](const render::TexturePtr& texture) { return texture->Width() * texture->Height(); });
    return textures;
}

std::string GameResourceManager::GetResOrder() const {
    std::vector<std::string> lines;
    size_t total = 0;
    for (size_t type = 0; type < resOrder_.size(); ++type) {
        if (resOrder_[type].empty()) continue;
        // Each line counts the distinct requesters, while the total adds up their repeats: two
        // requesters with 3 and 1 repeats show as 2 here and add 4 to the total.
        lines.push_back(fmt::format("{}: {}", AssetTypeName(static_cast<EAssetType>(type)), resOrder_[type].size()));
        for (const auto& [requester, repeats] : resOrder_[type]) total += repeats;
    }
    return fmt::format("{}\nResOrder = {} \nResLoader = {}", fmt::join(lines, "\n"), total, resLoading_.size());
}

}  // namespace qv
