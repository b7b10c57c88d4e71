#include "texture_maker/glow_painter.h"

#include <algorithm>
#include <cmath>

namespace qv::texture_maker {

render::Image PaintGlow(int size) {
    render::Image image(size, size);
    const float middle = static_cast<float>(size) / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - middle) / middle;
            const float dy = (static_cast<float>(y) + 0.5f - middle) / middle;
            const float fall = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            // Eased at both ends, so that the middle glows and the rim melts away.
            const float alpha = fall * fall * (3 - 2 * fall);
            image.At(x, y) = {255, 255, 255, static_cast<uint8_t>(std::lround(alpha * 255))};
        }
    }
    return image;
}

}  // namespace qv::texture_maker
