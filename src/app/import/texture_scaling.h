#pragma once

namespace qv::render {
class Image;
}

namespace qv::UIUtils {

/// A new picture of that size resampled from `source` by bilinear filtering, pixel (x, y) taken at (x / width,
/// y / height) of it, without moving to the pixels' middles, clamped at the edges.
render::Image ScaleTexture(const render::Image& source, int targetWidth, int targetHeight);

}  // namespace qv::UIUtils
