/*
 * Translates three stored material properties into the blend factors, depth writes, render queue
 * and keywords that the renderer acts on. MaterialChanged writes the properties and then runs the
 * derivation, which reads them back from the material, so SetupMaterialBlendMode can also be
 * called alone on a material whose properties are already set. The derivation also asks the
 * quality service for the level, so a change of level reaches a material's shadow pass only when
 * it runs again.
 */
#include "world/materials/standard_shader_helper.h"

#include "world/materials/quality_setting_service.h"

namespace qv::MyStandardShaderHelper {
namespace {

using render::BlendFactor;

struct Blending {
    BlendFactor source;
    BlendFactor destination;
    bool premultiplies = false;
};

/// By MaterialBlendMode.
constexpr Blending kBlendings[] = {
    {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha},
    {BlendFactor::One, BlendFactor::OneMinusSrcAlpha, true},
    {BlendFactor::One, BlendFactor::One},
    {BlendFactor::DstColor, BlendFactor::Zero},
};
constexpr Blending kReplace{BlendFactor::One, BlendFactor::Zero};
// Gives the choice of queue back to the shader.
constexpr int kShadersOwnQueue = -1;

void SetBlending(render::Material& material, const Blending& blending, bool transparent) {
    material.SetFloat("_SrcBlend", static_cast<float>(blending.source));
    material.SetFloat("_DstBlend", static_cast<float>(blending.destination));
    // The flag becomes 1 or 0: transparent surfaces don't write depth, so what lies behind them
    // can still be drawn.
    material.SetFloat("_ZWrite", !transparent);
    material.SetKeyword("_ALPHAPREMULTIPLY_ON", blending.premultiplies);
    material.SetRenderQueue(transparent ? render::kTransparentQueue : kShadersOwnQueue);
}

}  // namespace

void MaterialChanged(render::Material& material, bool alphaClip, MaterialRenderType renderType, MaterialBlendMode blend,
                     bool isTrip) {
    material.SetFloat("_AlphaClip", alphaClip);
    material.SetFloat("_Surface", static_cast<float>(renderType));
    material.SetFloat("_Blend", static_cast<float>(blend));
    SetupMaterialBlendMode(material);
    SetMaterialKeywords(material, isTrip);
}

void SetupMaterialBlendMode(render::Material& material) {
    const bool transparent = TruncateToInt(material.GetFloat("_Surface")) != 0;
    const int32_t blend = TruncateToInt(material.GetFloat("_Blend"));
    material.SetKeyword("_ALPHATEST_ON", material.GetFloat("_AlphaClip") == 1);
    material.SetKeyword("_ALPHABLEND_ON", transparent);
    // An opaque surface ignores "_Blend". For a transparent one, "_Blend" 1 picks One and
    // OneMinusSrcAlpha with premultiplied alpha; a value outside 0 to 3 leaves factors, depth
    // writes and queue as they were.
    if (!transparent) {
        SetBlending(material, kReplace, false);
    } else if (blend >= 0 && blend < std::ssize(kBlendings)) {
        SetBlending(material, kBlendings[blend], true);
    }
    // Opaque surfaces cast shadows at every level, transparent ones at all but Low.
    material.SetPassEnabled(render::kShadowCasterPass,
                            !transparent || QualitySettingService::QualityLevel() != EQualityLevel::Low);
}

void SetMaterialKeywords(render::Material& material, bool isTrip) {
    material.SetKeyword("_ENVIRONMENTREFLECTIONS_OFF", true);
    material.SetKeyword("_USE_TRIP", isTrip);
}

void SetMaterialLowKeywords(render::Material& material) {
    for (const char* keyword : {"_NORMALMAP", "_DETAILMAP", "_METALLICGLOSSMAP", "_MAIN_LIGHT_SHADOWS",
                                "_MAIN_LIGHT_SHADOWS_CASCADE", "_ADDITIONAL_LIGHTS", "_SHADOWS_SOFT"}) {
        material.SetKeyword(keyword, false);
    }
    material.SetKeyword("_ENVIRONMENTREFLECTIONS_OFF", true);
}

SmoothnessMapChannel GetSmoothnessMapChannel(const render::Material& material) {
    return TruncateToInt(material.GetFloat("_SmoothnessTextureChannel")) == 1
               ? SmoothnessMapChannel::AlbedoAlpha
               : SmoothnessMapChannel::SpecularMetallicAlpha;
}

}  // namespace qv::MyStandardShaderHelper
