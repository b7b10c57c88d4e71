#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace qv {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// Unlike std::clamp this is defined for `low > high` (the lower bound is tested first). NaN passes through.
template <class T>
constexpr T Clamp(T value, T low, T high) {
    return value < low ? low : (value > high ? high : value);
}

constexpr float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

/// 1 for zero and above, otherwise -1.
constexpr float Sign(float value) {
    return value >= 0.0f ? 1.0f : -1.0f;
}

constexpr float LerpUnclamped(float from, float to, float t) {
    return from + (to - from) * t;
}

/// `t` is clamped to [0, 1].
constexpr float Lerp(float from, float to, float t) {
    return LerpUnclamped(from, to, Clamp01(t));
}

/// Where `value` lies between the two, in [0, 1]; 0 when they are equal.
constexpr float InverseLerp(float from, float to, float value) {
    return from == to ? 0.0f : Clamp01((value - from) / (to - from));
}

/// Interpolates with zero slope at both ends.
constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    return LerpUnclamped(from, to, t * t * (3.0f - 2.0f * t));
}

/// Rounds halves to the even neighbour.
template <std::floating_point T>
T RoundToEven(T value) {
    return std::nearbyint(value);
}

/// Truncates toward zero; values out of range give the nearest limit and NaN gives 0.
template <std::integral Int>
constexpr Int SaturatingCast(double value) {
    using Limits = std::numeric_limits<Int>;
    if (value != value) {
        return 0;
    }
    if (value <= static_cast<double>(Limits::min())) {
        return Limits::min();
    }
    return value >= static_cast<double>(Limits::max()) ? Limits::max() : static_cast<Int>(value);
}

/// These four saturate like SaturatingCast; RoundToInt takes halves to the even neighbour.
constexpr int32_t TruncateToInt(double value) {
    return SaturatingCast<int32_t>(value);
}
inline int32_t RoundToInt(double value) {
    return TruncateToInt(RoundToEven(value));
}
inline int32_t FloorToInt(double value) {
    return TruncateToInt(std::floor(value));
}
inline int32_t CeilToInt(double value) {
    return TruncateToInt(std::ceil(value));
}

/// Equal to within one part in a million.
bool Approximately(float a, float b);

/// Wraps `value` into [0, length].
inline float Repeat(float value, float length) {
    return Clamp(value - std::floor(value / length) * length, 0.0f, length);
}

/// Bounces `value` between 0 and `length`.
inline float PingPong(float value, float length) {
    return length - std::abs(Repeat(value, 2.0f * length) - length);
}

/// Steps toward `target` by at most `maxDelta`.
inline float MoveTowards(float current, float target, float maxDelta) {
    return std::abs(target - current) <= maxDelta ? target : current + Sign(target - current) * maxDelta;
}

/// The same angle in [0, 360) degrees.
float NormalizeAngle(float degrees);

/// The shortest turn from one angle to another, in (-180, 180] degrees.
float DeltaAngle(float from, float to);

/// Lerp and MoveTowards the short way round, in degrees.
float LerpAngle(float from, float to, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);

/// One step of a critically damped spring that reaches `target` in about `smoothTime` seconds and never overshoots.
/// The caller keeps `velocity` between steps.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kInfinity);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed = kInfinity);

}  // namespace qv
