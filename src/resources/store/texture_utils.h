#pragma once

#include "engine/render/image.h"

namespace qv {

/// Spreads the colour of visible pixels up to nine pixels into the transparent ones around them, which stay
/// transparent, so that filtering and compression do not darken the edges of a cut-out.
void FloodProcessImage(render::Image& image);

/// The sRGB transfer functions, continued above 1 by a power of 2.2.
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);

}  // namespace qv
