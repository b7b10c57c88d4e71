#include "app/import/image_compressed_upload.h"

#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "app/import/editor_import.h"
#include "backend/backend.h"
#include "core/runtime/app_const.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/render/image.h"
#include "support/console_capture.h"
#include "support/engine_test.h"
#include "support/frames.h"

namespace qv::ImageCompressedAndUpload {
namespace {

class ImageCompressedUploadTest : public test::EngineTest {
protected:
    ImageCompressedUploadTest() {
        AppConst().GatewayUrl = backend.Url();
        // The service takes images from a signed-in account alone.
        AppConst().UserId = "ann";
        AppConst().Token = "ann-token";
        backend.accounts.Add({.account = "ann", .token = "ann-token"});
        backend.server.KeepRequests();
        sb().clear();
    }
    ~ImageCompressedUploadTest() override {
        AppConst() = {};
        dirs().clear();
        sb().clear();
    }

    /// As the operator asks at the editor's console.
    void Run(const std::vector<std::filesystem::path>& files) {
        const RunningTask running = ResourceImport::CompressAndUploadImages(files);
        ASSERT_TRUE(test::StepUntil([&] { return !running.IsRunning(); }));
    }

    test::ConsoleCapture console;
    backend::Backend backend;
};

TEST_F(ImageCompressedUploadTest, EachPictureGoesUpAsAContainerAndTheLogHoldsEveryOutcome) {
    const Bytes picture = render::Image(20, 12, {9, 99, 199, 255}).EncodePng();
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "textures/brick_texture_0001",
                                    ImageCompressed::EncodeSection(LoadImgType::png, picture)));
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "textures/not_a_section", std::string_view("x")));
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "textures/brick_texture_0002",
                                    ImageCompressed::EncodeSection(LoadImgType::png, picture)));
    // One upload is lost: whichever reaches the service first, since each frame starts the next before the last ends.
    backend.server.Override("file/gm_img_update", {backend::Reply::kServerError}, 1);
    EXPECT_THROW(ResourceImport::CompressAndUploadImages({}), std::invalid_argument);
    Run({dataFolder / "textures/brick_texture_0001", dataFolder / "textures/not_a_section",
         dataFolder / "textures/brick_texture_0002"});

    const auto uploads = backend.server.Received("file/gm_img_update");
    ASSERT_EQ(uploads.size(), 2u);
    const auto lostInfo = nlohmann::json::parse(uploads[0].params.at("mapinfo"));
    const auto info = nlohmann::json::parse(uploads[1].params.at("mapinfo"));
    const std::string lost = lostInfo["resName"], kept = info["resName"];
    EXPECT_THAT((std::vector<std::string>{lost, kept}),
                testing::UnorderedElementsAre("brick_texture_0001", "brick_texture_0002"));
    ASSERT_EQ(info["filePos"].size(), 4u);
    // The sections are listed as the file, DDS, ETC2 and PVRTC, and lie as the file, PVRTC and ETC2; no DDS.
    EXPECT_EQ(info["filePos"][1]["posStart"], -1);
    EXPECT_EQ(info["filePos"][3]["posStart"], info["filePos"][0]["posEnd"].get<int64_t>() + 1);
    EXPECT_EQ(info["filePos"][2]["posStart"], info["filePos"][3]["posEnd"].get<int64_t>() + 1);
    // The body goes up without its header; the positions say where its sections lie.
    const std::string body = backend.files.ImageUpdates().at(kept);
    EXPECT_EQ(body.size(), info["filePos"][2]["posEnd"].get<size_t>() + 1);
    EXPECT_TRUE(ImageCompressed::ifStartWithHeader(AsBytes(body)));

    const std::string log = ReadTextFile(DataFolder() / "ImageCompressLog.txt").value_or("");
    EXPECT_THAT(log, testing::HasSubstr("压缩错误===="));
    EXPECT_THAT(log, testing::HasSubstr("网络错误,上传失败====" + lost));
    EXPECT_THAT(log, testing::Not(testing::HasSubstr("OK====" + lost)));
    EXPECT_THAT(log, testing::HasSubstr("OK====" + kept));
}

}  // namespace
}  // namespace qv::ImageCompressedAndUpload
