#include "app/import/share_screenshot.h"

#include <gmock/gmock.h>

#include <array>
#include <cstdio>

#include "app/import/resource_startup.h"
#include "core/runtime/app_const.h"
#include "engine/io/files.h"
#include "net/web/record_point_to_server.h"
#include "net/web/web_hooks.h"
#include "support/engine_test.h"

namespace qv::ShareScreenShotService {
namespace {

/// What zbarimg reads in a picture file, without its own line break.
std::string Decoded(const std::filesystem::path& file) {
    const std::string command = "zbarimg --quiet --raw '" + file.string() + "' 2>/dev/null";
    std::string text;
    if (FILE* output = popen(command.c_str(), "r")) {
        std::array<char, 512> chunk{};
        while (const size_t read = fread(chunk.data(), 1, chunk.size(), output)) text.append(chunk.data(), read);
        pclose(output);
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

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
    EXPECT_EQ(Decoded(*file), GetShareUrl());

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
