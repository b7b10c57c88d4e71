/*
 * Keeps a record for each finger on the device and turns the events since the last frame into one
 * touch per finger. BeginFrame has to run before the events of a frame are applied: it drops the
 * fingers whose end has been shown and clears the deltas, which Apply then adds up. A lifted
 * finger stays listed until its ending phase has been visible for a frame.
 */
#include "engine/input/touch_tracker.h"

#include <algorithm>

#include "engine/tasks/clock.h"

namespace qv::input {
namespace {

constexpr double kMultiTapSeconds = 0.4;
constexpr float kMultiTapPixels = 40;

}  // namespace

void TouchTracker::BeginFrame() {
    std::erase_if(fingers_, [](const Finger& finger) { return finger.touch.phase == finger.ending; });
    for (Finger& finger : fingers_) {
        // A finger that came down and was lifted within one frame still shows `Began` at this
        // point, so the erase above spares it; it shows its ending now and goes at the next call.
        finger.touch.phase = finger.ending.value_or(TouchPhase::Stationary);
        finger.touch.deltaPosition = {};
        finger.touch.deltaTime = Clock::UnscaledDeltaTime();
    }
}

void TouchTracker::Apply(int64_t deviceFinger, TouchPhase phase, Vector2 position, float pressure) {
    // Lifted fingers are passed over, so a device id that comes down again in the same frame gets
    // a new record.
    const auto finger = std::find_if(fingers_.begin(), fingers_.end(),
                                     [&](const Finger& f) { return f.deviceFinger == deviceFinger && !f.ending; });
    if (finger == fingers_.end()) {
        if (phase == TouchPhase::Began) {
            Begin(deviceFinger, position, pressure);
        }
        return;
    }
    Touch& touch = finger->touch;
    if (touch.phase == TouchPhase::Stationary && position != touch.position) {
        touch.phase = TouchPhase::Moved;
    }
    touch.deltaPosition += position - touch.position;
    touch.position = position;
    touch.pressure = pressure;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
        Lift(*finger, phase);
    }
}

void TouchTracker::CancelAll() {
    for (Finger& finger : fingers_) {
        // A finger that was already lifted keeps its own ending.
        Lift(finger, finger.ending.value_or(TouchPhase::Canceled));
    }
}

std::vector<Touch> TouchTracker::Touches() const {
    std::vector<Touch> touches;
    for (const Finger& finger : fingers_) {
        touches.push_back(finger.touch);
    }
    return touches;
}

void TouchTracker::Begin(int64_t deviceFinger, Vector2 position, float pressure) {
    Touch touch;
    const auto hasThisId = [&touch](const Finger& finger) { return finger.touch.fingerId == touch.fingerId; };
    // Fingers that are showing their end still hold their number: with 0 and 2 listed, the new one
    // gets 1.
    while (std::any_of(fingers_.begin(), fingers_.end(), hasThisId)) {
        ++touch.fingerId;
    }
    touch.position = touch.rawPosition = position;
    touch.deltaTime = Clock::UnscaledDeltaTime();
    touch.pressure = pressure;
    touch.maximumPossiblePressure = 1;

    // Time is measured from one touch-down to the next, so downs at 1.0, 1.3 and 1.6 s on one spot
    // count 1, 2 and 3. Before the first tap `lastTap_` counts 0, so that tap gets 1 either way.
    const bool repeatsLastTap = Clock::UnscaledTime() - lastTapTime_ <= kMultiTapSeconds &&
                                Vector2::Distance(position, lastTap_.position) <= kMultiTapPixels;
    touch.tapCount = repeatsLastTap ? lastTap_.tapCount + 1 : 1;
    lastTap_ = touch;
    lastTapTime_ = Clock::UnscaledTime();
    fingers_.push_back({deviceFinger, touch, std::nullopt});
}

void TouchTracker::Lift(Finger& finger, TouchPhase ending) {
    finger.ending = ending;
    if (finger.touch.phase != TouchPhase::Began) {
        finger.touch.phase = ending;
    }
}

}  // namespace qv::input
