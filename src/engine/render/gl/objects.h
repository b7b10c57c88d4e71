#pragma once

#include <utility>

#include "engine/math/rect.h"

/// The renderer's insides. Nothing outside engine/render includes these headers.
namespace qv::render::gl {

enum class ObjectKind { Buffer, Texture, Sampler, Framebuffer, VertexArray, Shader, Program };

/// Owns one OpenGL name.
class Object {
public:
    Object() = default;
    Object(ObjectKind kind, uint32_t name) : kind_(kind), name_(name) {}
    Object(Object&& other) noexcept { *this = std::move(other); }
    Object& operator=(Object&& other) noexcept {
        std::swap(kind_, other.kind_);
        std::swap(name_, other.name_);
        return *this;
    }
    ~Object();

    operator uint32_t() const { return name_; }

private:
    ObjectKind kind_ = ObjectKind::Buffer;
    uint32_t name_ = 0;
};

Object MakeBuffer();
Object MakeVertexArray();
Object MakeSampler();
Object MakeFramebuffer();

/// Filtered and clamped at the edges. `target` is GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP or GL_TEXTURE_2D_ARRAY.
Object MakeTexture(uint32_t target, uint32_t format, Vector2Int size, int levels = 1, int layers = 1);

/// A texture for a framebuffer, multisampled if it has several samples a pixel.
Object MakeAttachment(uint32_t format, Vector2Int size, int samples);

/// The number of levels of a full mip chain.
int MipLevels(Vector2Int size);

/// Replaces a buffer's contents and binds it to a uniform block.
void UploadUniformBlock(const Object& buffer, uint32_t binding, const void* data, size_t bytes);

/// The texture units that the shaders name.
enum TextureUnit : uint32_t {
    kBaseMapUnit,
    kSecondMapUnit,
    kNormalMapUnit,
    kSunShadowUnit,
    kSkyReflectionUnit,
    kLightTileUnit,
    kLocalShadowUnit,
    kCookieUnit,
    kSceneDepthUnit,
    kTerrainLayerUnit,  ///< And the three after it.
    kInstanceDataUnit = kTerrainLayerUnit + 4,
    kHiZUnit,  ///< Read by compute passes only.
};

/// Binds a texture that is to be read with its own parameters.
void BindTexture(uint32_t unit, uint32_t texture);

/// A texture and the framebuffer that draws into it.
struct ColorTarget {
    Object texture;
    Object framebuffer;
    Vector2Int size;

    ColorTarget() = default;
    /// Transparent black. With several samples a pixel it can only be resolved, not read.
    ColorTarget(uint32_t format, Vector2Int targetSize, int samples = 1);

    /// Directs drawing to all of it, or to a rectangle of pixels.
    void Bind() const;
    void Bind(const Rect& pixels) const;
};

/// An array of square depth maps that shaders compare against.
class ShadowMaps {
public:
    /// Allocates anew if the maps are of another size, or too few.
    void Reserve(int size, int layers);
    /// Clears a layer and directs drawing to a square in its bottom left corner.
    void BeginLayer(int layer, int usedSize) const;
    const Object& Texture() const { return texture_; }

private:
    Object texture_;
    Object framebuffer_;
    int size_ = 0;
    int layers_ = 0;
};

}  // namespace qv::render::gl
