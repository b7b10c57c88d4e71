/*
 * Keeps the OpenGL copies of meshes, textures and atlases, and sets up state that the passes
 * share: samplers, reversed depth and an empty vertex array. A request for an asset's copy goes
 * through an AssetCache, which uploads only when the asset is new or has changed. BeginFrame drops
 * the copies of assets that are gone, so a reference handed out must not be kept across it. The
 * constructor calls OpenGL at once and needs a current context.
 */
#include "engine/render/gl/device.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/base/console.h"
#include "engine/render/instancing/material_atlas.h"
#include "engine/render/mesh.h"
#include "engine/render/settings.h"
#include "engine/render/texture.h"

namespace qv::render::gl {
namespace {

// These two are bits of an index into samplers_: 0 repeats with nearest filtering, 3 clamps and is
// smooth.
constexpr size_t kClampedSampler = 1;
constexpr size_t kSmoothSampler = 2;

void GLAPIENTRY ReportError(GLenum, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message, const void*) {
    if (type == GL_DEBUG_TYPE_ERROR) {
        console::Error("OpenGL: {}", message);
    }
}

template <class T>
T ValueOr(const std::vector<T>& channel, size_t index, T fallback) {
    // A channel must be empty or have an entry for each vertex, since a shorter one would be read
    // past its end.
    return channel.empty() ? fallback : channel[index];
}

bool IsBoxLike(const Geometry& geometry, const std::vector<uint32_t>& indices) {
    if (geometry.normals.empty()) {
        return false;
    }
    // Each corner's normal must lie along an axis and match that of its triangle's first corner.
    // Of unit normals, (0, 1, 0) passes with a largest part of 1 and (0.71, 0.71, 0) fails. For i
    // = 7 the first corner is at 7 - 7 % 3 = 6.
    for (size_t i = 0; i < indices.size(); ++i) {
        const Vector3 normal = geometry.normals[indices[i]];
        const Vector3 size = Vector3::Abs(normal);
        if (std::max({size.x, size.y, size.z}) < 0.9999f ||
            !Approximately(normal, geometry.normals[indices[i - i % 3]])) {
            return false;
        }
    }
    return true;
}

void Upload(const Geometry& geometry, DeviceMesh& mesh) {
    std::vector<Vertex> vertices(geometry.positions.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        vertices[i] = {geometry.positions[i], ValueOr(geometry.normals, i, Vector3::Up()),
                       ValueOr(geometry.tangents, i, {1, 0, 0, -1}), ValueOr(geometry.uvs, i, {}),
                       ValueOr(geometry.colors, i, Color::White())};
    }
    const std::vector<uint32_t> indices = geometry.Triangles();
    // A changed mesh keeps its buffers; glNamedBufferData gives them new storage, so the size may
    // differ.
    if (!mesh.vertices) {
        mesh.vertices = MakeBuffer();
        mesh.indices = MakeBuffer();
    }
    glNamedBufferData(mesh.vertices, std::span(vertices).size_bytes(), vertices.data(), GL_STATIC_DRAW);
    glNamedBufferData(mesh.indices, std::span(indices).size_bytes(), indices.data(), GL_STATIC_DRAW);

    mesh.subMeshes.clear();
    size_t first = 0;
    for (const auto& subMesh : geometry.subMeshes) {
        // Sizes of 36 and 12 give {0, 36} and {36, 12}, which relies on Triangles() joining the
        // sub-meshes in this order.
        mesh.subMeshes.push_back({first, subMesh.size()});
        first += subMesh.size();
    }
    mesh.lines = geometry.topology == Topology::Lines;
    // Line indices come in pairs, so the check by threes does not apply to them.
    mesh.boxLike = !mesh.lines && IsBoxLike(geometry, indices);
}

Object Upload(const Texture& texture) {
    const TextureOptions& options = texture.Options();
    Object copy = MakeTexture(GL_TEXTURE_2D, options.linear ? GL_RGBA8 : GL_SRGB8_ALPHA8, texture.Size(),
                              options.mipmaps ? MipLevels(texture.Size()) : 1);
    // OpenGL takes the first row as the bottom one, hence the flip. The flipped image is a
    // temporary that lasts until the call has copied it.
    glTextureSubImage2D(copy, 0, 0, 0, texture.Width(), texture.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        texture.GetImage().FlippedVertically().Pixels().data());
    if (options.mipmaps) {
        glGenerateTextureMipmap(copy);
    }
    return copy;
}

/// One layer for each image, all of one size. Missing images read as `fill`.
Object UploadLayers(const std::vector<const Image*>& images, Vector2Int size, bool linear, bool mipmaps, Color32 fill) {
    const auto layers = static_cast<int>(images.size());
    Object copy = MakeTexture(GL_TEXTURE_2D_ARRAY, linear ? GL_RGBA8 : GL_SRGB8_ALPHA8, size,
                              mipmaps ? MipLevels(size) : 1, layers);
    const Image flat(size.x, size.y, fill);
    for (int layer = 0; layer < layers; ++layer) {
        const Image shown = images[layer] ? images[layer]->FlippedVertically() : flat;
        // The call reads size.x * size.y pixels, so each image must have exactly that size.
        glTextureSubImage3D(copy, 0, 0, 0, layer, size.x, size.y, 1, GL_RGBA, GL_UNSIGNED_BYTE, shown.Pixels().data());
    }
    if (mipmaps) {
        glGenerateTextureMipmap(copy);
    }
    return copy;
}

}  // namespace

void Device::BindAtlas(const MaterialAtlas& atlas) {
    // Uniforms go to the program in use, so the atlas's program must be in use before this method
    // is called.
    constexpr GLint kFinishesLocation = 32;
    const DeviceAtlas& copy = atlases_.Get(atlas, [&](DeviceAtlas& device) {
        const std::span<const MaterialAtlas::Cell> cells = atlas.Cells();
        device = {};
        // The finishes stay empty, which the check after the cache takes as nothing to bind.
        if (cells.empty()) return;
        std::vector<const Image*> baseMaps;
        std::vector<const Image*> normalMaps;
        for (const MaterialAtlas::Cell& cell : cells) {
            baseMaps.push_back(&cell.baseMap->GetImage());
            normalMaps.push_back(cell.normalMap ? &cell.normalMap->GetImage() : nullptr);
            device.finishes.push_back({cell.smoothness, cell.metallic, cell.mirrorsSky ? 1.0f : 0.0f, 0});
        }
        // The first cell's base map speaks for all cells, because an array texture has one size,
        // one format and one sampler.
        const Texture& first = *cells.front().baseMap;
        const bool mipmaps = first.Options().mipmaps;
        device.baseMaps = UploadLayers(baseMaps, first.Size(), first.Options().linear, mipmaps, {255, 255, 255, 255});
        // Normals are directions and not colours, so they are linear whatever the base maps are.
        // The fill points straight out of the surface.
        device.normalMaps = UploadLayers(normalMaps, first.Size(), true, mipmaps, {128, 128, 255, 255});
        device.sampler = (first.wrap == TextureWrap::Clamp ? kClampedSampler : 0) |
                         (first.filter == TextureFilter::Smooth ? kSmoothSampler : 0);
    });
    if (copy.finishes.empty()) {
        return;
    }
    for (const auto& [unit, texture] : {std::pair{kBaseMapUnit, &copy.baseMaps}, {kNormalMapUnit, &copy.normalMaps}}) {
        glBindTextureUnit(unit, *texture);
        glBindSampler(unit, samplers_[copy.sampler]);
    }
    glUniform4fv(kFinishesLocation, static_cast<GLsizei>(copy.finishes.size()), &copy.finishes[0].x);
}

Device::Device(std::filesystem::path shaderFolder)
    : programs(std::move(shaderFolder)),
      name_(reinterpret_cast<const char*>(glGetString(GL_RENDERER))),
      software_(name_.starts_with("llvmpipe") || name_.starts_with("softpipe")),
      white_(std::make_shared<Texture>(Image(1, 1, {255, 255, 255, 255}))),
      noVertices_(MakeVertexArray()) {
    glEnable(GL_DEBUG_OUTPUT);
    glDebugMessageCallback(ReportError, nullptr);
    glGetIntegerv(GL_MAX_COLOR_TEXTURE_SAMPLES, &maxSamples_);
    if (!software_ && epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy_);
    }

