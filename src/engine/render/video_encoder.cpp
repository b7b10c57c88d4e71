/*
 * Encodes pictures into a video file through FFmpeg libraries that are loaded at run time. The
 * constructor chooses the container, opens the encoder, prepares one reusable frame, opens the
 * output and writes the header. Each accepted picture is then converted to YUV and sent to the
 * encoder, and the packets that are ready are drained into the container. Finish flushes the
 * encoder, writes the trailer and renames the side file. State owns what FFmpeg allocates, so its
 * destructor cleans up after a failure at any step.
 */
#include "engine/render/video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <fmt/format.h>

#include <stdexcept>

#include "engine/base/shared_library.h"

namespace qv::render {
namespace {

/// The encoders' libraries, opened by the first video of the process.
struct Codecs {
    SharedLibrary util{QV_AVUTIL_LIBRARY};
    SharedLibrary codec{QV_AVCODEC_LIBRARY};
    SharedLibrary format{QV_AVFORMAT_LIBRARY};
    SharedLibrary scale{QV_SWSCALE_LIBRARY};
    // The libraries stand above the functions because members are initialised in order of
    // declaration, and each function is looked up in one of them.
    QV_LIBRARY_FUNCTION(util, av_frame_alloc);
    QV_LIBRARY_FUNCTION(util, av_frame_free);
    QV_LIBRARY_FUNCTION(util, av_frame_get_buffer);
    QV_LIBRARY_FUNCTION(util, av_frame_make_writable);
    QV_LIBRARY_FUNCTION(util, av_opt_set);
    QV_LIBRARY_FUNCTION(util, av_strerror);
    QV_LIBRARY_FUNCTION(codec, av_packet_alloc);
    QV_LIBRARY_FUNCTION(codec, av_packet_free);
    QV_LIBRARY_FUNCTION(codec, av_packet_rescale_ts);
    QV_LIBRARY_FUNCTION(codec, avcodec_alloc_context3);
    QV_LIBRARY_FUNCTION(codec, avcodec_find_encoder);
    QV_LIBRARY_FUNCTION(codec, avcodec_free_context);
    QV_LIBRARY_FUNCTION(codec, avcodec_open2);
    QV_LIBRARY_FUNCTION(codec, avcodec_parameters_from_context);
    QV_LIBRARY_FUNCTION(codec, avcodec_receive_packet);
    QV_LIBRARY_FUNCTION(codec, avcodec_send_frame);
    QV_LIBRARY_FUNCTION(format, av_interleaved_write_frame);
    QV_LIBRARY_FUNCTION(format, av_write_trailer);
    QV_LIBRARY_FUNCTION(format, avformat_alloc_output_context2);
    QV_LIBRARY_FUNCTION(format, avformat_free_context);
    QV_LIBRARY_FUNCTION(format, avformat_new_stream);
    QV_LIBRARY_FUNCTION(format, avformat_write_header);
    QV_LIBRARY_FUNCTION(format, avio_closep);
    QV_LIBRARY_FUNCTION(format, avio_open);
    QV_LIBRARY_FUNCTION(scale, sws_freeContext);
    QV_LIBRARY_FUNCTION(scale, sws_getContext);
    QV_LIBRARY_FUNCTION(scale, sws_scale);
};

#undef QV_FUNCTION

/// Throws std::runtime_error where the libraries are missing. Never closed, since a recorder may still end its file
/// while the process exits.
const Codecs& Av() {
    // If loading throws, the static stays uninitialised and the next call tries again.
    static const Codecs& codecs = *new Codecs;
    return codecs;
}

void Check(int result, const char* what) {
    if (result < 0) {
        char message[AV_ERROR_MAX_STRING_SIZE] = {};
        Av().av_strerror(result, message, sizeof message);
        throw std::runtime_error(fmt::format("{}: {}", what, message));
    }
}

}  // namespace

struct VideoEncoder::State {
    /// First, so that a process without the libraries fails before anything needs freeing.
    const Codecs& av = Av();
    std::filesystem::path file;
    std::filesystem::path aside;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    Vector2Int scalerSource{};
    int64_t lastIndex = -1;
    int64_t frames = 0;
    bool finished = false;

    // Also runs when the encoder's constructor throws halfway, so any of these pointers may still
    // be null.
    ~State() {
        av.sws_freeContext(scaler);
        av.av_packet_free(&packet);
        av.av_frame_free(&frame);
        av.avcodec_free_context(&codec);
        if (format) {
            // Freeing the format context does not close its output, so that comes first. After
            // Finish, pb is already null.
            if (format->pb) av.avio_closep(&format->pb);
            av.avformat_free_context(format);
        }
        if (!finished) {
            std::error_code ignored;
            std::filesystem::remove(aside, ignored);
        }
    }

    /// Hands the encoded packets on to the file; `flushing` after the last frame.
    void Drain() {
        while (true) {
            const int result = av.avcodec_receive_packet(codec, packet);
            // EAGAIN means that the encoder wants another picture first, EOF that a flush has
            // given out everything. Neither is an error.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
            Check(result, "cannot encode the video");
            // Writing the header may have changed the stream's time base. At 30 frames per second,
            // index 30 is one second; with a stream base of 1/15360 it becomes 15360.
            av.av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The call takes over the packet's data and leaves it blank, so the same packet can
            // receive the next one.
            Check(av.av_interleaved_write_frame(format, packet), "cannot write the video");
        }
    }

