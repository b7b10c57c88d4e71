// A few seconds of the sample map recorded through the program's screen recorder, and the file read back.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "app/shell/device/app_record.h"
#include "app/shell/sample_map_game.h"
#include "engine/io/folders.h"

namespace qv {
namespace {

/// What a video file holds, as a decoder sees it.
struct DecodedVideo {
    int frames = 0;
    double seconds = 0;  ///< Where the last frame starts.
    render::Image last;
};

DecodedVideo Decode(const std::filesystem::path& file) {
    DecodedVideo video;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, file.string().c_str(), nullptr, nullptr) < 0) return video;
    const AVCodec* decoder = nullptr;
    const int stream = avformat_find_stream_info(format, nullptr) < 0
                           ? -1
                           : av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    AVCodecContext* codec = stream < 0 ? nullptr : avcodec_alloc_context3(decoder);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (codec && avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0 &&
        avcodec_open2(codec, decoder, nullptr) >= 0) {
        const auto take = [&] {
            while (avcodec_receive_frame(codec, frame) >= 0) {
                ++video.frames;
                video.seconds =
                    static_cast<double>(frame->best_effort_timestamp) * av_q2d(format->streams[stream]->time_base);
                render::Image picture(frame->width, frame->height);
                SwsContext* scaler =
                    sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                                   frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
                uint8_t* const rows[] = {reinterpret_cast<uint8_t*>(picture.Pixels().data())};
                const int strides[] = {frame->width * 4};
                sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, rows, strides);
                sws_freeContext(scaler);
                video.last = std::move(picture);
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0) take();
            av_packet_unref(packet);
        }
        avcodec_send_packet(codec, nullptr);
        take();
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return video;
}

/// The mean difference of the three channels, 0 to 255.
int Difference(Color32 a, Color32 b) {
    return (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b)) / 3;
}

class ScreenRecording : public test::SampleMapGame {};

TEST_F(ScreenRecording, ThreeSecondsOfTheGameBecomeAVideoThatShowsIt) {
    Draw();
    // The application's Lua starts the recording as the game shows.
    options.record = true;
    ASSERT_NO_FATAL_FAILURE(EnterWhen([] { return AppRecord::CheckRecordStateAndroid() == 1; }));
    Frames(3 * 48 + 1);
    const render::Image screen = drawing->ReadScreen();
    AppRecord::StopRecord();
    EXPECT_EQ(AppRecord::CheckRecordStateAndroid(), 0);

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder() / "ScreenRecord")) files.push_back(entry);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".mp4");
    const DecodedVideo video = Decode(files[0]);
    // Thirty frames a second of game time; a frame that the encoder could not take in time is left out.
    EXPECT_GT(video.frames, 30);
    EXPECT_LE(video.frames, 91);
    EXPECT_NEAR(video.seconds, 3, 0.1);

    // The last frame is the game's last picture, within what the compression loses.
    ASSERT_EQ(video.last.Width(), screen.Width());
    ASSERT_EQ(video.last.Height(), screen.Height());
    int far = 0;
    for (int y = 0; y < screen.Height(); y += 8) {
        for (int x = 0; x < screen.Width(); x += 8) far += Difference(video.last.At(x, y), screen.At(x, y)) > 24;
    }
    EXPECT_LT(far, 40) << "of " << (screen.Width() / 8) * (screen.Height() / 8) << " samples";
    test::KeepPicture(video.last, "last");
}

TEST_F(ScreenRecording, NothingIsRecordedWithoutRoomOrWithoutAScreen) {
    struct Full final : ScreenRecorderActivity {
        bool IsSupportScreenRecorder() override { return true; }
        std::vector<std::string> getSdSpace(int64_t) override { return {"0", "0", "false"}; }
        void startRecorderAndCheckPermissions() override { ++*starts; }
        void stopRecorderAction() override {}
        int32_t getRecorderState() override { return 0; }
        int* starts;
    };
    int starts = 0;
    auto full = std::make_unique<Full>();
    full->starts = &starts;
    AppRecord::SetActivity(std::move(full));
    AppRecord::StartRecord();
    EXPECT_EQ(starts, 0);
    AppRecord::SetActivity(nullptr);
    // Without anything that draws, the program's own recorder declines.
    AppRecord::StartRecord();
    EXPECT_EQ(AppRecord::CheckRecordStateAndroid(), 0);
}

}  // namespace
}  // namespace qv
