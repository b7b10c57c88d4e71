#pragma once

#include "engine/render/image.h"

namespace qv {

/// ETC2 colour with EAC alpha, 16 bytes for each block of 4 x 4 pixels, the blocks row by row in the image's own order
/// of rows. Sides that are no multiple of 4 repeat the last column and row.
Bytes EncodeEtc2(const render::Image& image);

}  // namespace qv
