#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/base/bytes.h"
#include "engine/base/ordered_map.h"
#include "engine/scene/signal.h"
#include "engine/tasks/task.h"
#include "resources/store/asset_ids.h"
#include "resources/store/file_info_detail.h"
#include "resources/store/loaded_asset.h"
#include "resources/store/priority.h"

namespace qv {

class AssetLocator;
class DownloadQueue;
class FileFetcher;
class QVEntity;
struct HttpRequest;
struct HttpResponse;

struct AssetRequest {
    /// On whose behalf: its preload waits for the answer. It is not kept, and its end cancels nothing.
    const QVEntity* srcObj = nullptr;
    PriorityEnum priority = PriorityEnum::None;
    bool mipmap = true;     ///< Textures. The options of the first request for an id hold.
    bool linear = false;    ///< The texture holds data and not colours.
    bool isCursor = false;  ///< The texture is a mouse cursor, and so has no mipmaps.
};

/// The one asset loader of the process: see docs/resources.md. Main thread only.
///
/// An answer may come inside the call or frames later, when the asker is gone: capture handles, not pointers.
class GameResourceManager {
public:
    /// Made on first use, which opens the disk cache. `FrameLoop::Reset` ends it.
    static GameResourceManager& Instance();
    /// Forgets all but the built-in assets, if there is a loader; makes none.
    static void ClearCurCache();

    GameResourceManager();
    ~GameResourceManager();

    /// Asks for a `MeshData`, `render::Texture`, `std::string`, `audio::Clip`, `anim::Clip` or `render::Material`; null
    /// means failure. A material is a built-in one ("qvasset://" and its path), answered at once with a copy of its
    /// own; any other material id answers null at once.
    ///
    /// The answer comes once, except that a download that keeps failing answers null after every tenth attempt and may
    /// still bring the asset. None comes in the HTTP-server mode or after `ClearAllTask`.
    template <class T>
    void LoadQVAsset(const std::string& assetId, std::function<void(AssetPtr<T>)> onLoad, AssetRequest request = {}) {
        if constexpr (std::is_same_v<T, render::Material>) {
            LoadMaterial(assetId, request, onLoad);
        } else {
            LoadAsset(assetId, AssetKind<T>::kType, request, [onLoad = std::move(onLoad)](const LoadedAsset& asset) {
                if (onLoad) onLoad(asset.As<T>());
            });
        }
    }

    /// The asset if it is in memory, answered as LoadQVAsset answers it within the call, with the same counts and
    /// report; null, and nothing counted, if it is not in memory or this is the HTTP server. Spares a caller that can
    /// use it at once the callbacks of a request.
    template <class T>
    AssetPtr<T> TakeFromMemory(const std::string& assetId) {
        return TakeFromMemory(assetId, AssetKind<T>::kType).template As<T>();
    }

    /// The bytes of an asset's file, neither converted nor kept in memory.
    void LoadResource(const std::string& assetId, EAssetType assetType,
                      std::function<void(const std::optional<Bytes>&)> onLoad);

    /// Makes fresh entities of a stored model in the world `owner`, its tops without a parent; nothing means failure.
    void LoadEntities(int32_t owner, const std::string& assetId,
                      std::function<void(const std::optional<std::vector<QVEntity*>>&)> onLoad);

    /// Sees to it that a server file is in the disk cache. The bytes are empty unless it had to be downloaded.
    void CacheServerFile(const std::string& assetId, EAssetType assetType,
                         std::function<void(bool ok, const Bytes&)> callback,
                         PriorityEnum priority = PriorityEnum::None);

    /// Loads the nine primitive meshes now.
    void LoadDefaultMesh();
    /// Loads one built-in mesh now, unless it is in memory. Null if it is missing.
    AssetPtr<MeshData> LoadLocalQVMeshSync(const std::string& assetId);

    LoadedAsset GetQVAssetFromCache(const std::string& assetId) const;
    /// Keeps the asset unless the id has one, and answers whoever waits for the id.
    void AddQVAssetToCache(const std::string& assetId, const LoadedAsset& asset);
    /// Answers, in the order they asked, the requests that joined a fetch of another request for the id, and lets
    /// them go. The request that started the fetch is not among them.
    void NoticeWaitAssets(const std::string& assetId, const LoadedAsset& asset);

