#pragma once

#include <filesystem>
#include <memory>

#include "engine/render/image.h"

namespace qv::render {

/// Writes pictures as a video file: H.264 in an MP4 file, or MPEG-4 video where no H.264 encoder is installed. The
/// file is written aside and appears under its name when it is finished. Not thread-safe; any one thread.
class VideoEncoder {
public:
    /// Throws std::runtime_error when the file or the encoder cannot be opened. Odd sides lose their last pixel row or
    /// column, which the encoding needs even.
    VideoEncoder(const std::filesystem::path& file, int width, int height, int framesPerSecond);
    /// Drops an unfinished file.
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    /// Adds a picture shown from frame `index` on, counted in frames of the rate; an index not past the last is
    /// dropped. A picture of another size is scaled. Throws std::runtime_error when the encoder fails.
    void Write(const Image& picture, int64_t index);
    /// Writes what the encoder still holds and closes the file. Throws std::runtime_error when that fails.
    void Finish();

    /// Frames written so far.
    int64_t FrameCount() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace qv::render
