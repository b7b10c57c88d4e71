#pragma once

#include <optional>
#include <vector>

#include "engine/input/touch.h"

namespace qv::input {

/// Turns a device's finger events into the touches of each frame.
class TouchTracker {
public:
    void BeginFrame();
    /// `phase` is `Began`, `Moved`, `Ended` or `Canceled`.
    void Apply(int64_t deviceFinger, TouchPhase phase, Vector2 position, float pressure);
    void CancelAll();

    /// In the order in which the fingers came down.
    std::vector<Touch> Touches() const;

private:
    struct Finger {
        int64_t deviceFinger;
        Touch touch;
        /// How it was lifted. One lifted in its first frame shows as `Began` and ends in the next.
        std::optional<TouchPhase> ending;
    };

    void Begin(int64_t deviceFinger, Vector2 position, float pressure);
    static void Lift(Finger& finger, TouchPhase ending);

    std::vector<Finger> fingers_;
    Touch lastTap_;
    double lastTapTime_ = 0;
};

}  // namespace qv::input
