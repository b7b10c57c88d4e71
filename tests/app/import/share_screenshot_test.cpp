/*
 * Checks the share screenshot by reading the QR code back out of the picture and comparing it with
 * the share address. The fixture fills the sources of that address and replaces the screen with
 * one plain colour, so a blue value of 200 shows where the screen is visible.
 */
#include "app/import/share_screenshot.h"

#include <gmock/gmock.h>

#include "app/import/resource_startup.h"
#include "core/runtime/app_const.h"
#include "engine/io/files.h"
#include "net/web/record_point_to_server.h"
#include "net/web/web_hooks.h"
#include "support/engine_test.h"
#include "support/qr_code.h"

namespace qv::ShareScreenShotService {
namespace {

class ShareScreenShotTest : public test::EngineTest {
protected:
    ShareScreenShotTest() {
        AppConst().shareUrl = "https://share.quovale.test/map";
        AppConst().adId = "ad-1";
        // The name has spaces, an apostrophe and an ampersand on purpose. In the address the
        // spaces are dropped and the others become %27 and %26, since a bare ampersand would begin
        // another parameter.
        RecordPointToServer::Instance().deviceName = "Ann's phone & tablet";
        RecordPointToServer::Instance().selfUsercode = "U42";
        WebHooks::Get().currentGame = [] { return CurrentGame{.gameId = 7}; };
        ImportHooks::Get().captureScreen = [] { return render::Image(640, 480, {30, 120, 200, 255}); };
    }
    ~ShareScreenShotTest() override {
        AppConst() = {};
        RecordPointToServer::Instance() = {};
        WebHooks::Get() = {};
        ImportHooks::Get() = {};
    }
};

TEST_F(ShareScreenShotTest, TheScreenshotCarriesAQrCodeOfTheShareAddress) {
    EXPECT_EQ(GetShareUrl(),
              "https://share.quovale.test/map?mapid=7&usercode=U42&deviceName=Ann%27sphone%26tablet&adid=ad-1");
    const std::optional<std::filesystem::path> file = TakeShareScreenShot();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->parent_path().filename(), "ScreenShotCachePath");
    EXPECT_EQ(test::DecodeQrCode(*file), GetShareUrl());

    const render::Image shot = render::Image::Decode(*ReadFile(*file));
    // The code is drawn into the screenshot and does not widen it.
    EXPECT_EQ(shot.Width(), 640);
    // The picture itself is kept beside the code.
    EXPECT_EQ(shot.At(10, 10).b, 200);
}

TEST_F(ShareScreenShotTest, AShotWithoutTheCodeIsTheScreenAloneAndTheEndHearsOfEveryShot) {
    std::vector<std::optional<std::filesystem::path>> ends;
    const auto onEnd = [&](const std::optional<std::filesystem::path>& file) { ends.push_back(file); };
    OnScreenShoot(onEnd, false);
    // The callback has run by the time OnScreenShoot returns, with no frame stepped.
    ASSERT_EQ(ends.size(), 1u);
    ASSERT_TRUE(ends[0]);
    EXPECT_EQ(test::DecodeQrCode(*ends[0]), "");
    const render::Image shot = render::Image::Decode(*ReadFile(*ends[0]));
    EXPECT_EQ(shot.At(600, 440).b, 200) << "where the code would be";

    // Without a capture hook the callback still comes, but with no file, so whoever waits for the
    // end is not left waiting.
    ImportHooks::Get().captureScreen = nullptr;
    OnScreenShoot(onEnd, true);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_FALSE(ends[1]) << "without a screen there is no screenshot";
}

TEST_F(ShareScreenShotTest, TheCodeOfATextIsOfThatTextAndOfTheShareAddressWithoutOne) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    // An empty `expected` means that the code must hold `text` itself. The second pair has no
    // text, and the share address takes its place.
    for (const auto& [text, expected] : {std::pair{std::string("https://quovale.test/x?y=1"), std::string()},
                                         std::pair{std::string(), GetShareUrl()}}) {
        const render::Image code = GenerateQR(text);
        EXPECT_EQ(code.Width(), kQrSide);
        EXPECT_EQ(code.Height(), kQrSide);
        const std::filesystem::path file = folder / "code.png";
        ASSERT_TRUE(WriteFileAtomically(file, code.EncodePng()));
        EXPECT_EQ(test::DecodeQrCode(file), expected.empty() ? text : expected);
        std::filesystem::remove(file);
    }
}

}  // namespace
}  // namespace qv::ShareScreenShotService
