/*
 * Paints the clothes and faces pixel by pixel from shapes given as signed distances. PaintGarment
 * and the PaintFace that returns an image place a Texel for each pixel, and a painter lays shapes
 * on it from the bottom layer to the top, so the order of the Lay calls decides what covers what.
 * WriteOutfits runs this for each build with its palette, then paints the extra shirts of the
 * wardrobe.
 */
#include <fmt/core.h>

#include "asset_builder/figure/figure.h"
#include "asset_builder/figure/shapes.h"
#include "asset_builder/figure/texture_layout.h"

namespace qv::assets::figure {
namespace {

constexpr int kCellSide = 128, kFacePixels = 384;

// Takes 0xRRGGBB. Red is not masked, so nothing may be set above the lower 24 bits. 0x1FA79B gives
// 31, 167 and 155, each divided by 255.
constexpr Color Rgb(uint32_t hex) {
    return {(hex >> 16) / 255.0f, (hex >> 8 & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f};
}

struct Palette {
    Color shirt, trim, emblem, trousers, seam, shoes, hair, iris;
};

constexpr Palette kBroadPalette{Rgb(0x1FA79B), Rgb(0xFFF6E5), Rgb(0xFFC53D), Rgb(0x35497D),
                                Rgb(0x8FA6D6), Rgb(0xF2603F), Rgb(0x5B3722), Rgb(0x6B4226)};
constexpr Palette kSlimPalette{Rgb(0xFFC23A), Rgb(0xFFF6E5), Rgb(0xE8553F), Rgb(0x6A4C9C),
                               Rgb(0xC3AEE6), Rgb(0x1FA79B), Rgb(0x8A3B22), Rgb(0x2F7D6B)};
constexpr Color kWhite = Rgb(0xFBFAF5), kInk = Rgb(0x2B1B17), kBlush = Rgb(0xF4796B), kMouth = Rgb(0x7C2A2A);

/// One texel, on which shapes are laid in turn. A shape is its signed distance: negative inside.
struct Texel {
    // Y points up. The unit is the painter's choice, and `size`, the width of a texel, must be in
    // the same one.
    Vector2 at;
    float size = 0;
    /// Where nothing is laid, the skin shows.
    Color color = Rgb(0xFDC09B).WithAlpha(0);

    // The default distance lies deep inside any shape, so the paint covers the whole texel.
    void Lay(Color paint, float distance = -1, float softness = 0) {
        // Coverage is a half on the edge and fades to nothing over a width of `size + softness`.
        // With a size of 0.01 and no softness, a distance of 0.0025 gives 0.5 - 0.25 = 0.25.
        const float cover = paint.a * Clamp01(0.5f - distance / (size + softness));
        // Also keeps the division below from being 0 / 0 on a texel that is still transparent.
        if (cover <= 0) return;
        // Colours are not premultiplied by alpha, so the paint's share is its cover out of the
        // combined alpha. A half cover on a half opaque texel gives 0.5 + 0.5 * 0.5 = 0.75, of
        // which the paint makes up two thirds. On a transparent texel its share is 1, so no skin
        // colour mixes in.
        const float alpha = cover + color.a * (1 - cover);
        color = Color::Lerp(color, paint, cover / alpha).WithAlpha(alpha);
    }

    float Above(float y) const { return y - at.y; }
    float Below(float y) const { return at.y - y; }
    float Band(float from, float to) const { return std::max(Above(from), Below(to)); }
    // `width` and `height` are measured from the centre to the edge. The distance is exact for a
    // circle; for an oval it is too small along the longer axis. With 0.2 by 0.1, a point 0.04
    // beyond the wide end gets (1.2 - 1) * 0.1 = 0.02. The edge itself is still at 0.
    float Oval(Vector2 centre, float width, float height) const {
        return (std::hypot((at.x - centre.x) / width, (at.y - centre.y) / height) - 1) * std::min(width, height);
    }
    float Disc(Vector2 centre, float radius) const { return Oval(centre, radius, radius); }
    /// The same texel with x made positive, for shapes that come in pairs.
    Texel Mirrored() const { return {{std::abs(at.x), at.y}}; }
};

// The overlap of two shapes, since the larger distance is negative only where both are. With `-b`
// it cuts b out of a.
float Both(float a, float b) {
    return std::max(a, b);
}

// The line straddles the edge: a width of 0.03 reaches 0.015 to either side.
float Outline(float distance, float width) {
    return std::abs(distance) - width / 2;
}

// Garments are painted on a part's bounds: x from -0.5 to 0.5, y from 0 at the bottom to 1.
using GarmentPainter = void (*)(Texel&, Limb, bool isFront, const Palette&);

/// A sun that rises over two waves.
void PaintEmblem(Texel& t, const Palette& palette) {
    constexpr float kWaveHeight = 0.009f, kWaveRate = 42;
    // Shared by the sun's lower edge and both lines, so that they run parallel.
    const float wave = kWaveHeight * std::cos(t.at.x * kWaveRate);
    // The oval is cut off just below its middle, which leaves the upper half of the sun.
    t.Lay(palette.emblem, Both(t.Oval({0, 0.53f}, 0.17f, 0.15f), t.Above(0.52f + wave)));
    t.Lay(palette.trim, Both(Outline(t.Above(0.48f + wave), 0.03f), std::abs(t.at.x) - 0.22f));
    t.Lay(palette.trim, Both(Outline(t.Above(0.42f + wave), 0.03f), std::abs(t.at.x) - 0.13f));
}

void PaintShirt(Texel& t, Limb limb, bool isFront, const Palette& palette) {
    if (limb == Limb::Shoulder) t.Lay(palette.shirt);
    if (limb == Limb::Arm) {
        // The sleeve ends at 0.36, and the trim laid after it covers that hem from both sides.
        t.Lay(palette.shirt, t.Above(0.36f));
        t.Lay(palette.trim, t.Band(0.33f, 0.41f));
    }
    if (limb != Limb::Chest) return;
    // The centre lies above the part's top edge, so the neckline dips to 0.9 in front and to 0.97
    // at the back.
    const float neck = t.Oval({0, 1.02f}, 0.2f, isFront ? 0.12f : 0.05f);
    // The negated distance paints everything outside the neck opening.
    t.Lay(palette.shirt, -neck);
    t.Lay(palette.trim, Outline(neck, 0.045f));
    if (isFront) PaintEmblem(t, palette);
}

void PaintTrousers(Texel& t, Limb limb, bool isFront, const Palette& palette) {
    // The waist needs no case of its own, because GarmentCoordinates sends it to the hip's cell.
    if (limb != Limb::Hip && limb != Limb::Thigh && limb != Limb::Calf) return;
    t.Lay(palette.trousers);
    if (limb == Limb::Calf) t.Lay(palette.seam, t.Below(0.31f));
    if (limb == Limb::Hip && !isFront) {
        // Two pockets at x = 0.22 and -0.22, each an oval with its top cut straight at 0.55.
        const float pocket = Both(t.Mirrored().Oval({0.22f, 0.5f}, 0.11f, 0.2f), t.Below(0.55f));
        t.Lay(palette.seam.WithAlpha(0.6f), Outline(pocket, 0.016f));
    }
}

void PaintShoes(Texel& t, Limb limb, bool isFront, const Palette& palette) {
    if (limb != Limb::Foot) return;
    t.Lay(palette.shoes);
    t.Lay(kWhite, t.Below(0.27f));
    if (!isFront) return;
    t.Lay(kWhite, t.Oval({0, 0.27f}, 0.33f, 0.27f));
    for (const float lace : {0.72f, 0.8f}) t.Lay(kWhite, t.Oval({0, lace}, 0.2f, 0.018f));
}

render::Image PaintGarment(GarmentPainter paint, const Palette& palette) {
    // The cell without its margins spans 1, so the pixels of the margin get coordinates beyond the
    // part's bounds and the shapes run on into it. GarmentCoordinates shrinks by the same factor,
    // and the two must agree.
    constexpr float kTexel = 1 / (kCellSide * (1 - 2 * kCellMargin));
    render::Image image(kGarmentColumns * kCellSide, kGarmentRows * kCellSide);
    for (int y = 0; y < kGarmentRows * kCellSide; ++y) {
        for (int x = 0; x < kGarmentColumns * kCellSide; ++x) {
            // Cells are counted along the rows, two to a limb: front on even numbers, back on odd
            // ones. GarmentCoordinates relies on this order.
            const int cell = y / kCellSide * kGarmentColumns + x / kCellSide;
            const auto fromMiddle = [](int pixel) { return (pixel % kCellSide + 0.5f - kCellSide / 2.0f) * kTexel; };
            // Pixel rows run downward from the top, while the painters' y runs upward.
            Texel texel{{fromMiddle(x), 0.5f - fromMiddle(y)}, kTexel};
            paint(texel, kDressedLimbs[cell / 2], cell % 2 == 0, palette);
            image.At(x, y) = Color32::FromColor(texel.color);
        }
    }
    return image;
}

// The face is painted in metres from the head's joint.
void PaintEyes(Texel& t, Build build, const Palette& palette) {
    constexpr Vector2 kEye{0.074f, 0.178f};
    // For measuring only: the mirrored texel has no size, so paint is laid on `t`.
    const Texel side = t.Mirrored();
    const float eye = side.Oval(kEye, 0.024f, 0.032f);
    t.Lay(kInk, eye);
    // The eye, drawn in a little, minus an oval set higher: a crescent of iris remains at the
    // bottom, from about 0.151 to 0.161 in the middle.
    t.Lay(palette.iris, Both(eye + 0.004f, -side.Oval(kEye + Vector2{0, 0.007f}, 0.022f, 0.024f)));
    if (build == Build::Slim) {
        const float lash = side.Oval(kEye + Vector2{0.016f, 0.028f}, 0.024f, 0.014f);
        t.Lay(kInk, Both(lash, -side.Oval(kEye + Vector2{0.022f, 0.037f}, 0.03f, 0.017f)));
    }
    // The light comes from one side, so the glints are not mirrored.
    for (const float x : {-kEye.x, kEye.x}) t.Lay(kWhite, t.Disc({x - 0.007f, kEye.y + 0.012f}, 0.0085f));

    const float thickness = build == Build::Broad ? 0.011f : 0.007f;
    // The brow is an oval minus a wider one lowered by `thickness`, which is therefore the height
    // of the arch at its middle.
    const float brow = side.Oval({0.078f, 0.229f}, 0.032f, 0.016f);
    t.Lay(palette.hair, Both(brow, -side.Oval({0.078f, 0.229f - thickness}, 0.042f, 0.016f)));
}

void PaintFace(Texel& t, Build build, const Palette& palette) {
    t.Lay(kBlush.WithAlpha(0.45f), t.Mirrored().Oval({0.118f, 0.122f}, 0.028f, 0.019f), 0.016f);
    PaintEyes(t, build, palette);
    // An oval with its top scooped out by a wider one: an open smile, from 0.067 to 0.102 in the
    // middle.
    const float mouth = Both(t.Oval({0, 0.11f}, 0.044f, 0.043f), -t.Oval({0, 0.15f}, 0.11f, 0.048f));
    t.Lay(kMouth, mouth);
    // Adding 0.002 shrinks the mouth, so a dark rim stays around the tongue and the teeth.
    t.Lay(kBlush, Both(mouth + 0.002f, t.Oval({0, 0.066f}, 0.026f, 0.016f)));
    t.Lay(kWhite, Both(mouth + 0.002f, t.Oval({0, 0.14f}, 0.11f, 0.048f)));
    // Laid last, so it covers whatever reaches into the band. FaceCoordinates takes the colour of
    // all hair from here.
    t.Lay(palette.hair, t.Above(kHairBand * kFaceSide));
}

render::Image PaintFace(Build build, const Palette& palette) {
    constexpr float kTexel = kFaceSide / kFacePixels;
    render::Image image(kFacePixels, kFacePixels);
    for (int y = 0; y < kFacePixels; ++y) {
        for (int x = 0; x < kFacePixels; ++x) {
            // X is 0 in the middle of the picture, and y falls from kFaceSide at the top to 0, the
            // height of the joint, at the bottom.
            Texel texel{{(x + 0.5f) * kTexel - kFaceSide / 2, kFaceSide - (y + 0.5f) * kTexel}, kTexel};
            PaintFace(texel, build, palette);
            image.At(x, y) = Color32::FromColor(texel.color);
        }
    }
    return image;
}

}  // namespace

void WriteOutfits(const ContentWriter& content) {
    for (const Build build : kBuilds) {
        const Palette& palette = build == Build::Broad ? kBroadPalette : kSlimPalette;
        // `fallback` is the name under which the avatar service loads it in place of a server's texture.
        const auto write = [&](std::string_view name, std::string_view fallback, const render::Image& image) {
            content.WriteTexture(fmt::format("QVTexture/Figure/{}/{}", NameOf(build), name), image);
            // The fallback names do not tell the build, so they hold Broad's pictures alone.
            if (build == Build::Broad) content.WriteFile(fmt::format("QVTexture/{}", fallback), image.EncodePng());
        };
        write("Shirt", "T1pRKTBvET1RCvBVdK", PaintGarment(PaintShirt, palette));
        write("Pants", "T1RaKTBmLT1RCvBVdK", PaintGarment(PaintTrousers, palette));
        write("Shoes", "T1DyKTB5VT1RCvBVdK", PaintGarment(PaintShoes, palette));
        write("Face", "T1MyKTBCbT1RCvBVdK", PaintFace(build, palette));
    }
    // The shirts of the stand-in store's wardrobe, which the dressing room offers.
    const std::pair<std::string_view, Palette> kWardrobe[] = {
        {"Coral", {Rgb(0xE8553F), Rgb(0xFFF6E5), Rgb(0xFFC53D)}},
        {"Violet", {Rgb(0x6A4C9C), Rgb(0xC3AEE6), Rgb(0x1FA79B)}},
    };
    // These palettes set just the first three colours, which are all that PaintShirt uses.
    for (const auto& [name, palette] : kWardrobe) {
        content.WriteTexture(fmt::format("QVTexture/Wardrobe/Shirt{}", name), PaintGarment(PaintShirt, palette));
    }
}

}  // namespace qv::assets::figure
