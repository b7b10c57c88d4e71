#pragma once

#include <array>

#include "engine/render/image.h"
#include "texture_maker/recipe.h"

namespace qv::texture_maker {

/// The six faces of a sky, in the order of render::CubeFaceRotations. content/recipes/skies.txt describes the steps.
/// Throws DecodeError.
std::array<render::Image, 6> PaintSky(const Recipe& recipe);

}  // namespace qv::texture_maker
