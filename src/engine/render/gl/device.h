#pragma once

#include <array>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/gl/asset_cache.h"
#include "engine/render/gl/program_library.h"
#include "engine/render/instancing/material_atlas.h"

namespace qv::render::gl {

/// The one vertex format of all meshes.
struct Vertex {
    Vector3 position;
    Vector3 normal;
    Vector4 tangent;
    Vector2 uv;
    Color color;
};

struct DeviceMesh {
    struct Range {
        size_t first = 0;
        size_t count = 0;
    };

    Object vertices;
    Object indices;
    std::vector<Range> subMeshes;
    bool boxLike = false;  ///< Each triangle faces along an axis, so one projection of a texture serves it.
    bool lines = false;    ///< Its indices are segments, not triangles.
};

/// The context's fixed state, its programs, and the device's copies of meshes and textures.
class Device {
public:
    ProgramLibrary programs;

    explicit Device(std::filesystem::path shaderFolder);

    const std::string& Name() const { return name_; }
    /// True when the processor does the drawing, so that multisampling and anisotropic filters cost too much.
    bool IsSoftware() const { return software_; }
    int MaxSamples() const { return maxSamples_; }

    const DeviceMesh& MeshOf(const Mesh& mesh);
    /// Only a target's has the framebuffer.
    const ColorTarget& TextureOf(const Texture& texture);
    /// Binds with the texture's wrap and filter. None, or an empty one, reads as white.
    void Bind(uint32_t unit, const Texture* texture);

    /// Binds the atlas's base maps and normal maps as arrays of layers where the base and normal map go, and gives
    /// its finishes to the bound program.
    void BindAtlas(const MaterialAtlas& atlas);

    /// Runs a fragment shader over the viewport, without depth or culling. `uniforms` fill its vec4 array at location
    /// 0.
    void DrawFullscreen(std::string_view fragmentFile, std::string_view defines,
                        std::initializer_list<Vector4> uniforms);
    /// Draws a strip whose vertex shader needs only the vertex's number.
    void DrawStrip(int vertices) const;

    /// Follows the quality settings and frees the copies of assets that are gone.
    void BeginFrame();
    size_t ResidentAssets() const { return meshes_.Size() + textures_.Size() + atlases_.Size(); }

private:
    std::string name_;
    bool software_ = false;
    int maxSamples_ = 1;
    float maxAnisotropy_ = 1;
    AssetCache<DeviceMesh> meshes_;
    AssetCache<ColorTarget> textures_;
    struct DeviceAtlas {
        Object baseMaps;
        Object normalMaps;
        std::vector<Vector4> finishes;  ///< Smoothness, metallic, and 1 where the cell mirrors the sky.
        size_t sampler = 0;
    };
    AssetCache<DeviceAtlas> atlases_;
    std::array<Object, 4> samplers_;  ///< Bit 0: clamped. Bit 1: smooth.
    TexturePtr white_;
    Object noVertices_;
};

}  // namespace qv::render::gl
