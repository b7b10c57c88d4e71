/*
 * Holds four-channel, 8-bit pictures and converts them from and to PNG and JPEG with the stb
 * libraries. Decode checks the signature and the size in the header before it lets the pixels be
 * unpacked; the encoders collect their output through Append. Resized and FlippedVertically build
 * new images and leave the source as it was.
 */
#include "engine/render/image.h"

#include <fmt/core.h>
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "engine/base/decode_error.h"

namespace qv::render {
namespace {

// Has to match the bytes of a Color32, as pixels are handed to stb and copied from it as raw
// memory.
constexpr int kChannels = 4;
constexpr int kAlphaChannel = 3;

// The library reads more formats than these two, and pictures come from strangers.
bool IsPngOrJpeg(ByteView file) {
    return AsText(file).starts_with("\x89PNG") || AsText(file).starts_with("\xFF\xD8");
}

// The stb writers may call this several times for one file, so it adds to the end. `bytes` is the
// Bytes object that the encoder passed along.
void Append(void* bytes, void* data, int size) {
    auto& out = *static_cast<Bytes*>(bytes);
    out.insert(out.end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

}  // namespace

Image::Image(int width, int height, Color32 fill) : width_(width), height_(height) {
    // Tested before the allocation, since a negative side would turn into a huge size_t. A side of
    // 0 is allowed and gives an empty image.
    if (std::min(width, height) < 0 || std::max(width, height) > kMaxSide) {
        throw std::invalid_argument(fmt::format("an image cannot be {} x {}", width, height));
    }
    pixels_.assign(static_cast<size_t>(width) * height, fill);
}

Image Image::Decode(ByteView file) {
    int width = 0;
    int height = 0;
    const auto size = static_cast<int>(file.size());
    // The size test comes first, so the narrowed `size` is used only when it holds the true
    // length.
    if (file.size() > INT_MAX || !IsPngOrJpeg(file) ||
        !stbi_info_from_memory(file.data(), size, &width, &height, nullptr)) {
        throw DecodeError("not a PNG or JPEG picture");
    }
    // The header alone gives the size, so a small file that claims a huge picture is refused
    // before memory is taken for its pixels.
    if (std::max(width, height) > kMaxSide) {
        throw DecodeError(fmt::format("a picture of {} x {} is too large", width, height));
    }
    // Four channels are asked for whatever the file has; a picture without alpha comes out opaque.
    const std::unique_ptr<uint8_t, decltype(&stbi_image_free)> pixels(
        stbi_load_from_memory(file.data(), size, &width, &height, nullptr, kChannels), stbi_image_free);
    if (!pixels) {
        throw DecodeError("the picture is damaged");
    }
    Image image(width, height);
    std::memcpy(image.pixels_.data(), pixels.get(), image.Pixels().size_bytes());
    return image;
}

Bytes Image::EncodePng() const {
    Bytes file;
    if (!Empty()) {
        stbi_write_png_to_func(Append, &file, width_, height_, kChannels, pixels_.data(), 0);
    }
    return file;
}

Bytes Image::EncodeJpeg(int quality) const {
    Bytes file;
    if (!Empty()) {
        // JPEG has no alpha, so that channel is dropped. The other arguments are as for PNG.
        stbi_write_jpg_to_func(Append, &file, width_, height_, kChannels, pixels_.data(), quality);
    }
    return file;
}

Image Image::Resized(int width, int height) const {
    Image result(width, height);
    // front() needs at least one pixel on both sides. An empty source therefore gives an image of
    // the new size in the default colour.
    if (!Empty() && !result.Empty()) {
        // Colours are averaged in linear light and weighted by alpha, so hidden colours of
        // transparent pixels do not bleed into the edges. A stride of 0 means rows without gaps.
        stbir_resize_uint8_srgb(&pixels_.front().r, width_, height_, 0, &result.pixels_.front().r, width, height, 0,
                                kChannels, kAlphaChannel, 0);
    }
    return result;
}

Image Image::FlippedVertically() const {
    Image result(width_, height_);
    for (int y = 0; y < height_; ++y) {
        // Row y lands y + 1 rows before the end: with 3 rows, row 0 goes to row 2 and row 2 to row
        // 0.
        std::ranges::copy(Pixels().subspan(static_cast<size_t>(y) * width_, width_),
                          result.pixels_.end() - static_cast<ptrdiff_t>(y + 1) * width_);
    }
    return result;
}

}  // namespace qv::render
