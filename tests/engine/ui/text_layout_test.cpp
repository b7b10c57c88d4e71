/*
 * Checks the way from marked-up text to placed glyphs: ParseRichText splits off the tags, Shape
 * turns the code points into glyphs of a font, and LayOut breaks them into lines inside a
 * rectangle. Lay runs the three in that order for the layout tests, while the tag test looks at
 * the parser alone. The expected widths rest on Chinese characters being about as wide as the font
 * size, and y points up.
 */
#include "engine/ui/text_layout.h"

#include <gmock/gmock.h>

#include "engine/ui/widget_support.h"

namespace qv::ui {
namespace {

using testing::ElementsAre;

TextLayout Lay(std::string_view text, Rect rect, TextSettings settings = {}, bool rich = true) {
    const FontPtr font = TextFont();
    // The settings hold a plain pointer, so `font` must stay in scope until LayOut has returned;
    // the settings are a copy, and the caller's stay as they were.
    settings.font = font.get();
    return LayOut(Shape(ParseRichText(text, rich, false), *font), settings, rect);
}

/// The code points that start each line.
std::vector<uint32_t> LineStarts(const TextLayout& layout) {
    std::vector<uint32_t> starts;
    for (const TextLayout::Line& line : layout.lines) {
        // An empty line has no first glyph to look up, so it gets a marker that is no real index.
        starts.push_back(line.glyphCount > 0 ? layout.glyphs[line.firstGlyph].cluster : UINT32_MAX);
    }
    return starts;
}

TEST(RichTextTest, TagsStyleTheirTextAndOthersShowAsWritten) {
    const RichText rich = ParseRichText("a<b>b<color=#FF0000>c</color></b><x>d</i><size=50%>e</size>", true, false);
    EXPECT_EQ(rich.codePoints, U"abc<x>d</i>e");
    // Finds the first place where the character occurs, so a letter asked for here must stand once
    // in the text; `styleOf` then leads from that place to its style.
    const auto style = [&](char32_t c) { return rich.styles[rich.styleOf[rich.codePoints.find(c)]]; };
    EXPECT_FALSE(style('a').bold);
    EXPECT_TRUE(style('b').bold);
    EXPECT_TRUE(style('c').bold);
    EXPECT_EQ(style('c').color, Color::Red());
    // The unknown tag before it stays as text and sets nothing, so there is no colour at all
    // rather than a default one.
    EXPECT_FALSE(style('d').color);
    EXPECT_FLOAT_EQ(style('e').sizeScale, 0.5f);

    EXPECT_EQ(ParseRichText("<b>x</b>", false, false).codePoints, U"<b>x</b>");
    const RichText plain = ParseRichText("<color=red>x</color>", true, true);
    EXPECT_EQ(plain.codePoints, U"x");
    EXPECT_FALSE(plain.styles[plain.styleOf[0]].color) << "colour tags are taken out and ignored";
}

TEST(TextLayoutTest, LinesBreakBetweenWordsAndBetweenChineseCharacters) {
    TextSettings settings;
    settings.fontSize = 20;
    // "three" starts at code point 8, after two words of three letters and two spaces.
    const TextLayout latin = Lay("one two three", {0, 0, 90, 200}, settings);
    EXPECT_THAT(LineStarts(latin), ElementsAre(0, 8)) << "\"one two\" fits, \"three\" goes below";
    const TextLayout chinese = Lay("你好世界你好", {0, 0, 50, 200}, settings);
    // At size 20 two characters take 40 of the 50 pixels and a third would need 60.
    EXPECT_THAT(LineStarts(chinese), ElementsAre(0, 2, 4));
    EXPECT_THAT(LineStarts(Lay("a\nb", {0, 0, 500, 200}, settings)), ElementsAre(0, 2));

    settings.wrap = false;
    EXPECT_EQ(Lay("one two three", {0, 0, 90, 200}, settings).lines.size(), 1u);
}

TEST(TextLayoutTest, AlignmentPlacesLinesInTheRectangle) {
    TextSettings settings;
    settings.fontSize = 20;
    const Rect rect{-100, -50, 200, 100};
    settings.alignment = TextAlignment::UpperLeft;
    const TextLayout left = Lay("Hi", rect, settings);
    EXPECT_FLOAT_EQ(left.glyphs.front().pen.x, -100);
    EXPECT_NEAR(left.lines.front().baseline + left.lines.front().ascent, 50, 0.01f);
    settings.alignment = TextAlignment::LowerRight;
    const TextLayout right = Lay("Hi", rect, settings);
    EXPECT_NEAR(right.glyphs.front().pen.x + right.lines.front().width, 100, 0.01f);
    // The descent is added, not subtracted, so it is negative below the baseline.
    EXPECT_NEAR(right.lines.front().baseline + right.lines.front().descent, -50, 0.5f);
    settings.alignment = TextAlignment::MiddleCenter;
    const TextLayout middle = Lay("Hi", rect, settings);
    EXPECT_NEAR(middle.glyphs.front().pen.x + middle.lines.front().width / 2, 0, 0.01f);
}

TEST(TextLayoutTest, TruncationKeepsTheLinesThatFitAndAutoSizeFindsTheLargestSize) {
    TextSettings settings;
    settings.fontSize = 20;
    settings.truncate = true;
    const Rect rect{0, 0, 60, 40};
    // Three characters fit across 60 pixels, so eight need three lines; at size 20 a second line
    // no longer fits into the height of 40.
    EXPECT_EQ(Lay("你好世界你好世界", rect, settings).lines.size(), 1u);
    settings.truncate = false;
    // Without truncation the lines run on past the rectangle's lower edge.
    EXPECT_EQ(Lay("你好世界你好世界", rect, settings).lines.size(), 3u);

    settings.autoSize = true;
    settings.autoSizeMin = 4;
    settings.autoSizeMax = 70;
    const TextLayout fitted = Lay("你好世界", {0, 0, 200, 100}, settings);
    EXPECT_EQ(fitted.lines.size(), 1u);
    EXPECT_GE(fitted.fontSize, 45);  // four squares across 200 pixels
    EXPECT_LE(fitted.fontSize, 50);
    EXPECT_LE(fitted.size.x, 200);
    settings.autoSizeMax = 10;
    // Far more would fit, but the maximum holds, and the fixed size of 20 has no say while auto
    // size is on.
    EXPECT_EQ(Lay("你好世界", {0, 0, 200, 100}, settings).fontSize, 10);
}

}  // namespace
}  // namespace qv::ui
