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
    EXPECT_EQ(shot.Width(), 640);
    // The picture itself is kept beside the code.
    EXPECT_EQ(shot.At(10, 10).b, 200);
}

TEST_F(ShareScreenShotTest, WithoutAScreenThereIsNoScreenshot) {
    ImportHooks::Get().captureScreen = nullptr;
    EXPECT_FALSE(TakeShareScreenShot());
}

}  // namespace
}  // namespace qv::ShareScreenShotService
