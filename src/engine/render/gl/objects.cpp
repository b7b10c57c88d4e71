/*
 * Creates and deletes OpenGL objects through owning handles, and builds render targets and shadow
 * maps from them. The Make functions use direct state access, so they configure an object without
 * binding it. ColorTarget and ShadowMaps pair a texture with a framebuffer; a shadow map needs
 * Reserve before its first BeginLayer.
 */
#include "engine/render/gl/objects.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <bit>

namespace qv::render::gl {
namespace {

Object Create(ObjectKind kind, void (*create)(GLsizei, GLuint*)) {
    GLuint name = 0;
    create(1, &name);
    return {kind, name};
}

// Separate from Create because glCreateTextures also takes a target, which fixes the texture's
// type for good.
Object CreateTexture(GLenum target) {
    GLuint name = 0;
    glCreateTextures(target, 1, &name);
    return {ObjectKind::Texture, name};
}

}  // namespace

Object::~Object() {
    // An empty handle makes no GL call, so it can be destroyed without a current context.
    if (name_ == 0) {
        return;
    }
    switch (kind_) {
        case ObjectKind::Buffer: glDeleteBuffers(1, &name_); break;
        case ObjectKind::Texture: glDeleteTextures(1, &name_); break;
        case ObjectKind::Sampler: glDeleteSamplers(1, &name_); break;
        case ObjectKind::Framebuffer: glDeleteFramebuffers(1, &name_); break;
        case ObjectKind::VertexArray: glDeleteVertexArrays(1, &name_); break;
        case ObjectKind::Shader: glDeleteShader(name_); break;
        case ObjectKind::Program: glDeleteProgram(name_); break;
    }
}

Object MakeBuffer() {
    return Create(ObjectKind::Buffer, glCreateBuffers);
}

Object MakeVertexArray() {
    return Create(ObjectKind::VertexArray, glCreateVertexArrays);
}

Object MakeSampler() {
    return Create(ObjectKind::Sampler, glCreateSamplers);
}

Object MakeFramebuffer() {
    return Create(ObjectKind::Framebuffer, glCreateFramebuffers);
}

Object MakeTexture(uint32_t target, uint32_t format, Vector2Int size, int levels, int layers) {
    Object texture = CreateTexture(target);
    if (target == GL_TEXTURE_2D_ARRAY) {
        glTextureStorage3D(texture, levels, format, size.x, size.y, layers);
    } else {
        glTextureStorage2D(texture, levels, format, size.x, size.y);
    }
    glTextureParameteri(texture, GL_TEXTURE_MIN_FILTER, levels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTextureParameteri(texture, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTextureParameteri(texture, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

Object MakeAttachment(uint32_t format, Vector2Int size, int samples) {
    if (samples <= 1) {
        return MakeTexture(GL_TEXTURE_2D, format, size);
    }
    // Multisample textures accept no filter or wrap settings, so this path does not go through
    // MakeTexture.
    Object texture = CreateTexture(GL_TEXTURE_2D_MULTISAMPLE);
    glTextureStorage2DMultisample(texture, samples, format, size.x, size.y, GL_TRUE);
    return texture;
}

// Counts the halvings of the longer side down to 1: 1024 by 512 gives 11, and 1000 gives 10. A
// size of zero gives 0.
int MipLevels(Vector2Int size) {
    return std::bit_width(static_cast<uint32_t>(std::max(size.x, size.y)));
}

void UploadUniformBlock(const Object& buffer, uint32_t binding, const void* data, size_t bytes) {
    glNamedBufferData(buffer, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, binding, buffer);
}

void BindTexture(uint32_t unit, uint32_t texture) {
    glBindTextureUnit(unit, texture);
    // A sampler object left on the unit would override the texture's own filter and wrap settings.
    glBindSampler(unit, 0);
}

ColorTarget::ColorTarget(uint32_t format, Vector2Int targetSize, int samples)
    : texture(MakeAttachment(format, targetSize, samples)), framebuffer(MakeFramebuffer()), size(targetSize) {
    glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, texture, 0);
    // New storage has undefined contents, so it is cleared before anything can read it.
    const float transparent[4] = {};
    glClearNamedFramebufferfv(framebuffer, GL_COLOR, 0, transparent);
}

void ColorTarget::Bind() const {
    Bind(Rect::FromMinMax({}, Vector2(size.x, size.y)));
}

void ColorTarget::Bind(const Rect& pixels) const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Limits drawing but not clearing, since glClear ignores the viewport.
    glViewportIndexedf(0, pixels.x, pixels.y, pixels.width, pixels.height);
}

void ShadowMaps::Reserve(int size, int layers) {
    // Fewer layers of the same size reuse the texture; another size or more layers replace it, and
    // the stored depths are lost. After (2048, 4), a call with (2048, 2) changes nothing, but
    // (2048, 6) and (1024, 1) reallocate.
    if (size == size_ && layers <= layers_) {
        return;
    }
    size_ = size;
    layers_ = layers;
    texture_ = MakeTexture(GL_TEXTURE_2D_ARRAY, GL_DEPTH_COMPONENT32F, {size, size}, 1, layers);
    glTextureParameteri(texture_, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A lookup passes where the reference is at least the stored depth.
    glTextureParameteri(texture_, GL_TEXTURE_COMPARE_FUNC, GL_GEQUAL);
    framebuffer_ = MakeFramebuffer();
    glNamedFramebufferDrawBuffer(framebuffer_, GL_NONE);
}

void ShadowMaps::BeginLayer(int layer, int usedSize) const {
    glNamedFramebufferTextureLayer(framebuffer_, GL_DEPTH_ATTACHMENT, texture_, 0, layer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, usedSize, usedSize);
    // The mask also governs glClear, and a batch drawn earlier may have left depth writes off. The
    // clear covers the whole layer, even beyond usedSize.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace qv::render::gl