    // Depth is reversed in every pass: see View::Projection.
    glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    // With reversed depth, 0 is the far end and the nearer fragment has the greater depth, so the
    // clear value and the test must change together.
    glClearDepth(0);
    glDepthFunc(GL_GEQUAL);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);

    for (size_t i = 0; i < samplers_.size(); ++i) {
        samplers_[i] = MakeSampler();
        for (GLenum axis : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
            glSamplerParameteri(samplers_[i], axis, i & kClampedSampler ? GL_CLAMP_TO_EDGE : GL_REPEAT);
        }
        const bool smooth = i & kSmoothSampler;
        // A software renderer reads one mip level for each sample where others blend two, which
        // takes fewer texels.
        const GLint smoothMips = software_ ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
        glSamplerParameteri(samplers_[i], GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(samplers_[i], GL_TEXTURE_MIN_FILTER, smooth ? smoothMips : GL_NEAREST_MIPMAP_NEAREST);
        // Without anisotropic filtering, ground seen at a slant would blur early.
        glSamplerParameterf(samplers_[i], GL_TEXTURE_LOD_BIAS, maxAnisotropy_ > 1 ? 0 : -0.7f);
    }
}

const DeviceMesh& Device::MeshOf(const Mesh& mesh) {
    return meshes_.Get(mesh, [&](DeviceMesh& copy) { Upload(mesh.GetGeometry(), copy); });
}