    void Send(AVFrame* picture) {
        Check(av.avcodec_send_frame(codec, picture), "cannot encode the video");
        Drain();
    }
};

VideoEncoder::VideoEncoder(const std::filesystem::path& file, int width, int height, int framesPerSecond)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    // Clears the lowest bit: 1281 becomes 1280, and 1 becomes 0, which the check below rejects.
    width &= ~1;
    height &= ~1;
    if (width < 2 || height < 2 || framesPerSecond < 1) throw std::runtime_error("a video needs a picture and a rate");
    s.file = file;
    s.aside = file;
    s.aside += ".part";
    // The container comes from the real name; the bytes go aside until the file is whole.
    Check(s.av.avformat_alloc_output_context2(&s.format, nullptr, nullptr, file.string().c_str()),
          "cannot choose a video container");
    const AVCodec* encoder = s.av.avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!encoder) encoder = s.av.avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!encoder) throw std::runtime_error("no video encoder is installed");
    s.stream = s.av.avformat_new_stream(s.format, nullptr);
    s.codec = s.av.avcodec_alloc_context3(encoder);
    s.frame = s.av.av_frame_alloc();
    s.packet = s.av.av_packet_alloc();
    if (!s.stream || !s.codec || !s.frame || !s.packet) throw std::runtime_error("out of memory for the video");

    s.codec->width = width;
    s.codec->height = height;
    s.codec->time_base = {1, framesPerSecond};
    s.codec->framerate = {framesPerSecond, 1};
    s.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    s.codec->gop_size = framesPerSecond;
    // An eighth of a bit per pixel: 1920 x 1080 at 30 gives 7,776,000 bits per second. The cast
    // comes first because the product can exceed an int for large pictures.
    s.codec->bit_rate = static_cast<int64_t>(width) * height * framesPerSecond / 8;
    // Such containers keep the codec's headers once in the file header, not in the stream. The
    // flag must be set before the encoder is opened, and the parameters copied after, when those
    // headers exist.
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Fast enough to keep up with the game on one core.
    if (encoder->id == AV_CODEC_ID_H264) s.av.av_opt_set(s.codec->priv_data, "preset", "veryfast", 0);
    Check(s.av.avcodec_open2(s.codec, encoder, nullptr), "cannot open the video encoder");
    Check(s.av.avcodec_parameters_from_context(s.stream->codecpar, s.codec), "cannot describe the video");
    s.stream->time_base = s.codec->time_base;

    s.frame->format = s.codec->pix_fmt;
    s.frame->width = width;
    s.frame->height = height;
    Check(s.av.av_frame_get_buffer(s.frame, 0), "out of memory for the video");
    Check(s.av.avio_open(&s.format->pb, s.aside.string().c_str(), AVIO_FLAG_WRITE), "cannot write the video file");
    Check(s.av.avformat_write_header(s.format, nullptr), "cannot write the video file");
}

VideoEncoder::~VideoEncoder() = default;

void VideoEncoder::Write(const Image& picture, int64_t index) {
    State& s = *state_;
    // Timestamps must rise, so a repeated index is dropped without an error. Gaps are allowed:
    // after indices 0 and 3, the first picture lasts three frames and FrameCount is 2.
    if (s.finished || index <= s.lastIndex || picture.Width() < 1 || picture.Height() < 1) return;
    const Vector2Int size{picture.Width(), picture.Height()};
    if (!s.scaler || s.scalerSource != size) {
        s.av.sws_freeContext(s.scaler);
        s.scaler = s.av.sws_getContext(size.x, size.y, AV_PIX_FMT_RGBA, s.codec->width, s.codec->height,
                                       AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        s.scalerSource = size;
        if (!s.scaler) throw std::runtime_error("cannot convert the pictures of the video");
    }
    // The encoder may still hold the buffers of the last picture; if so, this gives the frame new
    // ones.
    Check(s.av.av_frame_make_writable(s.frame), "out of memory for the video");
    const auto* pixels = reinterpret_cast<const uint8_t*>(picture.Pixels().data());
    const uint8_t* const rows[] = {pixels};
    // Four bytes per pixel with no padding between rows: 640 pixels take 2560 bytes.
    const int strides[] = {size.x * 4};
    s.av.sws_scale(s.scaler, rows, strides, 0, size.y, s.frame->data, s.frame->linesize);
    s.frame->pts = index;
    s.Send(s.frame);
    s.lastIndex = index;
    ++s.frames;
}

void VideoEncoder::Finish() {
    State& s = *state_;
    if (s.finished) return;
    s.Send(nullptr);
    Check(s.av.av_write_trailer(s.format), "cannot finish the video file");
    Check(s.av.avio_closep(&s.format->pb), "cannot finish the video file");
    std::error_code error;
    std::filesystem::rename(s.aside, s.file, error);
    if (error) throw std::runtime_error("cannot finish the video file: " + error.message());
    // Set last, so that a failure above leaves it false and the destructor removes the side file.
    s.finished = true;
}

int64_t VideoEncoder::FrameCount() const {
    return state_->frames;
}

}  // namespace qv::render
