/*
 * Runs the font helper against a backend of the test's own that serves font archives, and checks
 * what a fetch leaves in two places: the fonts the helper holds and the cache folder on disk. A
 * test offers an archive under a version, names the wanted version in AppConst, fetches, and then
 * reads the helper's fields, the cached version file and the number of requests received. A
 * request is expected only when the wanted version differs from the cached one.
 */
#include <gmock/gmock.h>

#include "app/ui_kit/text/font_helper.h"
#include "backend/backend.h"
#include "core/helpers/files/path_utils.h"
#include "core/helpers/files/zip_helper.h"
#include "core/runtime/app_const.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/render/material.h"
#include "engine/ui/font.h"
#include "support/console_capture.h"
#include "support/engine_test.h"
#include "support/frames.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf";

class FontBundles : public test::EngineTest {
protected:
    FontBundles() {
        helper.FontsAsset = nullptr;
        // Has to come before any fetch, as Requests() counts what the server has kept.
        backend.server.KeepRequests();
        AppConst().fontUrl = backend.Url() + backend::FontArchive::kRoute;
        Offer("7");
    }

    // Sets both sides at once: what the server hands out and the version the client wants. A test
    // that needs another archive or a failing server sets the two apart.
    void Offer(const std::string& version) {
        backend.fonts.Offer(version, {{"FontAssets/Main.ttf", kSans},
                                      {"FontAssets/Second.ttf", kBold},
                                      {"FontAssets/Third.ttf", kSans},
                                      {"Fonts/MSYH.ttf", kSans},
                                      {"Fonts/Other.ttf", kBold}});
        AppConst().fontVersion = version;
    }

    /// Asks for the fonts and waits for the archive's request to be answered and handled.
    void Fetch() {
        // The helper is shared and would still hold the font of an earlier fetch, so a failed one
        // could not be told from a success.
        helper.FontsAsset = nullptr;
        helper.DownloadFontAsset();
        // A fatal failure here leaves only Fetch, and the calling test goes on.
        ASSERT_TRUE(test::StepUntil([&] { return !helper.IsDownloading(); }));
    }

    size_t Requests() const { return backend.server.Received(backend::FontArchive::kRoute).size(); }
    static std::string CachedVersion() { return ReadTextFile(PathUtils::FontDataPath() / "version").value_or("none"); }

    backend::Backend backend;
    FontHelper& helper = FontHelper::Instance();
};

TEST_F(FontBundles, ADownloadedBundleGivesTheMainFontItsFallbacksAndACurrentCacheIsLoadedWithoutARequest) {
    const fs::path material = DataFolder() / "outline.material";
    ASSERT_TRUE(WriteFileAtomically(material, std::string("shader UI/SurfaceGui\nfloat _OutlineWidth 0.25\n")));
    // Same version as the fixture's offer, with a material added. AppConst already asks for "7".
    backend.fonts.Offer("7", {{"FontAssets/Main.ttf", kSans},
                              {"FontAssets/Second.ttf", kBold},
                              {"FontAssets/Third.ttf", kSans},
                              {"Fonts/MSYH.ttf", kSans},
                              {"Fonts/Other.ttf", kBold},
                              {"Materials/MSYH SDF.material", material}});
    Fetch();
    fs::remove(material);
    ASSERT_TRUE(helper.FontNoneMaterial);
    EXPECT_FLOAT_EQ(helper.FontNoneMaterial->GetFloat("_OutlineWidth"), 0.25f);
    ASSERT_TRUE(helper.FontsAsset);
    // Two more text fonts, and every font after the first.
    EXPECT_EQ(helper.FontsAsset->fallbacks.size(), 3u);
    ASSERT_TRUE(helper.MsyhFont);
    EXPECT_GT(helper.FontsAsset->Advance(U'W', 20), 0);
    EXPECT_EQ(CachedVersion(), "7");
    EXPECT_EQ(Requests(), 1u);

    // Fetch has cleared the main font, so the one found afterwards was loaded from the cache.
    Fetch();
    EXPECT_EQ(Requests(), 1u) << "the cache was current";
    EXPECT_TRUE(helper.FontsAsset);

    Offer("7 ");
    Fetch();
    EXPECT_EQ(Requests(), 2u) << "a version that differs by a space is another";
    EXPECT_EQ(CachedVersion(), "7 ");

    // A bundle without "MSYH" or its material keeps neither from the bundle before.
    backend.fonts.Offer("8", {{"FontAssets/Main.ttf", kSans}, {"Fonts/First.ttf", kBold}});
    // Offer() would pack the full set of fonts again, so the version is set by hand.
    AppConst().fontVersion = "8";
    Fetch();
    EXPECT_TRUE(helper.FontsAsset);
    EXPECT_FALSE(helper.MsyhFont);
    EXPECT_FALSE(helper.FontNoneMaterial);
}

TEST_F(FontBundles, AFailedDownloadOrAHostileArchiveLeavesTheCacheAsItWas) {
    Fetch();
    ASSERT_EQ(CachedVersion(), "7");

    // With "7" still wanted the cache would be current, and the failing server would not be asked.
    AppConst().fontVersion = "8";
    backend.server.Override(backend::FontArchive::kRoute, {backend::Reply::kServerError, "down"});
    Fetch();
    EXPECT_EQ(CachedVersion(), "7");
    EXPECT_FALSE(helper.FontsAsset);

    // The second entry climbs out of the cache folder. The first says "8", so a version file
    // written before the archive is refused would show.
    const Bytes hostile = ZipHelper::ZipEntries({{"version", {'8'}}, {"../escaped.ab", {1, 2, 3}}});
    backend.fonts.OfferRaw("8", hostile);
    Fetch();
    EXPECT_EQ(CachedVersion(), "7");
    EXPECT_FALSE(fs::exists(PathUtils::FontDataPath().parent_path() / "escaped.ab"));
    // The cache still holds version 7, but a failed fetch does not fall back to its fonts.
    EXPECT_FALSE(helper.FontsAsset);
}

TEST_F(FontBundles, TheRequestHandsOverTheBytesOrTellsTheFailure) {
    TaskScope tasks;
    std::optional<size_t> received;
    int failures = 0;
    const auto request = [&] {
        tasks.Start(helper.wwwPostReqest(
            AppConst().fontUrl, {}, [&](ByteView bytes) { received = bytes.size(); }, [&] { ++failures; }));
    };
    request();
    ASSERT_TRUE(test::StepUntil([&] { return received.has_value(); }));
    EXPECT_GT(*received, 0u);
    EXPECT_EQ(failures, 0);

    backend.server.Override(backend::FontArchive::kRoute, {backend::Reply::kServerError, "down"});
    // Emptied so that a success reported along with the failure would be seen.
    received.reset();
    request();
    ASSERT_TRUE(test::StepUntil([&] { return failures == 1; }));
    EXPECT_FALSE(received);
}

}  // namespace
}  // namespace qv
