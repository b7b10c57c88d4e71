#pragma once

#include <functional>

#include "engine/math/vector2.h"
#include "texture_maker/recipe.h"

namespace qv::texture_maker {

/// Pixels along a side of a material's textures.
inline constexpr int kTextureSize = 256;

/// The brick, plank or stone that a pixel belongs to.
struct Cell {
    float random = 0;     ///< The same all over the cell.
    float edge = 1;       ///< The distance to its border, as a share of the texture's side.
    bool turned = false;  ///< Its grain runs up instead of across.
};

/// A value, mostly within [0, 1], for a point of the unit square. Every pattern tiles. A layout writes the cell; the
/// others may read the one that the last layout left.
using Pattern = std::function<float(Vector2 point, Cell& cell)>;

/// content/recipes/materials.txt describes the kinds. Throws DecodeError.
Pattern MakePattern(const Step& step, int seed);

}  // namespace qv::texture_maker
