#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/bundle.h"
#include "engine/io/bundle_manifest.h"
#include "engine/render/asset.h"
#include "engine/tasks/task.h"

namespace qv {

class Node;

struct AssetBundleInfo {
    std::shared_ptr<const Bundle> m_AssetBundle;
    /// One for each request that was served and each loaded bundle that depends on it.
    int m_ReferencedCount = 0;
};

/// Loads the bundles that ship with the program, with their dependencies, and counts references to them.
///
/// A bundle is named by its path or, once the manifest is loaded, by its file name alone; case and ".ab" do not matter.
/// If a bundle cannot be loaded, that is logged and its callbacks are not called.
class ResourceManager {
public:
    /// The bytes of an asset, which outlive the unloading of their bundle. Null if the bundle has none of that name.
    using Asset = std::shared_ptr<const Bytes>;
    using AssetsCallback = std::function<void(const std::vector<Asset>&)>;

    static ResourceManager& Instance();

    ResourceManager();
    /// Reads its bundles from under `folder` in place of the content folder.
    explicit ResourceManager(std::filesystem::path folder) : folder_(std::move(folder)) {}

    /// Loads the manifest and then the fonts' bundle.
    void Initialize(const std::string& manifestName, std::function<void()> initOK);
    bool IsInitialized() const { return manifest_.has_value(); }
    bool HasRequestToFinish() const { return !requests_.empty(); }
    /// By key, such as "platformresources/font.ab".
    const std::map<std::string, AssetBundleInfo>& GetLoadedAssetBundles() const { return loaded_; }

    /// Each request that is served holds one reference, and is served in a later frame.
    void LoadPrefab(const std::string& abName, std::vector<std::string> assetNames, AssetsCallback callback);
    void LoadTexture(const std::string& abName, const std::string& assetName,
                     std::function<void(render::TexturePtr)> callback);
    /// The words of a list: they are separated by "、", and lines that start with "--" are comments. A missing list
    /// calls nobody.
    void LoadPbcData(const std::string& abName, const std::string& assetName,
                     std::function<void(const std::vector<std::string>&)> callback);

    /// Gives back one reference. A bundle that nobody holds is unloaded, and lets go of its dependencies.
    void UnloadAssetBundle(const std::string& abName);
    /// Stops all loads and unloads everything.
    void CleanUp();
    /// Stops all loads and forgets their requests.
    void ClearAreadyLoadedBundle();

    /// An unknown name gives the lit shader.
    static render::MaterialPtr DynamicCreateMatForShaderName(std::string_view shaderName);
    /// A built-in node template, or null.
    static const Node* LoadLocalAsset(const std::string& path);
    /// Loads the editor's scene, and reports through `AssetHooks::studioSceneProgress`.
    void AsyncLoadStudioScene();

private:
    struct LoadAssetRequest {
        std::vector<std::string> assetNames;
        AssetsCallback callback;
    };

    std::optional<std::string> GetRealAssetPath(const std::string& abName) const;
    std::vector<std::string> DependenciesOf(const std::string& key) const;
    Task ServeRequests(std::string key);
    /// Loads the bundle and all that it depends on, or nothing.
    TaskOf<bool> LoadBundle(std::string key);
    TaskOf<std::shared_ptr<const Bundle>> ReadBundle(std::string key);
    void Release(const std::string& key);

    std::filesystem::path folder_;
    std::optional<BundleManifest> manifest_;
    std::map<std::string, AssetBundleInfo> loaded_;
    std::map<std::string, std::vector<LoadAssetRequest>> requests_;
    /// The files that are being read, which several bundles may wait for.
    std::map<std::string, Future<std::shared_ptr<const Bundle>>> reading_;
    TaskScope tasks_;
};

}  // namespace qv
