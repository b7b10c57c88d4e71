/*
 * Turns rich text into glyphs and places them in a rectangle, in two stages. Shape finds the break
 * places and has HarfBuzz shape each run at the base size, a result that depends on neither
 * rectangle nor font size. LayOut then has Place scale those glyphs, break the lines and align
 * them, once for a fixed size or repeatedly while searching for one, each try overwriting the same
 * layout. Glyphs point back to the text through their cluster, an index into the code points, by
 * which styles and breaks are looked up.
 */
#include "engine/ui/text_layout.h"

#include <linebreak.h>

#include <algorithm>
#include <cmath>

#include "engine/math/scalar.h"
#include "engine/ui/text_libraries.h"

namespace qv::ui {
namespace {

/// Pixels of the base size per unit of HarfBuzz's positions.
constexpr float kPositionScale = 1.0f / 64;

// A style's own size replaces the font size, and its scale applies to either: at font size 20,
// scale 0.5 gives 10, and with a style size of 30 it gives 15.
float StyleSize(const TextStyle& style, float fontSize) {
    return (style.size > 0 ? style.size : fontSize) * style.sizeScale;
}

// U+3000 is the ideographic space and U+00A0 the no-break space. Place lets these hang over the
// edge of a line and leaves them out of its width at the end.
bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0;
}

}  // namespace

ShapedText Shape(RichText rich, const Font& font) {
    ShapedText shaped;
    shaped.rich = std::move(rich);
    const std::u32string& text = shaped.rich.codePoints;
    shaped.breaks.assign(text.size(), 0);
    if (!text.empty()) {
        // The static's initialiser runs the library's setup once, on the first text that is not
        // empty.
        static const bool ready = (init_linebreak(), true);
        (void)ready;
        std::vector<char> breaks(text.size());
        set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(text.data()), text.size(), nullptr, breaks.data());
        for (size_t k = 0; k < text.size(); ++k) {
            shaped.breaks[k] = breaks[k] == LINEBREAK_MUSTBREAK ? 2 : breaks[k] == LINEBREAK_ALLOWBREAK ? 1 : 0;
        }
        // Left at 2, the last entry would make Place add an empty line below the text. After a
        // real newline that line is wanted, so the mark stays.
        if (text.back() != U'\n') {
            shaped.breaks.back() = 0;  // the end of the text is no break of its own
        }
    }
    // One buffer serves all runs and is cleared before each.
    hb_buffer_t* buffer = Text().hb_buffer_create();
    size_t start = 0;
    while (start < text.size()) {
        // A run keeps one face and one style.
        const uint16_t style = shaped.rich.styleOf[start];
        const bool bold = shaped.rich.styles[style].bold;
        const FontFace* face = font.FaceFor(text[start], bold);
        size_t end = start + 1;
        while (end < text.size() && shaped.rich.styleOf[end] == style && font.FaceFor(text[end], bold) == face) {
            ++end;
        }
        // Code points for which no face was found get no glyphs and take no width.
        if (face) {
            Text().hb_buffer_clear_contents(buffer);
            // The whole text is passed with the run's offset and length, so HarfBuzz sees the
            // neighbouring characters and its clusters index the whole text, not the run.
            Text().hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()),
                                       static_cast<int>(text.size()), static_cast<unsigned>(start),
                                       static_cast<int>(end - start));
            // This guesses the direction too, which may be right to left for some scripts, so the
            // fixed direction has to be set after it.
            Text().hb_buffer_guess_segment_properties(buffer);
            // Lines are laid out left to right.
            Text().hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
            Text().hb_shape(static_cast<hb_font_t*>(face->HarfBuzzFont()), buffer, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t* infos = Text().hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t* positions = Text().hb_buffer_get_glyph_positions(buffer, &count);
            for (unsigned k = 0; k < count; ++k) {
                shaped.glyphs.push_back({face,
                                         infos[k].codepoint,
                                         infos[k].cluster,
                                         static_cast<float>(positions[k].x_advance) * kPositionScale,
                                         {static_cast<float>(positions[k].x_offset) * kPositionScale,
                                          static_cast<float>(positions[k].y_offset) * kPositionScale}});
            }
        }
        start = end;
    }
    Text().hb_buffer_destroy(buffer);
    return shaped;
}

