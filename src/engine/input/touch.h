#pragma once

#include <cstdint>

#include "engine/math/vector2.h"

namespace qv::input {

enum class TouchPhase : int32_t { Began, Moved, Stationary, Ended, Canceled };
enum class TouchType : int32_t { Direct, Indirect, Stylus };

/// One finger in one frame. What the device does not measure is 0.
struct Touch {
    /// The lowest number that was free when the finger came down.
    int32_t fingerId = 0;
    Vector2 position;
    /// Where the finger came down.
    Vector2 rawPosition;
    /// Since the last frame.
    Vector2 deltaPosition;
    float deltaTime = 0;
    /// 2 for the second of two quick taps on one spot, and so on.
    int32_t tapCount = 0;
    TouchPhase phase = TouchPhase::Began;
    TouchType type = TouchType::Direct;
    float pressure = 0;
    float maximumPossiblePressure = 0;
    float radius = 0;
    float radiusVariance = 0;
    float altitudeAngle = 0;
    float azimuthAngle = 0;
};

}  // namespace qv::input
