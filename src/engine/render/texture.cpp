/*
 * Keeps a texture's size and target flag in step with its image, which enters only through
 * SetImage.
 */
#include "engine/render/texture.h"

namespace qv::render {

Texture::Texture(Image image, TextureOptions options) : options_(options) {
    if (options_.cursor) options_.mipmaps = false;
    SetImage(std::move(image));
}

TexturePtr Texture::MakeTarget(int width, int height) {
    auto target = std::make_shared<Texture>(Image(), TextureOptions{.mipmaps = false});
    target->wrap = TextureWrap::Clamp;
    // Set after construction, because the constructor's SetImage takes the empty image's size and
    // clears isTarget_.
    target->size_ = {Clamp(width, 1, Image::kMaxSide), Clamp(height, 1, Image::kMaxSide)};
    target->isTarget_ = true;
    return target;
}

void Texture::SetImage(Image image) {
    image_ = std::move(image);
    size_ = {image_.Width(), image_.Height()};
    isTarget_ = false;
    Touch();
}

}  // namespace qv::render
