/*
 * Converts colours between sRGB and linear light channel by channel, and packs them into bytes.
 */
#include "engine/math/color.h"

namespace qv {
namespace {

// The transfer functions of IEC 61966-2-1, continued above 1 for bright colours.
float DecodeSrgb(float value) {
    // Negative values take the linear branch, so pow gets no negative base, which would give NaN.
    return value <= 0.04045f ? value / 12.92f : std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float EncodeSrgb(float value) {
    return value <= 0.0031308f ? value * 12.92f : 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

uint8_t ToByte(float channel) {
    // 0.5 becomes 127.5 and rounds to 128; 1.2 becomes 306 and saturates at 255.
    return SaturatingCast<uint8_t>(RoundToEven(channel * 255.0f));
}

}  // namespace

Color Color::ToLinear() const {
    return {DecodeSrgb(r), DecodeSrgb(g), DecodeSrgb(b), a};
}

Color Color::ToSrgb() const {
    return {EncodeSrgb(r), EncodeSrgb(g), EncodeSrgb(b), a};
}

Color32 Color32::FromColor(Color color) {
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

}  // namespace qv