const ColorTarget& Device::TextureOf(const Texture& texture) {
    return textures_.Get(texture, [&](ColorTarget& copy) {
        // The last pass encodes to sRGB itself; a target has the format so that materials read it as linear light.
        copy = texture.IsTarget() ? ColorTarget(GL_SRGB8_ALPHA8, texture.Size()) : ColorTarget();
        if (!texture.IsTarget()) {
            copy.texture = Upload(texture);
        }
    });
}

void Device::Bind(uint32_t unit, const Texture* texture) {
    // White stands in for a null or empty texture, since it leaves a colour unchanged when
    // multiplied with it.
    const Texture& shown = texture && texture->Width() > 0 && texture->Height() > 0 ? *texture : *white_;
    glBindTextureUnit(unit, TextureOf(shown).texture);
    glBindSampler(unit, samplers_[(shown.wrap == TextureWrap::Clamp ? kClampedSampler : 0) |
                                  (shown.filter == TextureFilter::Smooth ? kSmoothSampler : 0)]);
}

void Device::DrawFullscreen(std::string_view fragmentFile, std::string_view defines,
                            std::initializer_list<Vector4> uniforms) {
    glUseProgram(programs.Get("fullscreen.vert", fragmentFile, defines));
    // The vectors go as one array from location 0. At least one is needed, because the address of
    // the first is taken.
    glUniform4fv(0, static_cast<GLsizei>(uniforms.size()), &uniforms.begin()->x);
    // With the depth test off, nothing is written to the depth either. Both states stay off
    // afterwards, so a later pass that needs them must turn them on.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    DrawStrip(3);
}

void Device::DrawStrip(int vertices) const {
    // A core profile needs a vertex array bound for any draw, even when the vertex shader makes up
    // the positions by itself.
    glBindVertexArray(noVertices_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, vertices);
}

void Device::BeginFrame() {
    meshes_.Sweep();
    textures_.Sweep();
    atlases_.Sweep();
    if (maxAnisotropy_ > 1) {
        // Tiers 1, 2 and 3 give 2, 4 and 8, capped at what the device can do. Setting it in each
        // frame lets a change of quality take effect.
        const auto anisotropy =
            std::min(static_cast<float>(1 << Clamp(GetQuality().graphicsTier, 1, 3)), maxAnisotropy_);
        for (size_t clamped : {size_t{0}, kClampedSampler}) {
            glSamplerParameterf(samplers_[kSmoothSampler | clamped], GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
        }
    }
}

}  // namespace qv::render::gl
