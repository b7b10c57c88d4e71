/*
 * Turns a material's properties and keywords into the plain values that a draw needs. DrawStateOf
 * gathers textures, blending and finish, FeaturesOf derives the feature bits from that result, and
 * HashOf condenses both into one number. DefinesOf translates feature bits into the names that
 * select a shader variant. The outcome is a snapshot: a later change to the material does not
 * reach it, and its texture and atlas pointers are borrowed, so their owners must outlive its use.
 */
#include "engine/render/gl/material_state.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>

#include "engine/render/instancing/material_atlas.h"
#include "engine/render/texture.h"

namespace qv::render::gl {
namespace {

template <class Enum>
Enum EnumProperty(const Material& material, std::string_view property, Enum fallback) {
    // Materials store enums as floats, so the fallback makes the same trip and comes back
    // unchanged for small values.
    return static_cast<Enum>(TruncateToInt(material.GetFloat(property, static_cast<float>(fallback))));
}

/// "_UVAnimParam" holds columns, rows and a frame. Frames count from 0, row by row from the top left, and wrap.
Vector4 SheetCell(const Material& material) {
    const Vector4 layout = material.GetVector("_UVAnimParam");
    // A missing or zero layout becomes one cell that covers the whole picture, which also keeps
    // the remainder below from dividing by zero. The 64-bit type leaves room for the product of
    // columns and rows.
    const int64_t columns = std::max(TruncateToInt(layout.x), 1);
    const int64_t rows = std::max(TruncateToInt(layout.y), 1);
    const int64_t frame = std::max(TruncateToInt(layout.z), 0) % (columns * rows);
    const Vector2 size{1.0f / columns, 1.0f / rows};
    // Scale first, then offset. With 4 columns, 2 rows and frame 5 the cell is 0.25 by 0.5 at
    // offset (0.25, 0): second column, bottom row. Rows are reversed because v grows upwards.
    return {size.x, size.y, size.x * (frame % columns), size.y * (rows - 1 - frame / columns)};
}

/// An emission colour may be brighter than white; the excess is an intensity, to which the sRGB curve does not apply.
Vector3 LinearEmission(Color color) {
    // For (2, 1, 0) the intensity is 2; the curve takes (1, 0.5, 0) to about (1, 0.214, 0), and
    // the result is (2, 0.43, 0). The floor of 1 leaves darker colours to the curve alone and
    // rules out a division by zero.
    const float intensity = std::max({color.r, color.g, color.b, 1.0f});
    return ((color / intensity).ToLinear() * intensity).ToVector4().Xyz();
}

// Reads the textures, layers, atlas and finish from the state, so it must run after DrawStateOf
// has settled them.
uint32_t FeaturesOf(const Material& material, const DrawState& state) {
    const Shader& shader = material.GetShader();
    const auto flag = [](bool on, Feature feature) { return on ? feature : 0u; };
    // One and Zero simply overwrite the target, so any other pair counts as blending.
    const bool blended = state.sourceBlend != BlendFactor::One || state.destinationBlend != BlendFactor::Zero;
    const bool mirrors = MirrorsSky(material, state.finish.x, state.finish.y);
    const bool textured = state.baseMap || state.secondMap || state.normalMap || state.atlas;
    // Testing the first layer is enough for terrain, since TakeLayers fills either all layers or
    // none. An atlas sets the base and normal map bits itself: its arrays take those maps' places
    // while the state's own pointers stay null.
    return flag(shader.lit, kLit) | flag(shader.lit && mirrors, kReflection) | flag(shader.layered, kLayered) |
           flag(state.baseMap, kHasBaseMap) | flag(state.secondMap, kHasSecondMap) |
           flag(state.normalMap, kHasNormalMap) | flag(textured && material.IsKeywordEnabled("_USE_TRIP"), kTriplanar) |
           flag(material.IsKeywordEnabled("_ALPHATEST_ON"), kAlphaTest) |
           flag(shader.vertexColors || material.IsKeywordEnabled("USE_VERTEXCOLOR") ||
                    (shader.worldGrid && material.GetFloat("Boolean_EA0D2DC1") > 0),
                kVertexColor) |
           flag(shader.layered && material.GetFloat("_Animation") != 0, kSpriteSheet) | flag(blended, kBlended) |
           flag(material.IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"), kPremultiply) |
           flag(state.destinationBlend == BlendFactor::One, kAdditive) |
           flag(state.sourceBlend == BlendFactor::DstColor, kMultiply) | flag(state.layers[0], kTerrain) |
           flag(state.layers[0], kTriplanar) | flag(shader.gray, kGray) | flag(shader.grid, kGrid) |
           flag(shader.worldGrid && state.baseMap, kWorldGrid) | flag(state.atlas, kAtlas) |
           flag(state.atlas, kHasBaseMap) | flag(state.atlas, kHasNormalMap) |
           // Each cell says for itself whether it mirrors the sky.
           flag(state.atlas && shader.lit, kReflection);
}

/// The terrain's layers; one without a texture shows the first that has one, and with none the shader stays plain.
void TakeLayers(const Material& material, DrawState& state) {
    for (size_t i = 0; i < state.layers.size(); ++i) {
        const std::string property = fmt::format("_Tex{}", i);
        state.layers[i] = material.GetTexture(property).get();
        state.layerScales[i] = material.GetTextureScale(property);
    }
    state.toVolume = material.GetMatrix("_World2Volume");
    const auto first = std::ranges::find_if(state.layers, [](const Texture* layer) { return layer != nullptr; });
    // The pointers all stay null, which is how FeaturesOf knows to leave the terrain bit off.
    if (first == state.layers.end()) return;
    const size_t shown = static_cast<size_t>(first - state.layers.begin());
    // If _Tex2 is the first one present, layers 0 and 1 take its texture. The scale goes along, so
    // the copy repeats at the same size as the original.
    for (size_t i = 0; i < state.layers.size(); ++i) {
        if (!state.layers[i]) {
            state.layers[i] = state.layers[shown];
            state.layerScales[i] = state.layerScales[shown];
        }
    }
}

DrawState DrawStateOf(const Material& material) {
    const Shader& shader = material.GetShader();
    // The shader supplies the defaults and the material's own properties override them. Depth is
    // written by default up to the last opaque queue and not beyond it, unless _ZWrite says
    // otherwise.
    DrawState state{
        .sourceBlend = EnumProperty(material, "_SrcBlend", shader.sourceBlend),
        .destinationBlend = EnumProperty(material, "_DstBlend", shader.destinationBlend),
        .cull = EnumProperty(material, "_Cull", shader.cull),
        .writesDepth = material.GetFloat("_ZWrite", shader.queue <= kLastOpaqueQueue) != 0,
        .testsDepth = material.GetFloat("_AlwaysOnTop") == 0,
        .baseMap = material.GetTexture(kBaseMap).get(),
        .finish = {Clamp01(material.GetFloat("_Glossiness", 0.5f)), Clamp01(material.GetFloat("_Metallic")),
                   material.GetFloat("_Cutoff"), 0},
    };
    // The kinds exclude one another and the first match wins, so an atlas is considered just for
    // shaders that are none of the four before it, and a normal map just without an atlas. The
    // sheet field changes meaning with the kind: a sprite cell, the _Mip vector or a tiling scale.
    if (shader.layered) {
        state.secondMap = material.GetTexture("_BaseMap_Second").get();
        state.sheet = SheetCell(material);
    } else if (shader.terrain) {
        TakeLayers(material, state);
    } else if (shader.grid) {
        state.sheet = material.GetVector("_Mip");
    } else if (shader.worldGrid) {
        state.sheet = {material.GetFloat("_TillingScale", 1), 0, 0, 0};
    } else if (material.GetAtlas()) {
        // The base map must go, or the material would ask for a single texture and the atlas's
        // array in the same place.
        state.baseMap = nullptr;
        state.atlas = material.GetAtlas().get();
    } else if (shader.lit && material.IsKeywordEnabled("_NORMALMAP")) {
        state.normalMap = material.GetTexture("_BumpMap").get();
    }
    state.features = FeaturesOf(material, state);
    return state;
}

uint64_t HashOf(const DrawState& state) {
    constexpr uint64_t kPrime = 0x100000001b3;
    uint64_t hash = state.features;
    // Multiplying before the xor makes the order count, so one texture as base map and as normal
    // map gives different hashes. An absent texture mixes in 0 to hold its position. Overflow
    // wraps, as unsigned arithmetic allows.
    const auto mix = [&](uint64_t value) { hash = hash * kPrime ^ value; };
    for (const Texture* texture : {state.baseMap, state.secondMap, state.normalMap}) mix(texture ? texture->Id() : 0);
    for (const Texture* texture : state.layers) mix(texture ? texture->Id() : 0);
    mix(state.atlas ? state.atlas->Id() : 0);
    for (float value :
         {state.finish.x, state.finish.y, state.finish.z, state.sheet.x, state.sheet.y, state.sheet.z, state.sheet.w}) {
        // Hashes the exact bits, so nearly equal values count as different, and so do 0 and -0.
        mix(std::bit_cast<uint32_t>(value));
    }
    mix(static_cast<uint64_t>(state.cull));
    // Equal hashes do not prove equal states: layer scales, for one, are not mixed in.
    return hash;
}

}  // namespace

std::string DefinesOf(uint32_t features) {
    // A feature without a row here never reaches the shader text, so a new one needs its row.
    static constexpr std::pair<Feature, std::string_view> kNames[] = {
        {kLit, "LIT"},
        {kHasBaseMap, "BASE_MAP"},
        {kHasSecondMap, "SECOND_MAP"},
        {kHasNormalMap, "NORMAL_MAP"},
        {kTriplanar, "TRIPLANAR"},
        {kAlphaTest, "ALPHA_TEST"},
        {kVertexColor, "VERTEX_COLOR"},
        {kLayered, "LAYERED"},
        {kSpriteSheet, "SPRITE_SHEET"},
        {kReflection, "REFLECTION"},
        {kBlended, "BLENDED"},
        {kPremultiply, "PREMULTIPLY"},
        {kAdditive, "ADDITIVE"},
        {kMultiply, "MULTIPLY"},
        {kBoxMapping, "BOX_MAPPING"},
        {kDepthOnly, "DEPTH_ONLY"},
        {kSunShadows, "SUN_SHADOWS"},
        {kSoftSunShadows, "SOFT_SUN_SHADOWS"},
        {kLocalLights, "LOCAL_LIGHTS"},
        {kLightMaps, "LIGHT_MAPS"},
        {kSoftParticles, "SOFT_PARTICLES"},
        {kTerrain, "TERRAIN"},
        {kGray, "GRAY"},
        {kInstanceTexture, "INSTANCE_TEXTURE"},
        {kInstanceBuffers, "INSTANCE_BUFFERS"},
        {kGrid, "GRID"},
        {kWorldGrid, "WORLD_GRID"},
        {kAtlas, "ATLAS"},
    };
    std::string defines;
    // The table sets the order, so equal features give equal text: kLit with kHasBaseMap yields
    // "LIT BASE_MAP ", final space included. No features give an empty string.
    for (const auto& [feature, name] : kNames) {
        if (features & feature) {
            defines.append(name).push_back(' ');
        }
    }
    return defines;
}

// Members are initialised in the order of their declaration, so draw must be declared before
// drawHash, which reads it.
MaterialState::MaterialState(const Material& material)
    : draw(DrawStateOf(material)),
      drawHash(HashOf(draw)),
      queue(material.RenderQueue()),
      castsShadows(material.GetShader().lit && material.IsPassEnabled(kShadowCasterPass)),
      softens(material.GetShader().softens),
      tint(material.GetColor(kBaseColor).ToLinear()),
      inflation(material.GetFloat("_Amount")),
      instanceDataOnTexture(material.IsKeywordEnabled("_INSTANCE_DATA_ON_TEXTURE")) {
    // Without the keyword the emission keeps its member's default, whatever colour the material
    // stores.
    if (material.IsKeywordEnabled("_EMISSION")) {
        emission = LinearEmission(material.GetColor("_EmissionColor", Color::Black()));
    }
    const Vector2 scale = material.GetTextureScale(kBaseMap);
    const Vector2 offset = material.GetTextureOffset(kBaseMap);
    // Scale in x and y, offset in z and w, the same order as SheetCell's result.
    placement = {scale.x, scale.y, offset.x, offset.y};
}

}  // namespace qv::render::gl
