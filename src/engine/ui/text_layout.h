#pragma once

#include <vector>

#include "engine/math/rect.h"
#include "engine/ui/font.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_enums.h"

namespace qv::ui {

/// A text's glyphs after shaping, at the base size: what does not change when the text is resized or laid out again.
struct ShapedText {
    struct Glyph {
        const FontFace* face;
        uint32_t glyph;
        uint32_t cluster;  ///< The first code point that it draws.
        float advance;     ///< Pixels at the base size.
        Vector2 offset;
    };
    RichText rich;
    std::vector<Glyph> glyphs;
    /// For each code point, whether a line may end after it (1), must end there (2), or not (0).
    std::vector<uint8_t> breaks;
};

/// Breaks the text into runs of one face and style, shapes each and finds where lines may break.
ShapedText Shape(RichText rich, const Font& font);

/// How to lay a shaped text out in a rectangle.
struct TextSettings {
    const Font* font = nullptr;
    float fontSize = 18;    ///< In pixels.
    float lineSpacing = 1;  ///< Times the font's own line height.
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool wrap = true;       ///< Breaks lines at the rectangle's width; off, lines run on.
    bool truncate = false;  ///< Leaves out the lines that do not fit in the height.
    bool autoSize = false;  ///< Picks the largest whole size between the two bounds at which it all fits.
    float autoSizeMin = 1;
    float autoSizeMax = 70;
};

/// Glyphs placed in the rectangle's space, y up.
struct TextLayout {
    struct Glyph {
        const FontFace* face;
        uint32_t glyph;
        uint32_t cluster;
        uint16_t style;
        Vector2 pen;      ///< On the baseline.
        float scale;      ///< Of the base size.
        uint32_t shaped;  ///< Its index among the shaped glyphs.
    };
    struct Line {
        size_t firstGlyph, glyphCount;
        float width, baseline, ascent, descent;
    };
    std::vector<Glyph> glyphs;
    std::vector<Line> lines;
    float fontSize = 0;  ///< The size used, which auto-size may have chosen.
    Vector2 size;        ///< Of all lines, before they are left out.
};

TextLayout LayOut(const ShapedText& shaped, const TextSettings& settings, const Rect& rect);
/// The same into a layout of the last time, whose lists keep their room.
void LayOut(const ShapedText& shaped, const TextSettings& settings, const Rect& rect, TextLayout& layout);

}  // namespace qv::ui
