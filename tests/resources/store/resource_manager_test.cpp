/*
 * Checks reference counting, dependency handling and asset lookup of the bundle manager against
 * small bundles written to the data folder. The fixture ships a manifest and its bundles,
 * initializes the manager and unloads what that start had loaded. Each test then requests bundles
 * and compares the text from Settled, which waits for open requests before it reads the counts.
 */
#include "resources/store/resource_manager.h"

#include <gmock/gmock.h>

#include "engine/io/folders.h"
#include "support/engine_test.h"

namespace qv {
namespace {

using testing::ElementsAre;

class ResourceManagerTest : public test::EngineTest {
protected:
    ResourceManagerTest() {
        BundleManifest manifest;
        manifest.Add("font.ab");
        manifest.Add("base.ab");
        manifest.Add("art.ab", {"base.ab"});
        manifest.Add("menu.ab", {"art.ab"});
        manifest.Add("shop.ab", {"art.ab"});
        manifest.Add("broken.ab", {"base.ab", "missing.ab"});
        Ship("platformresources", BundleManifest::kAssetName, manifest.Encode());
        // The text covers what the word list parser must skip: a line starting with "--", a blank
        // item between separators, a carriage return and an empty line. Only a, b and c remain.
        for (const std::string& name : manifest.AllBundles()) Ship(name, "words.txt", ToBytes("-- no\na、 、b\r\n\nc"));

        bool ready = false;
        bundles.Initialize("PlatformResources/PlatformResources", [&] { ready = true; });
        EXPECT_TRUE(test::StepUntil([&] { return ready; }));
        // Drops the two bundles that initialization leaves loaded, so that Settled starts out
        // empty and shows just what a test requested.
        bundles.UnloadAssetBundle("font");
        bundles.UnloadAssetBundle("platformresources/platformresources");
    }

    static void Ship(const std::string& name, std::string_view asset, Bytes content) {
        Bundle bundle;
        bundle.Add(std::string(asset), std::move(content));
        EXPECT_TRUE(bundle.Save(DataFolder() / "platformresources" / name));
    }

    /// The loaded bundles with their counts, once no request is left.
    std::string Settled() {
        EXPECT_TRUE(test::StepUntil([&] { return !bundles.HasRequestToFinish(); }));
        std::string text;
        for (const auto& [key, info] : bundles.GetLoadedAssetBundles()) {
            text += fmt::format("{}:{} ", std::filesystem::path(key).stem().string(), info.m_ReferencedCount);
        }
        return text;
    }

    // Constructed before the constructor body ships any file, so the manifest can be read only
    // from Initialize onwards.
    ResourceManager bundles{DataFolder()};
};

TEST_F(ResourceManagerTest, DependenciesStayForAsLongAsABundleNeedsThem) {
    for (const char* name : {"menu", "Menu.ab", "platformresources/shop"}) bundles.LoadPrefab(name, {}, {});
    // The first two names both mean menu, hence menu:2. A dependency counts once per loaded bundle
    // that needs it, however often that one was requested: art for menu and shop, base for art,
    // menu and shop.
    EXPECT_EQ(Settled(), "art:2 base:3 menu:2 shop:1 ");
    bundles.UnloadAssetBundle("shop");
    bundles.UnloadAssetBundle("menu");
    EXPECT_EQ(Settled(), "art:1 base:2 menu:1 ");
    bundles.UnloadAssetBundle("menu");
    EXPECT_EQ(Settled(), "");
}

TEST_F(ResourceManagerTest, ServesAssetsAndDropsWhatCannotBeLoaded) {
    // None of these may reach its callback, and base must not stay loaded on behalf of broken,
    // whose other dependency cannot be found.
    for (const char* name : {"broken", "unlisted", "../x/y"}) bundles.LoadPrefab(name, {}, [](auto&) { FAIL(); });
    EXPECT_EQ(Settled(), "");

    std::vector<std::string> words;
    bundles.LoadPbcData("base", "words", [&](const auto& list) { words = list; });
    bundles.LoadPrefab("base", {"none"}, [&](const auto& found) {
        EXPECT_EQ(found.at(0), nullptr);
        // Cleaning up from inside a callback has to work while the manager is still finishing
        // requests.
        bundles.CleanUp();
    });
    EXPECT_EQ(Settled(), "");
    EXPECT_THAT(words, ElementsAre("a", "b", "c"));
}

}  // namespace
}  // namespace qv
