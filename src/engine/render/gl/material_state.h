#pragma once

#include <array>
#include <string>

#include "engine/render/material.h"

namespace qv::render::gl {

/// The switches of surface.vert and surface.frag.
enum Feature : uint32_t {
    // Chosen by the material.
    kLit = 1 << 0,
    kHasBaseMap = 1 << 1,
    kHasSecondMap = 1 << 2,
    kHasNormalMap = 1 << 3,
    kTriplanar = 1 << 4,
    kAlphaTest = 1 << 5,
    kVertexColor = 1 << 6,
    kLayered = 1 << 7,
    kSpriteSheet = 1 << 8,
    kReflection = 1 << 9,
    kBlended = 1 << 10,
    kPremultiply = 1 << 11,
    kAdditive = 1 << 12,
    kMultiply = 1 << 13,
    kGray = 1 << 22,
    kGrid = 1 << 25,
    kWorldGrid = 1 << 27,
    // Chosen by the mesh and the pass.
    kBoxMapping = 1 << 14,
    kDepthOnly = 1 << 15,
    kSunShadows = 1 << 16,
    kSoftSunShadows = 1 << 17,
    kLocalLights = 1 << 18,
    kLightMaps = 1 << 19,
    kSoftParticles = 1 << 20,
    kTerrain = 1 << 21,
    // Chosen by an instance batch that the GPU listed: where its instances' values are read.
    kInstanceTexture = 1 << 23,
    kInstanceBuffers = 1 << 24,
    // Chosen by a material with an atlas: maps and finish come from the instance's cell.
    kAtlas = 1 << 26,
};

/// The names that the shaders test, separated by spaces.
std::string DefinesOf(uint32_t features);

/// What objects must have in common to be drawn in one call.
struct DrawState {
    uint32_t features = 0;
    BlendFactor sourceBlend = BlendFactor::One;
    BlendFactor destinationBlend = BlendFactor::Zero;
    CullMode cull = CullMode::Back;
    bool writesDepth = true;
    bool testsDepth = true;
    const Texture* baseMap = nullptr;
    const Texture* secondMap = nullptr;
    const Texture* normalMap = nullptr;
    const MaterialAtlas* atlas = nullptr;
    Vector4 finish;  ///< Smoothness, metallic, alpha cut-off.
    Vector4 sheet;  ///< Size and corner of the shown cell; for a grid, the camera's level and how far it is through it.
    /// The terrain's four textures and the repeats of each over a unit.
    std::array<const Texture*, 4> layers{};
    std::array<Vector2, 4> layerScales{};
    /// From the world into the terrain's volume, whose pieces all project their textures from its origin.
    Matrix4x4 toVolume;

    bool operator==(const DrawState&) const = default;
};

/// A material as the renderer needs it. Colours and texture placement go with each instance, so materials that differ
/// only in those still share a draw call.
struct MaterialState {
    DrawState draw;
    uint64_t drawHash = 0;  ///< Brings equal draw states together in a sort.
    int queue = 0;
    bool castsShadows = false;
    bool softens = false;  ///< Fades where it meets what lies behind it, when the quality asks for it.
    Color tint;            ///< Linear, as is the emission.
    Vector3 emission;
    Vector4 placement;
    float inflation = 0;
    /// The vertex stage reads an instance batch's instances from a float texture, not from the buffers.
    bool instanceDataOnTexture = false;

    MaterialState() = default;
    /// Points at the material's textures, so it is good until the material changes.
    explicit MaterialState(const Material& material);
};

}  // namespace qv::render::gl
