/*
 * Paints a material's colour and normal textures by applying the recipe's steps in order to one
 * shared canvas. Each step blends colour and adds height at a pixel, and may read the cell that an
 * earlier step left there. Normals are derived only after the last step, since they compare the
 * final heights of neighbouring pixels.
 */
#include "texture_maker/surface_painter.h"

#include <algorithm>

#include "texture_maker/noise.h"
#include "texture_maker/patterns.h"

namespace qv::texture_maker {
namespace {

struct Texel {
    Color color = Color::White();
    float height = 0;  ///< In pixels.
    Cell cell;
};

class Canvas {
public:
    /// `y` counts down from the top; both wrap.
    Texel& At(int x, int y) {
        // Adding the size first keeps the remainder from going negative: -1 becomes 255, and 256
        // becomes 0.
        return texels_[(y + kTextureSize) % kTextureSize * kTextureSize + (x + kTextureSize) % kTextureSize];
    }

    template <class Visit>
    static void ForEachPixel(Visit visit) {
        for (int y = 0; y < kTextureSize; ++y) {
            for (int x = 0; x < kTextureSize; ++x) visit(x, y);
        }
    }

    bool IsFlat() const {
        return std::ranges::all_of(texels_, [](const Texel& texel) { return texel.height == 0; });
    }

private:
    // An int doesn't convert to a Texel, so the braces pick the constructor that takes a size.
    std::vector<Texel> texels_{kTextureSize * kTextureSize};
};

Vector2 Warped(Vector2 point, float pixels, int seed) {
    constexpr Vector2Int kPeriod{5, 5};
    const auto shift = [&](int slice) {
        // Noise of 0.75 with a warp of 8 pixels gives 0.5 * 8 / 256, a shift of 4 pixels. The two
        // axes use different slices, or points would move only along a diagonal.
        return (FractalNoise(point, kPeriod, 4, slice) - 0.5f) * 2 * pixels / kTextureSize;
    };
    return pixels == 0 ? point : point + Vector2{shift(seed + 20), shift(seed + 40)};
}

void Apply(const Step& step, int seed, Canvas& canvas) {
    const Pattern pattern = MakePattern(step, seed);
    const float warp = step.Number("warp", 0);
    const float from = step.Number("from", 0);
    const float to = step.Number("to", 1);
    const std::optional<Color> color = step.HexColor("color");
    const float amount = step.Number("amount", 1);
    const float shade = step.Number("shade", 0);
    const float height = step.Number("height", 0);
    // Has to follow MakePattern and the reads above, whose names it checks against.
    step.CheckAllRead();

    Canvas::ForEachPixel([&](int x, int y) {
        Texel& texel = canvas.At(x, y);
        // The centre of the pixel, with y turned to count up.
        const Vector2 point{(x + 0.5f) / kTextureSize, 1 - (y + 0.5f) / kTextureSize};
        const float value = InverseLerp(from, to, pattern(Warped(point, warp, seed), texel.cell));
        // Without a colour the blend changes nothing and only `shade` acts: at 0.2 it scales the
        // colour by 0.8 where value is 0, and by 1.2 where it is 1.
        texel.color =
            Color::Lerp(texel.color, color.value_or(texel.color), value * amount) * (1 + shade * (2 * value - 1));
        texel.height += height * value;
    });
}

/// Depends on the name alone, so that editing one recipe leaves the others as they are.
int SeedOf(std::string_view name) {
    int seed = 0;
    // The order of letters counts: "ab" gives 120 and "ba" 150. The remainder also keeps long
    // names from overflowing.
    for (char letter : name) seed = (seed * 31 + letter) % 199;
    return seed;
}

}  // namespace

SurfaceTextures PaintSurface(const Recipe& recipe) {
    Canvas canvas;
    // Steps get different seeds, so inserting one changes the seeds of those after it, while
    // appending leaves the rest alone.
    for (int seed = SeedOf(recipe.name); const Step& step : recipe.steps) Apply(step, seed += 3, canvas);

    SurfaceTextures textures{render::Image(kTextureSize, kTextureSize), {}};
    Canvas::ForEachPixel(
        [&](int x, int y) { textures.color.At(x, y) = Color32::FromColor(canvas.At(x, y).color.WithAlpha(1)); });
    if (!canvas.IsFlat()) {
        textures.normals = render::Image(kTextureSize, kTextureSize);
        Canvas::ForEachPixel([&](int x, int y) {
            // The neighbours are two pixels apart, hence the z of 2. Height rising by 1 per pixel
            // to the right gives (-2, 0, 2), packed as about (0.15, 0.5, 0.85). At wraps, so the
            // normals tile too.
            const Vector3 normal = Vector3{canvas.At(x - 1, y).height - canvas.At(x + 1, y).height,
                                           canvas.At(x, y + 1).height - canvas.At(x, y - 1).height, 2}
                                       .Normalized();
            const Vector3 packed = (normal + Vector3::One()) / 2;
            textures.normals.At(x, y) = Color32::FromColor({packed.x, packed.y, packed.z});
        });
    }
    return textures;
}

}  // namespace qv::texture_maker
