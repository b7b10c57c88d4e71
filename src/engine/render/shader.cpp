#include "engine/render/shader.h"

#include <algorithm>

namespace qv::render {
namespace {

using enum BlendFactor;

/// Unlit, blended and drawn from both sides.
constexpr Shader Effect(std::string_view name, BlendFactor source, BlendFactor destination) {
    return {.name = name,
            .vertexColors = true,
            .queue = kTransparentQueue,
            .sourceBlend = source,
            .destinationBlend = destination,
            .cull = CullMode::Off};
}

constexpr Shader kShaders[] = {
    {.name = kLitShader, .lit = true},
    {.name = kUnlitShader},
    {.name = kSkyShader, .sky = true},
    {.name = "Shader Graphs/QVStandardUVAnimSG", .lit = true, .layered = true},
    {.name = "Shader Graphs/QVStandardUVAnimTransparentSG",
     .lit = true,
     .layered = true,
     .queue = kTransparentQueue,
     .sourceBlend = SrcAlpha,
     .destinationBlend = OneMinusSrcAlpha},
    Effect("Unlit/line", SrcAlpha, OneMinusSrcAlpha),
    Effect("UI/SurfaceGui", SrcAlpha, OneMinusSrcAlpha),
    Effect("Mobile/Particles/Additive", SrcAlpha, One),
    Effect("Mobile/Particles/Alpha Blended", SrcAlpha, OneMinusSrcAlpha),
    Effect("Mobile/Particles/Multiply", DstColor, Zero),
    Effect("Mobile/Particles/Instance/Additive", SrcAlpha, One),
    Effect("Mobile/Particles/Instance/Alpha Blended", SrcAlpha, OneMinusSrcAlpha),
    Effect("Mobile/Particles/Instance/Multiply", DstColor, Zero),
};

}  // namespace

const Shader* FindShader(std::string_view name) {
    const auto* found = std::ranges::find(kShaders, name, &Shader::name);
    return found == std::end(kShaders) ? nullptr : found;
}

}  // namespace qv::render
