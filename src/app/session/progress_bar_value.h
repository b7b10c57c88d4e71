#pragma once

#include <algorithm>

namespace qv {

/// What a loading bar shows: it follows the real progress, and keeps creeping while that stalls.
struct ProgressBarValue {
    // In whole bars a second.
    static constexpr float Speed = 1;
    static constexpr float MoreSpeed = 0.01f;
    static constexpr float MaxSpeed = 5;
    /// From here on the work counts as done.
    static constexpr double kComplete = 0.999;

    /// The real progress, from 0 to 1.
    float Value = 0;
    float ShowValue = 0;

    void Update(float seconds) {
        if (Value >= kComplete) {
            ShowValue = std::min(ShowValue + MaxSpeed * seconds, Value);
        } else if (ShowValue < Value) {
            ShowValue = std::min(ShowValue + Speed * seconds, Value);
        } else {
            ShowValue = std::min(ShowValue + MoreSpeed * seconds, 1.0f);
        }
    }
};

}  // namespace qv
