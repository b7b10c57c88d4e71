#pragma once

#include <string_view>

#include "engine/render/image.h"

namespace qv {

/// A QR code of the text, black modules on white with a quiet zone of four modules, scaled to fill a square of
/// `side` pixels as nearly as whole pixels a module allow and centred in it. Throws std::invalid_argument for a text
/// that no QR code holds.
render::Image MakeQrImage(std::string_view text, int side);

}  // namespace qv
