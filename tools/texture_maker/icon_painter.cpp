/*
 * Computes each picture pixel by pixel from formulas, sampling at pixel centres for the head and
 * the map. Shapes are signed distances in pixels, negative inside; Inside turns such a distance
 * into coverage and Mix uses the coverage to lay one colour over another. Nothing is shared
 * between calls, so the same arguments give the same picture.
 */
#include "texture_maker/icon_painter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qv::texture_maker {
namespace {

Color32 Mix(Color32 a, Color32 b, float t) {
    const auto channel = [t](uint8_t from, uint8_t to) {
        // The clamp lets callers pass a `t` outside 0 to 1, and it keeps the rounded value within
        // a byte. From 200 to 100 with t = 0.25 gives 175.
        return static_cast<uint8_t>(std::lround(from + (static_cast<float>(to) - from) * std::clamp(t, 0.0f, 1.0f)));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

/// 1 inside, 0 outside, with a pixel of soft edge.
float Inside(float signedDistance) {
    // A distance of -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0, so distances must be in pixels for
    // the edge to be one pixel wide.
    return std::clamp(0.5f - signedDistance, 0.0f, 1.0f);
}

}  // namespace

render::Image PaintDefaultHead(int size) {
    constexpr Color32 kDisc{226, 230, 236, 255}, kFigure{150, 158, 170, 255};
    render::Image image(size, size);
    const float unit = static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            const float disc = std::hypot(px - unit / 2, py - unit / 2) - unit / 2;
            const float head = std::hypot(px - unit / 2, py - unit * 0.4f) - unit * 0.18f;
            // Shrinking x by 0.8 widens the circle into an ellipse, 0.425 of the size to each
            // side. Its top is at 0.61 and the head ends at 0.58, which leaves a thin gap as the
            // neck.
            const float shoulders = std::hypot((px - unit / 2) * 0.8f, py - unit * 0.95f) - unit * 0.34f;
            Color32 colour = Mix(kFigure, kDisc, 1 - std::max(Inside(head), Inside(shoulders)));
            // Both colours are opaque, so the transparency outside the disc comes from here alone.
            colour.a = static_cast<uint8_t>(std::lround(255 * Inside(disc)));
            image.At(x, y) = colour;
        }
    }
    return image;
}

render::Image PaintDefaultMap(int width, int height) {
    constexpr Color32 kSkyTop{120, 170, 225, 255}, kSkyLow{200, 225, 245, 255}, kFar{110, 165, 120, 255},
        kNear{70, 130, 80, 255};
    render::Image image(width, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / w, v = (static_cast<float>(y) + 0.5f) / h;
            Color32 colour = Mix(kSkyTop, kSkyLow, v / 0.7f);
            const float far = 0.62f - 0.08f * std::sin(u * 5.5f + 0.6f);
            const float near = 0.78f - 0.1f * std::sin(u * 3.4f + 2.1f);
            // `v` grows downwards, so the distance is negative below the ridge. Multiplying by the
            // height turns it into pixels, as Inside expects. The near hill must come second to
            // cover the far one.
            colour = Mix(colour, kFar, Inside((far - v) * h));
            colour = Mix(colour, kNear, Inside((near - v) * h));
            image.At(x, y) = colour;
        }
    }
    return image;
}

render::Image PaintLoadingBackdrop(int width, int height, int index) {
    constexpr std::array<std::array<Color32, 2>, 6> kPairs{{
        {{{28, 44, 92, 255}, {76, 142, 210, 255}}},
        {{{60, 30, 88, 255}, {190, 96, 160, 255}}},
        {{{20, 70, 64, 255}, {90, 180, 150, 255}}},
        {{{96, 44, 24, 255}, {226, 150, 80, 255}}},
        {{{34, 34, 48, 255}, {120, 124, 150, 255}}},
        {{{24, 60, 30, 255}, {150, 196, 90, 255}}},
    }};
    // The remainder keeps the index inside the table: 6 gives the first pair again.
    const auto& [from, to] = kPairs[static_cast<size_t>(index) % kPairs.size()];
    render::Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float t = (static_cast<float>(x) / width + static_cast<float>(y) / height) / 2;
            image.At(x, y) = Mix(from, to, t * t * (3 - 2 * t));
        }
    }
    return image;
}

}  // namespace qv::texture_maker
