#pragma once

#include "engine/render/image.h"

namespace qv::texture_maker {

/// A white glow that fades from the middle to nothing at the rim, in its alpha: the look of a particle that has no
/// texture of its own.
render::Image PaintGlow(int size);

}  // namespace qv::texture_maker
