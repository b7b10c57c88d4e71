/*
 * Hands finished frames from the renderer's beforePresent signal to a worker thread that encodes
 * them. OnFrame picks the video index and queues a picture, Encode drains the queue, and Stop ends
 * both and finishes the file. The lock guards the queue, the stop flag, the error and the count
 * while the worker runs.
 */
#include "engine/render/screen_recorder.h"

#include <cmath>

#include "engine/render/renderer.h"
#include "engine/render/settings.h"
#include "engine/tasks/clock.h"

namespace qv::render {

ScreenRecorder::ScreenRecorder(Renderer& renderer, const std::filesystem::path& file, int framesPerSecond)
    : file_(file), framesPerSecond_(framesPerSecond), encoder_(file, ScreenSize().x, ScreenSize().y, framesPerSecond) {
    onFrame_ = renderer.beforePresent.Connect([this, &renderer] { OnFrame(renderer); });
    worker_ = std::thread([this] { Encode(); });
}

ScreenRecorder::~ScreenRecorder() {
    Stop();
}

void ScreenRecorder::OnFrame(Renderer& renderer) {
    const double now = Clock::UnscaledTime();
    if (!start_) start_ = now;
    // At 30 frames a second, 0.05 s gives 1.5 and so index 1; a frame at 0.06 s gives 1 again and
    // is skipped.
    const auto index = static_cast<int64_t>(std::floor((now - *start_) * framesPerSecond_));
    if (index <= lastIndex_) return;
    {
        const std::scoped_lock locked(lock_);
        // Leaves lastIndex_ alone, so the next frame may still fill this index. Only OnFrame adds
        // shots, so the limit holds although the lock is released during the read.
        if (queue_.size() >= kQueueLength) return;
    }
    lastIndex_ = index;
    Shot shot{renderer.ReadScreen(), index};
    const std::scoped_lock locked(lock_);
    queue_.push_back(std::move(shot));
    wake_.notify_one();
}

void ScreenRecorder::Encode() {
    std::unique_lock locked(lock_);
    while (true) {
        wake_.wait(locked, [this] { return stopping_ || !queue_.empty(); });
        // Empty here means stopping, so shots already queued are handled first.
        if (queue_.empty()) return;
        Shot shot = std::move(queue_.front());
        queue_.pop_front();
        // After a failure the remaining shots are discarded unencoded.
        if (error_) continue;
        // Encoding runs unlocked so that OnFrame need not wait for it.
        locked.unlock();
        std::optional<std::string> failure;
        try {
            encoder_.Write(shot.picture, shot.index);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        locked.lock();
        if (failure)
            error_ = failure;
        else
            ++encoded_;
    }
}

std::optional<std::string> ScreenRecorder::Stop() {
    // The outer optional tells that Stop has run, the inner one holds its error.
    if (result_) return *result_;
    onFrame_.Disconnect();
    {
        const std::scoped_lock locked(lock_);
        stopping_ = true;
        wake_.notify_one();
    }
    worker_.join();
    std::optional<std::string> error = error_;
    if (!error) {
        try {
            encoder_.Finish();
        } catch (const std::exception& failure) {
            error = failure.what();
        }
    }
    result_ = error;
    return error;
}

int64_t ScreenRecorder::FrameCount() const {
    const std::scoped_lock locked(lock_);
    return encoded_;
}

}  // namespace qv::render
