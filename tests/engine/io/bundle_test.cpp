/*
 * Saves bundles and manifests, reads them back and checks what can be found in them. The first
 * test goes through a file and background loading, which needs frames to be stepped before the
 * result is there. The others encode and decode in memory, one with damaged bytes and one with
 * bundles that depend on each other.
 */
#include "engine/io/bundle.h"

#include <gmock/gmock.h>

#include "engine/base/decode_error.h"
#include "engine/io/bundle_manifest.h"
#include "support/console_capture.h"
#include "support/engine_test.h"

namespace qv {
namespace {

using BundleTest = test::EngineTest;

TEST_F(BundleTest, LoadsInTheBackgroundAndFindsAssetsByPathOrShortName) {
    const test::ConsoleCapture console;
    Bundle source;
    source.Add("logic/Game.lua", ToBytes("first"));
    // Shares the short name "game" with the entry before it; the lookup below has to give the one
    // added first.
    source.Add("ui/Game.lua", Bytes(100'000, 7));
    source.Add("empty", {});
    // Differs from an earlier path in case alone, which makes it a duplicate.
    EXPECT_FALSE(source.Add("UI/game.lua", {}));
    ASSERT_TRUE(source.Save(dataFolder / "scripts.ab"));

    const auto loading = Bundle::LoadAsync(dataFolder / "scripts.ab");
    const auto missing = Bundle::LoadAsync(dataFolder / "missing.ab");
    EXPECT_FALSE(loading.IsDone());
    ASSERT_TRUE(test::StepUntil([&] { return loading.IsDone() && missing.IsDone(); }));

    EXPECT_EQ(missing.Value(), nullptr);
    const Bundle& bundle = *loading.Value();
    EXPECT_THAT(bundle.Find("game"), testing::Pointee(ToBytes("first")));
    EXPECT_THAT(bundle.Find("UI/GAME.LUA"), testing::Pointee(Bytes(100'000, 7)));
    EXPECT_THAT(bundle.Find("empty"), testing::Pointee(Bytes()));
    EXPECT_EQ(bundle.Find("logic"), nullptr);
}

TEST(Bundle, ACutOrCorruptFileIsRefused) {
    Bundle source;
    source.Add("", ToBytes("some content"));
    const Bytes file = source.Encode();
    for (size_t i = 0; i < file.size(); ++i) {
        Bytes corrupt = file;
        // The XOR flips all eight bits, so the byte is sure to differ. The second check cuts the
        // file to its first i bytes, starting with an empty one.
        corrupt[i] ^= 0xFF;
        EXPECT_THROW(Bundle::Decode(corrupt), DecodeError) << i;
        EXPECT_THROW(Bundle::Decode(ByteView(file).first(i)), DecodeError) << i;
    }
}

TEST(BundleManifest, DependenciesComeOnceAndInLoadOrderEvenInACycle) {
    BundleManifest source;
    source.Add("lobby.ab", {"ui.ab", "font.ab"});
    source.Add("ui.ab", {"font.ab", "lobby.ab"});
    source.Add("font.ab");
    const BundleManifest manifest = BundleManifest::Decode(source.Encode());

    EXPECT_THAT(manifest.AllBundles(), testing::ElementsAre("lobby.ab", "ui.ab", "font.ab"));
    // lobby needs ui and ui needs font, so font comes first. ui also names lobby, but a bundle is
    // not listed among its own dependencies.
    EXPECT_THAT(manifest.AllDependencies("lobby.ab"), testing::ElementsAre("font.ab", "ui.ab"));
    EXPECT_THAT(manifest.AllDependencies("unknown.ab"), testing::IsEmpty());
}

}  // namespace
}  // namespace qv
