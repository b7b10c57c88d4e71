#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "engine/scene/signal.h"

namespace qv {

enum class LoopType : int32_t {
    Restart,
    BackAndForth,
    /// Each loop goes on from where the last one ended.
    Incremental,
};

/// Plays several eased tracks together, in loops. It starts paused. Tracks and listeners may call back into it.
class Timeline {
public:
    struct Settings {
        /// Negative for endless.
        int32_t loops = 1;
        LoopType loopType = LoopType::Restart;
        /// Seconds before the first loop.
        float delay = 0;
        /// A loop lasts this many seconds, or as long as the longest track.
        float interval = 0;
    };

    struct Track {
        float duration = 0;
        int32_t ease = 0;
        /// Gets 0 at the start value and exactly 1 at the end value.
        std::function<void(double fraction)> write;
    };

    explicit Timeline(Settings settings) : settings_(settings), loopLength_(settings.interval) {}

    void Join(Track track);

    void Play() { playing_ = !IsComplete(); }
    void Pause() { playing_ = false; }
    /// From the beginning, with the delay.
    void Restart();

    bool IsPlaying() const { return playing_; }
    bool IsComplete() const;

    void Advance(float seconds);

    Signal<> loopCompleted;
    /// After the last loop's `loopCompleted`.
    Signal<> completed;

private:
    void WriteTracks(float timeInLoop);

    Settings settings_;
    std::deque<Track> tracks_;
    float loopLength_;
    float delayLeft_ = settings_.delay;
    float timeInLoop_ = 0;
    int64_t loopsDone_ = 0;
    /// Counts the restarts, so that `Advance` notices one made by a listener.
    uint32_t run_ = 0;
    bool playing_ = false;
};

}  // namespace qv
