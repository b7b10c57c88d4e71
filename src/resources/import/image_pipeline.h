#pragma once

#include <optional>
#include <string_view>

#include "engine/base/bytes.h"
#include "engine/render/image.h"

namespace qv {

/// Picture kinds, numbered as the list of formats that the editor has always used; only these three occur.
enum class IMAGE_FORMAT : int32_t { FIF_UNKNOWN = -1, FIF_JPEG = 2, FIF_PNG = 13 };

/// Turning an imported picture into its container, and making PNG files smaller. Main thread only.
namespace ImageCompressed {

/// The container of a picture: the picture's own file, then a PVRTC encoding at 4 bits a pixel and an ETC2 encoding
/// of it, square with power-of-two sides and upside down, as a graphics device takes it. A picture that is not PNG or
/// JPEG, or that cannot be decoded, gets its file section alone.
Bytes EncodeImgStream(ByteView picture, std::string_view typeName = "Texture2D");

/// By the leading bytes, and for JPEG the trailing ones.
IMAGE_FORMAT CheckImageFormat(ByteView bytes);

/// The picture as it goes into a GPU section: a square of the next power of two of its larger side, upside down.
render::Image HandleImg(const render::Image& picture);
/// The picture itself when square with power-of-two sides, else a bilinear resample to such a square.
render::Image Ps(const render::Image& picture);
/// Bilinear resample that samples the source at each pixel's corner.
render::Image ST(const render::Image& source, int width, int height);
/// Raises the value to the next power of two; 0 becomes 1.
void P(int& value);
/// Whether the value is a power of two other than 0.
bool Sp(int value);

/// A palette PNG of the picture at quality 45 to 80, or the input when quantising fails; nothing for no PNG.
std::optional<Bytes> LoadPngBuf(ByteView png);

}  // namespace ImageCompressed
}  // namespace qv
