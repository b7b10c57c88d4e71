#pragma once

#include "engine/math/vector4.h"

namespace qv {

/// Channels nominally in [0, 1], not premultiplied. Transparent black by default.
struct Color {
    float r = 0, g = 0, b = 0, a = 0;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1) : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color Clear() { return {}; }
    static constexpr Color Black() { return {0, 0, 0}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f}; }
    static constexpr Color White() { return {1, 1, 1}; }
    static constexpr Color Red() { return {1, 0, 0}; }
    static constexpr Color Green() { return {0, 1, 0}; }
    static constexpr Color Blue() { return {0, 0, 1}; }

    /// Exact; see Approximately for the tolerant comparison.
    constexpr bool operator==(const Color&) const = default;

    constexpr Color operator+(Color c) const { return {r + c.r, g + c.g, b + c.b, a + c.a}; }
    constexpr Color operator-(Color c) const { return {r - c.r, g - c.g, b - c.b, a - c.a}; }
    constexpr Color operator*(Color c) const { return {r * c.r, g * c.g, b * c.b, a * c.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Vector4 ToVector4() const { return {r, g, b, a}; }

    /// From sRGB to linear light and back; alpha is kept.
    Color ToLinear() const;
    Color ToSrgb() const;

    static constexpr Color LerpUnclamped(Color from, Color to, float t) { return from + (to - from) * t; }
    static constexpr Color Lerp(Color from, Color to, float t) { return LerpUnclamped(from, to, Clamp01(t)); }
};

constexpr bool Approximately(Color a, Color b) {
    return Approximately(a.ToVector4(), b.ToVector4());
}

/// A colour of one byte a channel.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;

    /// Clamps and rounds each channel.
    static Color32 FromColor(Color color);
    constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    constexpr bool operator==(const Color32&) const = default;
};

}  // namespace qv
