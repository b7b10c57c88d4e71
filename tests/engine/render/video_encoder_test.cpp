#include "engine/render/video_encoder.h"

#include <gtest/gtest.h>

#include "engine/render/screen_recorder.h"
#include "fixtures/render/stage.h"
#include "support/engine_test.h"
#include "support/frames.h"

namespace qv::render {
namespace {

class VideoEncoderTest : public test::EngineTest {
protected:
    std::filesystem::path file = dataFolder / "clip.mp4";
    std::filesystem::path aside = dataFolder / "clip.mp4.part";
};

TEST_F(VideoEncoderTest, TheFileAppearsOnlyWhenItIsFinished) {
    {
        VideoEncoder encoder(file, 33, 17, 30);
        encoder.Write(Image(33, 17, {200, 10, 10, 255}), 0);
        EXPECT_TRUE(std::filesystem::exists(aside));
    }
    EXPECT_FALSE(std::filesystem::exists(aside));
    EXPECT_FALSE(std::filesystem::exists(file));

    VideoEncoder encoder(file, 33, 17, 30);
    // A frame that does not come after the last is left out; a picture of another size is scaled to the video's.
    for (const int64_t index : {0, 1, 1, 3}) encoder.Write(Image(33, 17, {10, 200, 10, 255}), index);
    encoder.Write(Image(64, 64, {10, 10, 200, 255}), 4);
    encoder.Finish();
    EXPECT_EQ(encoder.FrameCount(), 4);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(aside));
}

TEST_F(VideoEncoderTest, AFileThatCannotBeWrittenIsRefusedAtOnce) {
    EXPECT_THROW(VideoEncoder(dataFolder / "missing" / "clip.mp4", 32, 32, 30), std::runtime_error);
    EXPECT_THROW(VideoEncoder(file, 1, 1, 30), std::runtime_error);
}

TEST_F(VideoEncoderTest, TheRecorderTakesAFrameOfTheScreenEachThirtiethOfASecond) {
    test::Stage stage({64, 48});
    ScreenRecorder recorder(stage.renderer, file);
    // Three frames within one thirtieth give one picture; a frame after a whole second gives the one of that second.
    test::StepFrames(3, 0.01);
    test::StepFrames(1, 1.0);
    EXPECT_EQ(recorder.Stop(), std::nullopt);
    EXPECT_EQ(recorder.FrameCount(), 2);
    EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace qv::render
