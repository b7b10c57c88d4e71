#pragma once

#include <optional>

#include "engine/math/color.h"
#include "engine/render/asset.h"

namespace qv::render {

/// The numbers are stored in files. Any other number lights like Trilight.
enum class AmbientMode : int32_t { Sky = 0, Trilight = 1, Flat = 3 };

/// Ambient colours that, once set, stand in for those of the Trilight mode.
struct GradientSky {
    std::optional<Color> top;
    std::optional<Color> middle;
    std::optional<Color> bottom;
};

/// Linear in the distance from the camera.
struct Fog {
    bool enabled = false;
    Color color = Color::Gray();
    float start = 0;
    float end = 300;
};

/// The surroundings of everything that is drawn. Colours are sRGB.
struct Environment {
    AmbientMode ambientMode = AmbientMode::Trilight;
    float ambientIntensity = 1;
    Color ambientSkyColor{0.45f, 0.48f, 0.54f};
    Color ambientEquatorColor{0.4f, 0.41f, 0.43f};
    Color ambientGroundColor{0.24f, 0.23f, 0.21f};
    Color ambientLight{0.4f, 0.41f, 0.43f};  ///< The colour of the Flat mode.
    GradientSky gradientSky;

    MaterialPtr sky;  ///< A material of the sky shader. Surfaces reflect it, and follow its changes by themselves.
    float reflectionIntensity = 1;
    Fog fog;

    int sunShadowMapSize = 1024;  ///< Texels along a side of each cascade.
    float shadowDepthBias = 1;    ///< Of the sun, in texels.
    float shadowNormalBias = 0;   ///< Of the sun, in texels.
};

/// What the pictures may cost.
struct Quality {
    int preset = 2;        ///< 0 drops normal maps; up to 1 drops the shadows of every light but the sun.
    int graphicsTier = 3;  ///< 1 to 3: how sharp textures stay at a slant.
    bool shadows = true;
    int shadowResolution = 2;  ///< 0 to 3, for lights that do not choose their own.
    float shadowDistance = 80;
    int shadowCascades = 4;      ///< 1 to 4.
    int antiAliasing = 4;        ///< Samples a pixel; below 2 is off.
    bool softParticles = false;  ///< Particles fade where they meet the surfaces behind them.
};

/// One of each for the process. FrameLoop::Reset restores the defaults.
Environment& GetEnvironment();
Quality& GetQuality();

/// The size in pixels of what cameras without a target draw to. The renderer keeps it in step with its surface.
Vector2Int ScreenSize();
void SetScreenSize(Vector2Int size);

}  // namespace qv::render
