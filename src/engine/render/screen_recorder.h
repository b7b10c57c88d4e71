#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/render/image.h"
#include "engine/render/video_encoder.h"
#include "engine/scene/signal.h"

namespace qv::render {

class Renderer;

/// Records what the renderer shows into a video file: the screen is read once a frame, on the main thread, and
/// encoded on a thread of its own. The rate follows the game's unscaled time, so a slow frame fills several frames of
/// the video and fast frames share one. Frames that the encoder cannot keep up with are left out.
class ScreenRecorder {
public:
    static constexpr int kFramesPerSecond = 30;

    /// Starts at the next frame. Throws std::runtime_error when the file cannot be written.
    ScreenRecorder(Renderer& renderer, const std::filesystem::path& file, int framesPerSecond = kFramesPerSecond);
    /// Stops as `Stop` does.
    ~ScreenRecorder();
    ScreenRecorder(const ScreenRecorder&) = delete;
    ScreenRecorder& operator=(const ScreenRecorder&) = delete;

    /// Ends the recording and finishes the file; the error when it could not be written. Later calls repeat the answer.
    std::optional<std::string> Stop();
    /// Frames handed to the encoder so far.
    int64_t FrameCount() const;
    const std::filesystem::path& File() const { return file_; }

private:
    struct Shot {
        Image picture;
        int64_t index = 0;
    };
    /// Pictures waiting for the encoder, at most.
    static constexpr size_t kQueueLength = 8;

    void OnFrame(Renderer& renderer);
    void Encode();

    std::filesystem::path file_;
    int framesPerSecond_;
    VideoEncoder encoder_;
    std::optional<double> start_;
    int64_t lastIndex_ = -1;
    Subscription onFrame_;

    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Shot> queue_;
    int64_t encoded_ = 0;
    bool stopping_ = false;
    std::optional<std::string> error_;
    std::optional<std::optional<std::string>> result_;
    std::thread worker_;
};

}  // namespace qv::render
