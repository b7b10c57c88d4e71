/*
 * Spreads colour into the transparent pixels of an image and converts values between gamma and
 * linear space. The flood works outwards in waves: visible pixels start it, and the pixels
 * coloured in one wave are the sources of the next.
 */
#include "resources/store/texture_utils.h"

namespace qv {
namespace {

constexpr int kFloodWaves = 9;
constexpr float kHighRangeGamma = 2.2f;

/// Left, right, below and above.
constexpr Vector2Int kNeighbours[] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};

}  // namespace

void FloodProcessImage(render::Image& image) {
    std::vector<Vector2Int> wave;
    for (int y = image.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.Width(); ++x) {
            if (image.At(x, y).a > 0) wave.push_back({x, y});
        }
    }

    std::vector<bool> flooded(image.Pixels().size());
    for (int step = 0; step < kFloodWaves; ++step) {
        for (const Vector2Int from : std::exchange(wave, {})) {
            for (const Vector2Int offset : kNeighbours) {
                const int x = from.x + offset.x, y = from.y + offset.y;
                if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height()) continue;
                const size_t index = static_cast<size_t>(y) * image.Width() + x;
                // Flooded pixels keep alpha 0, so alpha cannot tell them from untouched ones;
                // without the mark, later waves would recolour them.
                if (image.At(x, y).a > 0 || flooded[index]) continue;
                flooded[index] = true;
                image.At(x, y) = image.At(from.x, from.y);
                // The colour copied from a visible source brings its alpha along, which must not
                // stay.
                image.At(x, y).a = 0;
                wave.push_back({x, y});
            }
        }
    }
}

// Both branches approach 1 at 1, so the curve has no step there.
float GammaToLinearSpace(float value) {
    return value < 1 ? Color(value, 0, 0).ToLinear().r : std::pow(value, kHighRangeGamma);
}

// Negative input counts as 0.
float LinearToGammaSpace(float value) {
    return value < 1 ? Color(std::max(value, 0.0f), 0, 0).ToSrgb().r : std::pow(value, 1 / kHighRangeGamma);
}

}  // namespace qv