namespace {

/// Breaks lines and places glyphs for one font size, and tells whether it all fits.
bool Place(const ShapedText& shaped, const TextSettings& settings, const Rect& rect, float fontSize,
           TextLayout& layout) {
    struct {
        bool fits = true;
    } result;
    layout.glyphs.clear();
    layout.lines.clear();
    layout.fontSize = fontSize;
    const std::u32string& text = shaped.rich.codePoints;
    const FontFace* primary = settings.font && settings.font->regular ? settings.font->regular.get() : nullptr;
    // Without a regular face, 0.8 above and 0.2 below the baseline make a line of one base size.
    // Descenders are negative.
    const float ascender = primary ? primary->Ascender() : kFontBaseSize * 0.8f;
    const float descender = primary ? primary->Descender() : -kFontBaseSize * 0.2f;
    const float gap = primary ? primary->LineGap() : 0;

    const size_t count = shaped.glyphs.size();
    std::vector<float> advances(count);
    std::vector<float> scales(count);
    for (size_t k = 0; k < count; ++k) {
        const auto& glyph = shaped.glyphs[k];
        const char32_t c = glyph.cluster < text.size() ? text[glyph.cluster] : U' ';
        scales[k] = StyleSize(shaped.rich.styles[shaped.rich.styleOf[glyph.cluster]], fontSize) / kFontBaseSize;
        // Line breaks may have glyphs of their own, which must not widen the line.
        advances[k] = c == U'\n' || c == U'\r' ? 0 : glyph.advance * scales[k];
    }
    const auto breakAfter = [&](size_t k) -> uint8_t {
        // The break that counts is the one after the last code point the glyph covers. If a
        // ligature starts at 3 and the next glyph at 5, that is breaks[4].
        const size_t next = k + 1 < count ? shaped.glyphs[k + 1].cluster : text.size();
        return next > 0 && next - 1 < shaped.breaks.size() ? shaped.breaks[next - 1] : 0;
    };
    const auto isSpace = [&](size_t k) { return IsSpace(text[shaped.glyphs[k].cluster]); };

    // Greedy breaking: a line ends at the last place where it may, before it grows wider than the rectangle.
    struct Span {
        size_t first, end;
    };
    std::vector<Span> spans;
    layout.glyphs.reserve(count);
    size_t lineStart = 0;
    float width = 0;
    size_t lastBreak = SIZE_MAX;
    for (size_t k = 0; k < count; ++k) {
        // A line takes at least one glyph however narrow the rectangle is, and a space never
        // starts a new line by itself.
        if (settings.wrap && width + advances[k] > rect.width && k > lineStart && !isSpace(k)) {
            // With no break place on the line, it is cut in front of this glyph, inside the word.
            const size_t end = lastBreak != SIZE_MAX && lastBreak >= lineStart ? lastBreak + 1 : k;
            spans.push_back({lineStart, end});
            lineStart = end;
            width = 0;
            // Glyphs after the break move to the new line with their width. For "aaa bbb" at 20
            // each in a width of 100, the second b would make 120: the line ends after the space,
            // the first b carries 20 over, and the second makes it 40.
            for (size_t j = lineStart; j < k; ++j) width += advances[j];
            lastBreak = SIZE_MAX;
        }
        width += advances[k];
        const uint8_t after = breakAfter(k);
        if (after == 2) {
            spans.push_back({lineStart, k + 1});
            lineStart = k + 1;
            width = 0;
            lastBreak = SIZE_MAX;
        } else if (after == 1) {
            lastBreak = k;
        }
    }
    // Adds the glyphs left over, one empty line for a text without glyphs, or the empty line after
    // a final newline.
    if (lineStart < count || spans.empty() || (count > 0 && breakAfter(count - 1) == 2)) {
        spans.push_back({lineStart, count});
    }

    float y = 0;  // the top of the next line, downward from the first
    float widest = 0;
    for (const Span& span : spans) {
        float size = fontSize;
        // The largest style on a line sets its height; smaller ones never bring it below the font
        // size.
        for (size_t k = span.first; k < span.end; ++k) size = std::max(size, scales[k] * kFontBaseSize);
        const float scale = size / kFontBaseSize;
        const float height = (ascender - descender + gap) * scale * settings.lineSpacing;
        // Truncated text keeps the lines that fit from the top, and is aligned as if there were no others.
        if (settings.truncate && y + (ascender - descender) * scale > rect.height + 0.01f) {
            result.fits = false;
            break;
        }
        TextLayout::Line line{layout.glyphs.size(), 0, 0, 0, ascender * scale, descender * scale};
        float pen = 0;
        float visible = 0;
        for (size_t k = span.first; k < span.end; ++k) {
            const auto& glyph = shaped.glyphs[k];
            // Field by field, for the same reason as a text's vertices.
            TextLayout::Glyph& placed = layout.glyphs.emplace_back();
            placed.face = glyph.face;
            placed.glyph = glyph.glyph;
            placed.cluster = glyph.cluster;
            placed.style = shaped.rich.styleOf[glyph.cluster];
            placed.pen = {pen + glyph.offset.x * scales[k], glyph.offset.y * scales[k]};
            placed.scale = scales[k];
            placed.shaped = static_cast<uint32_t>(k);
            pen += advances[k];
            // Spaces within a line do count, once a visible glyph after them moves this on.
            if (!isSpace(k) && advances[k] > 0) visible = pen;  // spaces at the end of a line take no room
        }
        line.glyphCount = layout.glyphs.size() - line.firstGlyph;
        line.width = visible;
        // Y points up, so for now baselines are negative distances from a top at 0; alignment
        // shifts them into place.
        line.baseline = -(y + ascender * scale);
        y += height;
        widest = std::max(widest, visible);
        layout.lines.push_back(line);
    }
    // The gap belongs between lines, so one is taken off the end before the height is compared and
    // aligned.
    const float lastGap = layout.lines.empty() ? 0 : gap * fontSize / kFontBaseSize * settings.lineSpacing;
    layout.size = {widest, std::max(y - lastGap, 0.0f)};
    result.fits = result.fits && layout.size.y <= rect.height + 0.01f && widest <= rect.width + 0.01f;

    // Alignment, in the rectangle's space.
    const int column = static_cast<int>(settings.alignment) % 3;
    const int row = static_cast<int>(settings.alignment) / 3;
    // The top edge of the block of lines: the upper row starts at the rectangle's top, the lower
    // one a block's height above its bottom.
    const float top = row == 0 ? rect.Max().y : row == 1 ? rect.Center().y + layout.size.y / 2 : rect.y + layout.size.y;
    for (TextLayout::Line& line : layout.lines) {
        const float x = column == 0   ? rect.x
                        : column == 1 ? rect.Center().x - line.width / 2
                                      : rect.Max().x - line.width;
        // The baseline must be shifted before the loop, which adds it to each glyph's pen.
        line.baseline += top;
        for (size_t k = line.firstGlyph; k < line.firstGlyph + line.glyphCount; ++k) {
            layout.glyphs[k].pen += Vector2(x, line.baseline);
        }
    }
    return result.fits;
}

}  // namespace

