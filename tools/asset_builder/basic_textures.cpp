#include "asset_builder/basic_textures.h"

#include <algorithm>
#include <cstdlib>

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

/// A sign twice as wide as it is high: a white board with a dark rim and a green arrow that points to the right.
render::Image Sign() {
    constexpr int kWidth = 256, kHeight = 128, kRim = 8;
    render::Image image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool rim = x < kRim || y < kRim || x >= kWidth - kRim || y >= kHeight - kRim;
            // The shaft, then the head, whose half-height shrinks towards its tip.
            const int fromMiddle = std::abs(y - kHeight / 2);
            const bool shaft = x >= 40 && x < 160 && fromMiddle < 14;
            const bool head = x >= 160 && x < 216 && fromMiddle < (216 - x) * 44 / 56;
            const Color color = rim               ? Color(0.2f, 0.2f, 0.22f)
                                : (shaft || head) ? Color(0.1f, 0.6f, 0.25f)
                                                  : Color::White();
            image.At(x, y) = Color32::FromColor(color);
        }
    }
    return image;
}

/// A sprite sheet for frame emojis: a round face in four cells side by side, whose smile widens and then winks.
render::Image SmileSheet() {
    constexpr int kCell = 64, kCells = 4;
    render::Image image(kCell * kCells, kCell);
    for (int cell = 0; cell < kCells; ++cell) {
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                // Rows run down from the top, and the face is drawn with y up.
                const Vector2 at = Vector2{x + 0.5f, kCell - y - 0.5f} / kCell - Vector2{0.5f, 0.5f};
                const float fromCentre = at.Magnitude();
                Color color = Color::White().WithAlpha(0);
                if (fromCentre < 0.46f) color = fromCentre > 0.42f ? Color(0.55f, 0.35f, 0.05f) : Color(1, 0.82f, 0.2f);
                // The eyes, the right one shut in the last cell; then the smile, wider in each cell.
                const bool rightEyeShut = cell == kCells - 1;
                const bool leftEye = Vector2::Distance(at, {-0.15f, 0.14f}) < 0.06f;
                const bool rightEye = rightEyeShut ? std::abs(at.y - 0.14f) < 0.015f && std::abs(at.x - 0.15f) < 0.07f
                                                   : Vector2::Distance(at, {0.15f, 0.14f}) < 0.06f;
                const float width = 0.14f + 0.05f * static_cast<float>(std::min(cell, 2));
                const float curve = -0.12f - 2.2f * (width * width - at.x * at.x) * (std::abs(at.x) < width);
                const bool smile = std::abs(at.x) < width && std::abs(at.y - curve) < 0.03f;
                if (leftEye || rightEye || smile) color = Color(0.3f, 0.15f, 0.05f);
                image.At(cell * kCell + x, y) = Color32::FromColor(color);
            }
        }
    }
    return image;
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
    content.WriteTexture("QVTexture/Sign/ThisWay", Sign());
    content.WriteTexture("QVTexture/Emoji/Smile", SmileSheet());
}

}  // namespace qv::assets
