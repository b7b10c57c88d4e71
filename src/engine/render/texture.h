#pragma once

#include "engine/render/asset.h"
#include "engine/render/image.h"

namespace qv::render {

enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Nearest, Smooth };

struct TextureOptions {
    bool mipmaps = true;
    bool linear = false;    ///< The pixels are data, such as normals, and not sRGB colours.
    bool readable = false;  ///< Its pixels are meant to be read back, not only drawn.
    bool cursor = false;    ///< A mouse cursor's picture, which never has mipmaps.
};

/// A picture that materials show, or a target that a camera draws into.
class Texture final : public Asset {
public:
    TextureWrap wrap = TextureWrap::Repeat;
    TextureFilter filter = TextureFilter::Smooth;

    explicit Texture(Image image, TextureOptions options = {});

    /// Its pixels live on the graphics device only: Renderer::ReadPixels fetches them. Transparent until drawn into.
    static TexturePtr MakeTarget(int width, int height);

    int Width() const { return size_.x; }
    int Height() const { return size_.y; }
    Vector2Int Size() const { return size_; }
    const TextureOptions& Options() const { return options_; }
    bool IsTarget() const { return isTarget_; }

    /// Empty for a target.
    const Image& GetImage() const { return image_; }
    /// Takes the image's size as well, and turns a target into a picture.
    void SetImage(Image image);

private:
    Image image_;
    Vector2Int size_;
    TextureOptions options_;
    bool isTarget_ = false;
};

}  // namespace qv::render