TextLayout LayOut(const ShapedText& shaped, const TextSettings& settings, const Rect& rect) {
    TextLayout layout;
    LayOut(shaped, settings, rect, layout);
    return layout;
}

void LayOut(const ShapedText& shaped, const TextSettings& settings, const Rect& rect, TextLayout& layout) {
    if (!settings.autoSize) {
        Place(shaped, settings, rect, settings.fontSize, layout);
        return;
    }
    // The largest whole size that fits, by halving the range; the smallest bound when none does.
    int low = std::max(1, CeilToInt(settings.autoSizeMin));
    int high = std::max(low, FloorToInt(settings.autoSizeMax));
    if (!Place(shaped, settings, rect, static_cast<float>(low), layout)) {
        return;
    }
    while (low < high) {
        // Rounded up so that the range shrinks on each turn: between 4 and 5 it tries 5, where
        // rounding down would try 4 forever. `low` is a size that has fitted throughout.
        const int middle = low + (high - low + 1) / 2;
        if (Place(shaped, settings, rect, static_cast<float>(middle), layout)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    // The layout holds the last try, which may have failed. From 10 to 12, 11 fits and 12 does
    // not, so 11 is placed again.
    if (layout.fontSize != static_cast<float>(low)) {
        Place(shaped, settings, rect, static_cast<float>(low), layout);
    }
}

}  // namespace qv::ui
