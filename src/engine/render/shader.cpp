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

/// An effect that fades into the surfaces that it meets.
constexpr Shader Particles(std::string_view name, BlendFactor source, BlendFactor destination) {
    Shader shader = Effect(name, source, destination);
    shader.softens = true;
    return shader;
}

/// Interface elements shown without their colours.
constexpr Shader Gray(std::string_view name) {
    Shader shader = Effect(name, SrcAlpha, OneMinusSrcAlpha);
    shader.gray = true;
    return shader;
}

constexpr Shader kShaders[] = {
    {.name = kLitShader, .lit = true},
    {.name = kUnlitShader},
    {.name = kSkyShader, .sky = true},
    {.name = kTriplanarShader, .lit = true, .terrain = true},
    {.name = kDecalLitShader, .lit = true},
    {.name = "Shader Graphs/QVStandardUVAnimSG", .lit = true, .layered = true},
    {.name = "Shader Graphs/QVStandardUVAnimTransparentSG",
     .lit = true,
     .layered = true,
     .queue = kTransparentQueue,
     .sourceBlend = SrcAlpha,
     .destinationBlend = OneMinusSrcAlpha},
    Effect("Unlit/line", SrcAlpha, OneMinusSrcAlpha),
    // The editor's see-through looks of what is being edited.
    {.name = "Custom/DragTransparent",
     .queue = kTransparentQueue,
     .sourceBlend = SrcAlpha,
     .destinationBlend = OneMinusSrcAlpha},
    // The editor's ground grid, in the colour "_Color", whose finer lines fade out as the camera rises.
    {.name = "Unlit/grid",
     .grid = true,
     .queue = kTransparentQueue,
     .sourceBlend = SrcAlpha,
     .destinationBlend = OneMinusSrcAlpha,
     .cull = CullMode::Off},
    // The editor's grid look of parts: their colour over a grid tile that lies in world units.
    {.name = "Shader Graphs/WorldGrid", .lit = true, .worldGrid = true},
    Effect("UI/SurfaceGui", SrcAlpha, OneMinusSrcAlpha),
    Gray("UI/Gray"),
    Particles("Mobile/Particles/Additive", SrcAlpha, One),
    Particles("Mobile/Particles/Alpha Blended", SrcAlpha, OneMinusSrcAlpha),
    Particles("Mobile/Particles/Multiply", DstColor, Zero),
    Particles("Mobile/Particles/Instance/Additive", SrcAlpha, One),
    Particles("Mobile/Particles/Instance/Alpha Blended", SrcAlpha, OneMinusSrcAlpha),
    Particles("Mobile/Particles/Instance/Multiply", DstColor, Zero),
};

}  // namespace

const Shader* FindShader(std::string_view name) {
    const auto* found = std::ranges::find(kShaders, name, &Shader::name);
    return found == std::end(kShaders) ? nullptr : found;
}

}  // namespace qv::render
