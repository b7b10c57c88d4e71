#pragma once

#include "engine/render/image.h"

namespace qv {

/// PVRTC at 4 bits a pixel, 8 bytes for each block of 4 x 4 pixels, the blocks in the format's Morton order and the
/// rows in the image's own order. Both sides must be powers of two; throws std::invalid_argument for any other.
Bytes EncodePvrtc4(const render::Image& image);

}  // namespace qv
