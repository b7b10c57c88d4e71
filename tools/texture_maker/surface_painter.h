#pragma once

#include "engine/render/image.h"
#include "texture_maker/recipe.h"

namespace qv::texture_maker {

/// The tiling textures of one material.
struct SurfaceTextures {
    render::Image color;
    render::Image normals;  ///< Empty for a flat surface.
};

/// Throws DecodeError.
SurfaceTextures PaintSurface(const Recipe& recipe);

}  // namespace qv::texture_maker
