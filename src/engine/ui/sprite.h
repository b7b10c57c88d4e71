#pragma once

#include <memory>

#include "engine/math/rect.h"
#include "engine/math/vector4.h"
#include "engine/render/asset.h"

namespace qv::ui {

/// A part of a texture that images show. Rectangles and borders are in the texture's pixels, from its bottom left.
struct Sprite {
    render::TexturePtr texture;
    Rect rect;       ///< Empty for the whole texture.
    Vector4 border;  ///< Left, bottom, right and top widths that slicing keeps unscaled.
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;

    /// The whole texture, with a border.
    static std::shared_ptr<const Sprite> Make(render::TexturePtr texture, Vector4 border = {});
    /// `rect`, or the whole texture.
    Rect PixelRect() const;
    /// Of the rectangle's corners: (u, v) of the bottom left and of the top right.
    Vector4 Uvs() const;
    bool HasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace qv::ui
