#include "texture_maker/grid_painter.h"

#include <algorithm>

namespace qv::texture_maker {

render::Image PaintGridTile(int size) {
    constexpr uint8_t kFace = 255, kLine = 96;
    // Half the line lies on each side of the seam, so repeated squares share a line of the full width.
    const int half = std::max(size / 32, 1);
    render::Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool onLine = x < half || y < half || x >= size - half || y >= size - half;
            const uint8_t value = onLine ? kLine : kFace;
            image.At(x, y) = {value, value, value, 255};
        }
    }
    return image;
}

}  // namespace qv::texture_maker
