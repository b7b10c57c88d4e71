/*
 * Resamples a picture to another size by blending, for a target pixel, the four source pixels
 * around its place.
 */
#include "app/import/texture_scaling.h"

#include <algorithm>
#include <cmath>

#include "engine/render/image.h"

namespace qv::UIUtils {

render::Image ScaleTexture(const render::Image& source, int targetWidth, int targetHeight) {
    // Negative sizes become 0, which leaves the loops below nothing to do, so they never divide by
    // a zero size.
    render::Image scaled(std::max(targetWidth, 0), std::max(targetHeight, 0));
    if (source.Empty()) return scaled;
    const auto sample = [&](float u, float v) {
        // As a filtering sampler reads: texel centres at half steps, clamped at the edges.
        const float fx = std::clamp(u * static_cast<float>(source.Width()) - 0.5f, 0.0f, source.Width() - 1.0f);
        // From 4 rows to 2, target row 1 has v = 0.5 and fy = 1.5, an even blend of rows 1 and 2;
        // row 0 comes to -0.5, clamped to 0.
        const float fy = std::clamp(v * static_cast<float>(source.Height()) - 0.5f, 0.0f, source.Height() - 1.0f);
        const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
        // In the last column or row the next pixel would lie outside the source, so the edge pixel
        // is blended with itself.
        const int x1 = std::min(x0 + 1, source.Width() - 1), y1 = std::min(y0 + 1, source.Height() - 1);
        const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
        const auto mix = [](Color32 a, Color32 b, float t) {
            const auto channel = [t](uint8_t p, uint8_t q) {
                // With t from 0 to 1 the result lies between p and q and fits a byte: 10 and 20 at
                // 0.25 give 12.5, rounded to 13.
                return static_cast<uint8_t>(std::lround(static_cast<float>(p) + (static_cast<float>(q) - p) * t));
            };
            return Color32{channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
        };
        return mix(mix(source.At(x0, y0), source.At(x1, y0), tx), mix(source.At(x0, y1), source.At(x1, y1), tx), ty);
    };
    for (int y = 0; y < scaled.Height(); ++y) {
        for (int x = 0; x < scaled.Width(); ++x) {
            scaled.At(x, y) = sample(static_cast<float>(x) / static_cast<float>(targetWidth),
                                     static_cast<float>(y) / static_cast<float>(targetHeight));
        }
    }
    return scaled;
}

}  // namespace qv::UIUtils
