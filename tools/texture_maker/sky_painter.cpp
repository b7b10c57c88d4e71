/*
 * Paints the faces of a sky cube by running a stack of layers for the direction behind each pixel.
 * MakeLayer turns a step into a closure that holds its settings by value, so recipe errors surface
 * before any pixel is painted. The layers run in recipe order, each receiving the colour that the
 * one before returned.
 */
#include "texture_maker/sky_painter.h"

#include <fmt/core.h>

#include <functional>

#include "engine/render/shapes.h"
#include "texture_maker/noise.h"

namespace qv::texture_maker {
namespace {

constexpr int kFaceSize = 512;

/// Paints over the colour seen in a direction.
using Layer = std::function<Color(Vector3 direction, Color behind)>;

Color Required(const Step& step, std::string_view name) {
    const std::optional<Color> color = step.HexColor(name);
    if (!color) {
        step.Fail(fmt::format("{} needs the colour {}", step.kind, name));
    }
    return *color;
}

// Ignores the colour behind it, so it hides the layers listed before it. Both branches reach the
// horizon colour at y = 0 and so meet without a seam; at y = 0.5 only exp(-3), about 5%, of it is
// left.
Layer Air(const Step& step) {
    return [zenith = Required(step, "zenith"), middle = Required(step, "middle"), horizon = Required(step, "horizon"),
            ground = Required(step, "ground")](Vector3 direction, Color) {
        if (direction.y < 0) {
            return Color::Lerp(ground, horizon, std::exp(direction.y * 3));
        }
        return Color::Lerp(Color::Lerp(middle, zenith, std::sqrt(direction.y)), horizon, std::exp(direction.y * -6));
    };
}

Layer Clouds(const Step& step) {
    const float threshold = 1 - step.Number("cover", 0.4f);
    return [=, lit = Required(step, "color"), shaded = Required(step, "shadow"), scale = step.Number("scale", 1),
            soft = step.Number("soft", 0.15f), amount = step.Number("amount", 1), stretch = step.Number("stretch", 1),
            slice = step.Number("seed", 0)](Vector3 direction, Color behind) {
        // Also keeps the divisor below positive: it would reach zero at y = -0.22.
        if (direction.y <= 0) {
            return behind;
        }
        // A flat ceiling, bent down at the horizon so that far clouds keep some height.
        constexpr float kCeilingBend = 0.22f;
        constexpr Vector2Int kPeriod{8, 8};
        // The factor grows from 0.14 / 1.22 = 0.11 overhead to 0.14 / 0.22 = 0.64 at the horizon,
        // which makes far clouds look smaller. A larger `stretch` draws them out along x.
        const Vector2 point =
            Vector2{direction.x / stretch, direction.z} * (0.14f * scale / (direction.y + kCeilingBend));
        const float density = FractalNoise(point, kPeriod, 6, slice);
        // Thick cloud is darker, and so is an underside: a place with more cloud above it than in it.
        const float above = FractalNoise(point * 0.96f, kPeriod, 4, slice);
        // With threshold 0.6, density 0.7 and above 0.75, the share of shadow is 0.15 + 0.16 +
        // 0.11 = 0.42.
        const Color cloud = Color::Lerp(lit, shaded, 0.15f + 1.6f * (density - threshold) + 2.2f * (above - density));
        return Color::Lerp(behind, cloud,
                           amount * Ramp(threshold, threshold + soft, density) * Ramp(0.01f, 0.2f, direction.y));
    };
}

Layer MakeLayer(const Step& step) {
    if (step.kind != "air" && step.kind != "clouds") {
        step.Fail(fmt::format("a sky has no layer {}", step.kind));
    }
    Layer layer = step.kind == "air" ? Air(step) : Clouds(step);
    // The layer must have read its settings while being built; one first read inside the closure
    // would be rejected here.
    step.CheckAllRead();
    return layer;
}

}  // namespace

std::array<render::Image, 6> PaintSky(const Recipe& recipe) {
    std::vector<Layer> layers;
    for (const Step& step : recipe.steps) layers.push_back(MakeLayer(step));

    std::array<render::Image, 6> faces;
    for (size_t face = 0; face < faces.size(); ++face) {
        faces[face] = render::Image(kFaceSize, kFaceSize);
        for (int y = 0; y < kFaceSize; ++y) {
            for (int x = 0; x < kFaceSize; ++x) {
                // The outermost pixels lie on the cube's edges, where neighbouring faces then agree.
                const Vector3 onFace{2.0f * x / (kFaceSize - 1) - 1, 1 - 2.0f * y / (kFaceSize - 1), 1};
                // Unit length matters, as the layers take y for the height above the horizon, from
                // -1 to 1.
                const Vector3 direction = render::CubeFaceRotations()[face] * onFace.Normalized();
                Color color;
                for (const Layer& layer : layers) color = layer(direction, color);
                faces[face].At(x, y) = Color32::FromColor(color.WithAlpha(1));
            }
        }
    }
    return faces;
}

}  // namespace qv::texture_maker