    /// The same record for the same id, for as long as the loader lives. It changes when a download lands.
    const FileInfoDetail& GetFileInfo(const std::string& assetId, EAssetType assetType);
    /// The disk cache and the names of uploaded files.
    AssetLocator& Locator() { return *locator_; }

    /// Forgets all but the built-in assets. Callers that joined somebody else's fetch are not answered.
    void ClearCache();
    /// Cancels every download, and tells nobody.
    void ClearAllTask();
    /// Forgets which entities asked for assets.
    void ClearQVEntity();
    /// Lets go of every request that waits for another's fetch, unanswered, and forgets which entities asked for
    /// assets.
    void ClearAllObject();

    /// A sound from a file on this device, read again in the next frame if it cannot be, ten times at most. Null if
    /// it never could be, or does not decode.
    void GetWWWAudio(const std::string& path, std::function<void(AssetPtr<audio::Clip>)> onGet);
    /// A sound from an address, fetched again in the next frame after a failed transfer, ten times at most.
    void GetUrlAudio(const std::string& url, std::function<void(AssetPtr<audio::Clip>)> onGet);

    /// Calls `onOver` after that much game time.
    void Delay(float seconds, std::function<void()> onOver);
    /// Sends a request. `progress` hears of the download, from 0 to 1, in each frame before its end.
    void WebDelay(HttpRequest request, std::function<void(const HttpResponse&)> onOver,
                  std::function<void(float)> progress = {});

    /// For particles without a texture of their own.
    render::TexturePtr DefaultParticleTexture();
    /// Shared by the widgets that are shown on parts.
    render::MaterialPtr SurfaceGuiMaterial();

    /// How many assets of a type are in memory, without the built-in ones.
    int GetObjNumInCache(EAssetType type) const;
    /// Those textures, the largest first.
    std::vector<render::TexturePtr> GetTextureInfos() const;
    /// How many entities have asked for each type of asset, how often they asked again, and how many files are being
    /// fetched, as text for the developer's options page.
    std::string GetResOrder() const;

private:
    using Answer = std::function<void(const LoadedAsset&)>;

    /// One request for an asset.
    struct Fetch {
        std::string assetId;
        EAssetType type;
        PriorityEnum priority = PriorityEnum::None;
        bool mipmaps = false;
        bool linear = false;
        bool cursor = false;
        Answer answer;
    };

    void LoadAsset(const std::string& assetId, EAssetType type, const AssetRequest& request, Answer onLoad);
    void LoadMaterial(const std::string& assetId, const AssetRequest& request,
                      const std::function<void(render::MaterialPtr)>& onLoad);
    LoadedAsset TakeFromMemory(const std::string& assetId, EAssetType type);
    /// Answers from memory, joins the fetch of the same file, or starts one.
    void Serve(Fetch fetch);
    /// `mark` is the entry of `resLoading_` that this ends.
    void Finish(const Fetch& fetch, const LoadedAsset& asset, const std::optional<std::string>& mark);
    void Remember(const std::string& assetId, const LoadedAsset& asset);
    void NoteRequester(EAssetType type, const QVEntity& requester, const std::string& assetId);

    static GameResourceManager* current_;

    std::unique_ptr<AssetLocator> locator_;
    std::unique_ptr<DownloadQueue> downloads_;
    std::unique_ptr<FileFetcher> fetcher_;

    std::unordered_map<std::string, LoadedAsset> resDefaultCache_;
    OrderedMap<std::string, LoadedAsset> resCache_;
    /// The files that are being fetched, by `DetailId`, each with the requests that wait for it.
    std::unordered_map<std::string, std::vector<Fetch>> resLoading_;
    /// For each type, the handles of the entities that had to wait for an asset of it, each with the number of its
    /// later requests for that type.
    std::array<std::unordered_map<uint64_t, int>, static_cast<size_t>(EAssetType::Count)> resOrder_;

    render::MaterialPtr surfaceGuiMaterial_;
    Subscription worldsCleared_;
    TaskScope tasks_;
};

}  // namespace qv
