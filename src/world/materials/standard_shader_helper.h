#pragma once

#include <string_view>

#include "engine/render/material.h"

/// Sets a material of the standard shader up for a kind of surface.
namespace qv::MyStandardShaderHelper {

inline constexpr std::string_view StandardShader = render::kLitShader;
/// For body parts that show a garment or a face.
inline constexpr std::string_view StandardUVAnim = "Shader Graphs/QVStandardUVAnimSG";
inline constexpr std::string_view StandardUVAnimTransparent = "Shader Graphs/QVStandardUVAnimTransparentSG";

/// The values of "_Surface".
enum class MaterialRenderType { Opaque = 0, Transparent = 1 };
/// The values of "_Blend".
enum class MaterialBlendMode { Alpha = 0, Premultiply = 1, Additive = 2, Multiply = 3 };
enum class SmoothnessMapChannel { SpecularMetallicAlpha = 0, AlbedoAlpha = 1 };

/// Stores the three choices in the material, then runs the next two functions.
void MaterialChanged(render::Material& material, bool alphaClip, MaterialRenderType renderType, MaterialBlendMode blend,
                     bool isTrip);
/// Derives blending, depth writes, queue, shadows and keywords from "_AlphaClip", "_Surface" and "_Blend".
void SetupMaterialBlendMode(render::Material& material);
/// `isTrip` asks for triplanar mapping.
void SetMaterialKeywords(render::Material& material, bool isTrip);
/// Switches off the costly features.
void SetMaterialLowKeywords(render::Material& material);

SmoothnessMapChannel GetSmoothnessMapChannel(const render::Material& material);

}  // namespace qv::MyStandardShaderHelper
