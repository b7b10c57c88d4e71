#pragma once

#include <span>
#include <vector>

#include "engine/base/bytes.h"
#include "engine/math/color.h"

namespace qv::render {

/// Pixels in memory, the top row first as in picture files.
class Image {
public:
    /// The longest side that is decoded or drawn.
    static constexpr int kMaxSide = 8192;

    Image() = default;
    /// Throws std::invalid_argument for a side below 0 or above kMaxSide.
    Image(int width, int height, Color32 fill = {});

    /// Reads a PNG or JPEG file. Throws DecodeError.
    static Image Decode(ByteView file);

    /// Both give no bytes for an empty image.
    Bytes EncodePng() const;
    Bytes EncodeJpeg(int quality = 75) const;

    bool operator==(const Image&) const = default;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return pixels_.empty(); }

    /// `y` counts down from the top.
    Color32& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    Color32 At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    std::span<Color32> Pixels() { return pixels_; }
    std::span<const Color32> Pixels() const { return pixels_; }

    Image Resized(int width, int height) const;
    Image FlippedVertically() const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Color32> pixels_;
};

}  // namespace qv::render
