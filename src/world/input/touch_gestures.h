#pragma once

#include "engine/input/touch.h"
#include "world/input/input_events.h"

namespace qv {

/// The 14 values by which scripts know a touch.
ScriptValue::List GenerateTouchForLua(const input::Touch& touch);

/// Turns the touches of InputHelper into events.
class TouchGestures {
public:
    explicit TouchGestures(InputEvents& events) : events_(events) {}

    /// The first finger's taps, presses, pans and swipes, and what the first two do together.
    void Update();

    /// The older, simpler events: INPUT_DRAG for one finger and INPUT_ZOOM for two.
    void UpdateDragAndZoom();

private:
    void UpdatePrimary(const input::Touch& touch);
    void Begin(const input::Touch& touch);
    void Continue(const input::Touch& touch, UserInputState state, INPUT_SERVICE_ENUM kind);
    void RaiseTouch(const input::Touch& touch, INPUT_SERVICE_ENUM kind) const;
    void UpdatePair(const input::Touch& first, const input::Touch& second);
    void UpdateZoom(const input::Touch& first, const input::Touch& second);

    InputEvents& events_;

    UserInputState state_ = UserInputState::Begin;
    Vector2 startPosition_;
    double startTime_ = 0;
    bool mayLongPress_ = false;

    /// From the first finger to the second, when that came down.
    Vector2 startSpan_;
    /// Between the fingers at the last zoom; 0 before the first.
    float zoomDistance_ = 0;
};

}  // namespace qv
