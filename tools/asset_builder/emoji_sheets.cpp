#include "asset_builder/emoji_sheets.h"

#include <array>
#include <cmath>
#include <numbers>

namespace qv::assets {
namespace {

constexpr int kCell = 64;

/// Paints every cell of a sheet of `columns` by `rows` cells, numbered row by row from the top left as frame images
/// play them. `colorAt` gets the cell's number and the place in it, from -0.5 to 0.5 with y up.
render::Image PaintSheet(int columns, int rows, Color (*colorAt)(int cell, Vector2 at)) {
    render::Image image(kCell * columns, kCell * rows);
    for (int cell = 0; cell < columns * rows; ++cell) {
        const int left = cell % columns * kCell, top = cell / columns * kCell;
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                // Image rows run down from the top.
                const Vector2 at = Vector2{x + 0.5f, kCell - y - 0.5f} / kCell - Vector2{0.5f, 0.5f};
                image.At(left + x, top + y) = Color32::FromColor(colorAt(cell, at));
            }
        }
    }
    return image;
}

/// Below zero inside the heart curve (x² + y² − 1)³ − x²y³, for a heart about two units wide.
float HeartCurve(Vector2 at) {
    const float ring = at.x * at.x + at.y * at.y - 1;
    return ring * ring * ring - at.x * at.x * at.y * at.y * at.y;
}

/// A red heart that beats: it swells over the first three cells and settles in the fourth.
Color BeatingHeart(int cell, Vector2 at) {
    constexpr std::array<float, 4> kSizes{0.78f, 0.9f, 1.0f, 0.88f};
    const Vector2 scaled = (at - Vector2{0, 0.03f}) * (2.6f / kSizes[static_cast<size_t>(cell)]);
    if (HeartCurve(scaled) >= 0) return Color::White().WithAlpha(0);
    // A darker rim where the shrunk curve already lies outside, and a pale gleam on the upper left lobe.
    if (HeartCurve(scaled * 1.12f) >= 0) return Color(0.55f, 0.05f, 0.1f);
    if (Vector2::Distance(scaled, {-0.5f, 0.45f}) < 0.2f) return Color(1, 0.75f, 0.78f);
    return Color(0.9f, 0.12f, 0.2f);
}

/// Whether `at` lies inside a five-pointed star of the given outer radius, turned by `turn` radians.
bool InStar(Vector2 at, float outer, float turn) {
    constexpr int kPoints = 5;
    constexpr float kInner = 0.42f;
    constexpr float kSector = std::numbers::pi_v<float> / kPoints;
    const float angle = std::atan2(at.x, at.y) - turn;
    // Folded into half a point: from the tip (0) to the notch between two tips (kSector).
    const float folded = std::abs(std::remainder(angle, 2 * kSector));
    const Vector2 tip{0, outer}, notch{outer * kInner * std::sin(kSector), outer * kInner * std::cos(kSector)};
    const Vector2 point{at.Magnitude() * std::sin(folded), at.Magnitude() * std::cos(folded)};
    // Inside when the point lies on the centre's side of the edge from the tip to the notch.
    const Vector2 edge = notch - tip, toPoint = point - tip;
    return edge.x * toPoint.y - edge.y * toPoint.x <= 0;
}

/// A golden star that turns a little in each cell while a sparkle flashes beside it.
Color TwinklingStar(int cell, Vector2 at) {
    const float turn = static_cast<float>(cell) * 0.14f;
    if (InStar(at, 0.42f, turn)) return InStar(at, 0.34f, turn) ? Color(1, 0.85f, 0.2f) : Color(0.75f, 0.5f, 0.05f);
    // The sparkle: a small cross at the upper right, longest in the third cell.
    const float reach = 0.03f + 0.035f * static_cast<float>(cell == 2 ? 2 : cell % 2);
    const Vector2 fromSparkle = at - Vector2{0.36f, 0.38f};
    const bool cross = (std::abs(fromSparkle.x) < 0.012f && std::abs(fromSparkle.y) < reach) ||
                       (std::abs(fromSparkle.y) < 0.012f && std::abs(fromSparkle.x) < reach);
    return cross ? Color(1, 1, 0.85f) : Color::White().WithAlpha(0);
}

}  // namespace

void WriteEmojiSheets(const ContentWriter& content) {
    // The heart's four cells lie in two rows, the star's side by side, as sheets of either shape are made.
    content.WriteTexture("QVTexture/Emoji/Heart", PaintSheet(2, 2, BeatingHeart));
    content.WriteTexture("QVTexture/Emoji/Star", PaintSheet(4, 1, TwinklingStar));
}

}  // namespace qv::assets
