#pragma once

#include <optional>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/text_layout.h"

namespace qv::ui {

struct AtlasGlyph;

/// A string drawn from the distance-field atlas, in the rectangle of its node.
///
/// It is shaped once for each change of its string, font or tag settings; a change of size, alignment or rectangle
/// only lays the shaped glyphs out again. Its material may ask for an outline with "_OutlineColor" and
/// "_OutlineWidth" (a fraction of the distance field's reach).
class Text final : public Graphic, public LayoutSource {
public:
    const std::string& GetText() const { return text_; }
    void SetText(std::string text);
    /// Null takes the default font.
    const FontPtr& GetFont() const { return font_; }
    void SetFont(FontPtr font);
    /// In pixels of the canvas.
    float FontSize() const { return settings_.fontSize; }
    void SetFontSize(float size);
    float LineSpacing() const { return settings_.lineSpacing; }
    void SetLineSpacing(float spacing);
    TextAlignment Alignment() const { return settings_.alignment; }
    /// A number outside the nine is drawn centred.
    void SetAlignment(TextAlignment alignment);
    /// Whether lines break at the rectangle's width.
    bool WordWrap() const { return settings_.wrap; }
    void SetWordWrap(bool wrap);
    /// Whether lines that do not fit in the height are left out.
    bool Truncate() const { return settings_.truncate; }
    void SetTruncate(bool truncate);
    bool AutoSize() const { return settings_.autoSize; }
    void SetAutoSize(bool on);
    float AutoSizeMin() const { return settings_.autoSizeMin; }
    float AutoSizeMax() const { return settings_.autoSizeMax; }
    void SetAutoSizeBounds(float minimum, float maximum);
    /// Whether tags are read; off, they show as written.
    bool RichText() const { return richText_; }
    void SetRichText(bool on);
    /// Whether colour tags are ignored, so that all of it takes the text's colour.
    bool OverrideColorTags() const { return overrideColorTags_; }
    void SetOverrideColorTags(bool on);

    /// The laid out glyphs for the current rectangle.
    const TextLayout& Layout();
    /// The width and height that it takes on one line each, at its size.
    float PreferredWidth();
    float PreferredHeight();

    float MinSize(int /*axis*/) const override { return 0; }
    float PreferredSize(int axis) const override;
    float FlexibleSize(int /*axis*/) const override { return -1; }
    /// Where a code point's glyph starts, in the rectangle's space; the end of the last line past the end.
    Vector2 CaretPosition(size_t codePoint);
    /// The code point nearest to a point of the rectangle, for placing a caret.
    size_t CodePointAt(Vector2 localPoint);

private:
    void CloneOnto(Node& copy) const override;
    void Populate(UiMesh& mesh) override;
    bool IsStale() const override;
    const ShapedText& Shaped();
    void Reshape();
    void Relayout();

    std::string text_;
    FontPtr font_;
    TextSettings settings_;
    bool richText_ = true;
    bool overrideColorTags_ = false;
    std::optional<ShapedText> shaped_;
    std::optional<TextLayout> layout_;
    uint64_t layoutRevision_ = 0;
    bool layoutStale_ = true;
    uint64_t atlasGeneration_ = 0;
    /// The atlas's place of each shaped glyph, found on first drawing.
    std::vector<const AtlasGlyph*> atlasGlyphs_;
};

}  // namespace qv::ui
