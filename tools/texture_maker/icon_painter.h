#pragma once

#include "engine/render/image.h"

namespace qv::texture_maker {

/// A head and shoulders in grey on a light disc: the picture of a player who has none of their own.
render::Image PaintDefaultHead(int size);
/// Hills under a sky: the picture of a map that has none of its own.
render::Image PaintDefaultMap(int width, int height);
/// A backdrop of the loading screen: a soft diagonal blend between two colours of the palette's `index`th pair.
render::Image PaintLoadingBackdrop(int width, int height, int index);

}  // namespace qv::texture_maker
