#pragma once

#include "engine/render/image.h"

namespace qv::texture_maker {

/// One square of the editor's grid look: a pale face, which the part's colour tints, framed by a darker line that
/// meets the neighbouring squares' when the picture repeats.
render::Image PaintGridTile(int size);

}  // namespace qv::texture_maker
