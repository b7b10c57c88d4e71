#pragma once

#include <algorithm>

namespace qv {

/// What a loading bar shows: it follows the real progress, and keeps creeping while that stalls.
struct ProgressBarValue {
    /// From here on the work counts as done.
    static constexpr double kComplete = 0.999;

    /// The real progress, from 0 to 1.
    float Value = 0;
    float ShowValue = 0;
    /// Bars a second while the shown value is behind.
    float Speed = 1;
    /// Bars a second while the shown value has caught up.
    float MoreSpeed = 0.01f;
    /// Bars a second once the real progress is complete.
    float MaxSpeed = 5;

    void SetValue(float value) { Value = value; }
    void Clear() { Value = ShowValue = 0; }
    float GetShowValue() const { return ShowValue; }

    /// Advances the shown value by one step of `seconds`.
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
