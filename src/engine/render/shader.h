#pragma once

#include <string_view>

namespace qv::render {

/// The factors of "_SrcBlend" and "_DstBlend". Materials hold them as numbers.
enum class BlendFactor { Zero = 0, One = 1, DstColor = 2, SrcAlpha = 5, OneMinusSrcAlpha = 10 };

/// The values of "_Cull".
enum class CullMode { Off = 0, Front = 1, Back = 2 };

/// Lower queues are drawn first. Those above kLastOpaqueQueue are drawn after the sky, far to near.
inline constexpr int kOpaqueQueue = 2000;
inline constexpr int kLastOpaqueQueue = 2500;
inline constexpr int kTransparentQueue = 3000;

/// A way of drawing that materials choose by name. docs/render.md lists the properties and keywords that they read.
struct Shader {
    std::string_view name;
    bool lit = false;
    bool vertexColors = false;  ///< Always; other shaders need the keyword "USE_VERTEXCOLOR".
    bool layered = false;       ///< Lays its textures over the colour, and can step through a sprite sheet.
    bool sky = false;           ///< Shows six textures around the world; never drawn on a mesh.
    bool softens = false;       ///< Fades where it meets what lies behind it, when the quality's soft particles are on.
    /// Blends "_Tex0" to "_Tex3", laid along the object's axes, by the weights in each vertex's colour.
    bool terrain = false;
    bool gray = false;  ///< Draws every colour as its luminance, as the interface shows what is switched off.
    /// Lines whose level, in the x of their texture coordinate, lies below the camera's level in "_Mip".x fade out,
    /// and those of that level fade as the camera climbs through it ("_Mip".y from 1/8 to 1 with eight steps a level).
    bool grid = false;
    /// Lays "_BaseMap" along the world's axes, "_TillingScale" times a unit, whatever the mesh's texture coordinates,
    /// so that objects show a grid in world units; "Boolean_EA0D2DC1" above 0 multiplies in the vertex colours.
    bool worldGrid = false;

    /// What a material gets unless it says otherwise.
    int queue = kOpaqueQueue;
    BlendFactor sourceBlend = BlendFactor::One;
    BlendFactor destinationBlend = BlendFactor::Zero;
    CullMode cull = CullMode::Back;
};

inline constexpr std::string_view kLitShader = "UberLit";
inline constexpr std::string_view kUnlitShader = "Unlit";
inline constexpr std::string_view kSkyShader = "Skybox/6 Sided";
inline constexpr std::string_view kTriplanarShader = "Triplanar";
/// Lit like kLitShader; its own name lets the editor tell decals from the surfaces that they lie on.
inline constexpr std::string_view kDecalLitShader = "Decal/Lit";

/// Null for an unknown name.
const Shader* FindShader(std::string_view name);

}  // namespace qv::render
