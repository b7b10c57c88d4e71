#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/base/bytes.h"
#include "engine/render/image.h"

namespace qv {

/// Picture kinds, numbered as the list of formats that the editor has always used; only `FIF_UNKNOWN`, `FIF_JPEG`
/// and `FIF_PNG` are ever produced.
enum class IMAGE_FORMAT : int32_t {
    FIF_UNKNOWN = -1,
    FIF_BMP = 0,
    FIF_ICO = 1,
    FIF_JPEG = 2,
    FIF_JNG = 3,
    FIF_KOALA = 4,
    FIF_LBM = 5,
    FIF_MNG = 6,
    FIF_PBM = 7,
    FIF_PBMRAW = 8,
    FIF_PCD = 9,
    FIF_PCX = 10,
    FIF_PGM = 11,
    FIF_PGMRAW = 12,
    FIF_PNG = 13,
    FIF_PPM = 14,
    FIF_PPMRAW = 15,
    FIF_RAS = 16,
    FIF_TARGA = 17,
    FIF_TIFF = 18,
    FIF_WBMP = 19,
    FIF_PSD = 20,
    FIF_CUT = 21,
    FIF_XBM = 22,
    FIF_XPM = 23,
    FIF_DDS = 24,
    FIF_GIF = 25,
    FIF_HDR = 26,
    FIF_FAXG3 = 27,
    FIF_SGI = 28,
    FIF_EXR = 29,
    FIF_J2K = 30,
    FIF_JP2 = 31,
    FIF_PFM = 32,
    FIF_PICT = 33,
    FIF_RAW = 34,
    FIF_WEBP = 35,
    FIF_JXR = 36,
};

/// Turning an imported picture into its container, and making PNG files smaller. Main thread only.
namespace ImageCompressed {

/// The container of a picture: the picture's own file, then a PVRTC encoding at 4 bits a pixel and an ETC2 encoding
/// of it, square with power-of-two sides and upside down, as a graphics device takes it. A picture that is not PNG or
/// JPEG, or that cannot be decoded, gets its file section alone.
Bytes EncodeImgStream(ByteView picture, std::string_view typeName = "Texture2D");

/// By the leading bytes, and for JPEG the trailing ones.
IMAGE_FORMAT CheckImageFormat(ByteView bytes);
/// The whole file tested as above; `FIF_UNKNOWN` when it cannot be read.
IMAGE_FORMAT CheckImageFormat(const std::filesystem::path& file);
/// A fresh name in the temporary folder, with no file there yet; ".png" or ".jpg" for those two kinds.
std::filesystem::path GetTempFileByImageFormat(IMAGE_FORMAT kind);
/// Deletes the file when it exists.
void DelFile(const std::filesystem::path& file);
/// Whether the bytes are a picture whose sides are both powers of two; false when they cannot be decoded.
bool IfPot(ByteView bytes);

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
