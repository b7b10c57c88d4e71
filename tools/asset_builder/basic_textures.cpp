#include "asset_builder/basic_textures.h"

#include <algorithm>

namespace qv::assets {
namespace {

constexpr int kPlainSide = 4;
constexpr int kPaintedSide = 128;

/// `colorAt` takes the place of a pixel's centre, from 0 to 1 on both axes.
render::Image Paint(Color (*colorAt)(Vector2)) {
    render::Image image(kPaintedSide, kPaintedSide);
    for (int y = 0; y < kPaintedSide; ++y) {
        for (int x = 0; x < kPaintedSide; ++x) {
            image.At(x, y) = Color32::FromColor(colorAt(Vector2{x + 0.5f, y + 0.5f} / kPaintedSide));
        }
    }
    return image;
}

/// Pale, so that a part's own colour shows through.
Color Checkerboard(Vector2 at) {
    constexpr int kSquares = 4;
    constexpr Color kLight{0.95f, 0.95f, 0.95f}, kDark{0.76f, 0.78f, 0.81f};
    return (static_cast<int>(at.x * kSquares) + static_cast<int>(at.y * kSquares)) % 2 == 0 ? kLight : kDark;
}

Color SoftDot(Vector2 at) {
    const Vector2 fromCentre = at * 2 - Vector2::One();
    const float glow = Clamp01(1 - Vector2::Dot(fromCentre, fromCentre));
    return Color::White().WithAlpha(glow * glow * glow);
}

/// White with corners rounded off over an eighth of the side and a slightly darker rim, for panels that tint it.
Color RoundedPanel(Vector2 at) {
    constexpr float kRadius = 0.125f;
    constexpr float kRim = 0.03f;
    const Vector2 fromEdge{std::min(at.x, 1 - at.x), std::min(at.y, 1 - at.y)};
    const Vector2 intoCorner = Vector2::Max(Vector2{kRadius, kRadius} - fromEdge, Vector2());
    // Distance inside the rounded outline, in shares of the side.
    const float inside = std::min(std::min(fromEdge.x, fromEdge.y), kRadius - intoCorner.Magnitude());
    const float coverage = Clamp01(inside * kPaintedSide + 0.5f);
    const float shade = inside < kRim ? 0.85f : 1.0f;
    return Color(shade, shade, shade).WithAlpha(coverage);
}

}  // namespace

void WriteBasicTextures(const ContentWriter& content) {
    const auto plain = [](Color color) { return render::Image(kPlainSide, kPlainSide, Color32::FromColor(color)); };
    content.WriteBuiltinTexture("White", plain(Color::White()));
    content.WriteBuiltinTexture("AppUITextrue/Back/qvidalpha0", plain(Color::White().WithAlpha(0)));
    content.WriteBuiltinTexture("Texture/Particle/prticle_default", Paint(SoftDot));
    content.WriteTexture("QVTexture/mubu", Paint(Checkerboard));
    // A panel's default background: a server picture that every copy of the program carries.
    content.WriteFile("resource/server/T1KydTBXLT1RCvBVdK", Paint(RoundedPanel).EncodePng());
}

}  // namespace qv::assets
