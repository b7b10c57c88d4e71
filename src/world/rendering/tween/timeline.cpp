/*
 * Runs a clock through the delay and the loops and writes each track's fraction from it. Advance
 * spends the frame's seconds, carrying what a finished loop leaves over into the next, and
 * WriteTracks turns the time in the loop into fractions. Writes and listeners may pause or restart
 * the timeline, so its state is updated before the signals go out and `run_` is compared
 * afterwards.
 */
#include "world/rendering/tween/timeline.h"

#include <algorithm>
#include <utility>

#include "world/rendering/tween/easing.h"

namespace qv {
namespace {

/// An endless tween without a length would otherwise never let the frame end.
constexpr int kMaxLoopsPerFrame = 16;

}  // namespace

void Timeline::Join(Track track) {
    loopLength_ = std::max(loopLength_, track.duration);
    tracks_.push_back(std::move(track));
}

bool Timeline::IsComplete() const {
    return settings_.loops >= 0 && loopsDone_ >= std::max(settings_.loops, 1);
}

void Timeline::Restart() {
    ++run_;
    delayLeft_ = settings_.delay;
    timeInLoop_ = 0;
    loopsDone_ = 0;
    playing_ = true;
    WriteTracks(0);
}

void Timeline::Advance(float seconds) {
    if (!playing_) return;
    if (delayLeft_ > 0) {
        delayLeft_ -= seconds;
        if (delayLeft_ > 0) return;
        // With 0.5 s of delay left and 0.7 s passed, the first loop gets 0.2 s.
        seconds = -delayLeft_;
    }

    const uint32_t run = run_;
    for (int turn = 0; turn < kMaxLoopsPerFrame && playing_ && run == run_; ++turn) {
        if (timeInLoop_ + seconds < loopLength_) {
            timeInLoop_ += seconds;
            return WriteTracks(timeInLoop_);
        }
        seconds -= std::max(loopLength_ - timeInLoop_, 0.0f);
        WriteTracks(loopLength_);
        if (run != run_) return;

        timeInLoop_ = 0;
        ++loopsDone_;
        const bool isLast = IsComplete();
        // Settled before the signals, so that a listener's Restart is not undone; a pause made by
        // a write stays in force.
        playing_ = playing_ && !isLast;
        loopCompleted.Emit();
        if (isLast && run == run_) return completed.Emit();
    }
}

void Timeline::WriteTracks(float timeInLoop) {
    const bool isReturning = settings_.loopType == LoopType::BackAndForth && loopsDone_ % 2 == 1;
    const float time = isReturning ? loopLength_ - timeInLoop : timeInLoop;
    const double start = settings_.loopType == LoopType::Incremental ? static_cast<double>(loopsDone_) : 0;
    // By index, because a write may run a script that joins another track.
    for (size_t i = 0, count = tracks_.size(); i < count; ++i) {
        // A deque keeps this reference valid when a write joins another track at its end.
        const Track& track = tracks_[i];
        const bool isUnderWay = time > 0 && time < track.duration;
        // A track shorter than the loop holds its end value. At time 0, one without a duration is
        // at its end going out and at its start coming back.
        const bool isAtEnd = time > 0 ? !isUnderWay : !isReturning && !(track.duration > 0);
        track.write(start + (isUnderWay ? Ease(track.ease, time / track.duration) : isAtEnd));
    }
}

}  // namespace qv
