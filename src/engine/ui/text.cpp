/*
 * Turns a string into textured quads in stages, each kept until something it depends on changes.
 * `Shaped` parses the tags and shapes the glyphs, `Layout` places them in the rectangle, and
 * `Populate` looks them up in the shared atlas and writes the mesh. Setters that affect the glyphs
 * go through `Reshape`, which drops the shaped text, and the others through `Relayout`, which
 * keeps it. A change of the rectangle is noticed by its revision, and a change of the atlas by its
 * generation. The caret methods read the same layout that is drawn.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/material.h"
#include "engine/scene/node.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace qv::ui {
namespace {

// Sideways shift per unit of height above the baseline: a corner 15 units up moves 3 to the right.
constexpr float kItalicSlant = 0.2f;

}  // namespace

// Copies just the inputs. The clone starts without shaped text, layout or atlas places and works
// them out on first use.
void Text::CloneOnto(Node& copy) const {
    Text& clone = copy.AddComponent<Text>();
    clone.CopyGraphic(*this);
    clone.text_ = text_;
    clone.font_ = font_;
    clone.settings_ = settings_;
    clone.richText_ = richText_;
    clone.overrideColorTags_ = overrideColorTags_;
}

void Text::SetText(std::string text) {
    // An equal string costs nothing: no shaping, and no rebuild of the layout around it.
    if (text != text_) {
        text_ = std::move(text);
        Reshape();
    }
}

void Text::SetFont(FontPtr font) {
    font_ = std::move(font);
    Reshape();
}

void Text::SetFontSize(float size) {
    // A size that is not finite keeps the current one, and a negative one becomes 0.
    settings_.fontSize = std::isfinite(size) ? std::max(size, 0.0f) : settings_.fontSize;
    Relayout();
}

void Text::SetLineSpacing(float spacing) {
    settings_.lineSpacing = std::isfinite(spacing) ? spacing : settings_.lineSpacing;
    Relayout();
}

void Text::SetAlignment(TextAlignment alignment) {
    // Checked as a number, since an enum cast from stored data can hold a value outside its names.
    const auto value = static_cast<int32_t>(alignment);
    settings_.alignment = value >= 0 && value <= 8 ? alignment : TextAlignment::MiddleCenter;
    Relayout();
}

void Text::SetWordWrap(bool wrap) {
    settings_.wrap = wrap;
    Relayout();
}

void Text::SetTruncate(bool truncate) {
    settings_.truncate = truncate;
    Relayout();
}

void Text::SetAutoSize(bool on) {
    settings_.autoSize = on;
    Relayout();
}

void Text::SetAutoSizeBounds(float minimum, float maximum) {
    settings_.autoSizeMin = minimum;
    settings_.autoSizeMax = maximum;
    Relayout();
}

void Text::SetRichText(bool on) {
    richText_ = on;
    Reshape();
}

void Text::SetOverrideColorTags(bool on) {
    overrideColorTags_ = on;
    Reshape();
}

void Text::Reshape() {
    shaped_.reset();
    // These places are indexed by shaped glyph. Were they kept, a new string with as many glyphs
    // would pass the size check in `Populate` and draw the old ones.
    atlasGlyphs_.clear();
    Relayout();
}

void Text::Relayout() {
    layoutStale_ = true;
    SetDirty();
    // What it asks of a layout around it may have changed with it.
    if (RectTransform* rect = RectTransform::Of(GetNode())) LayoutRebuilder::MarkForRebuild(*rect);
}

float Text::PreferredSize(int axis) const {
    auto& self = const_cast<Text&>(*this);  // measuring shapes the text once and keeps it
    return axis == 0 ? self.PreferredWidth() : self.PreferredHeight();
}

const ShapedText& Text::Shaped() {
    if (!shaped_) {
        const FontPtr font = font_ ? font_ : FontLibrary::Default();
        if (font) {
            shaped_ = Shape(ParseRichText(text_, richText_, overrideColorTags_), *font);
        } else {
            // Without any font an empty result is stored, so callers can rely on the reference. It
            // stays until the next `Reshape`.
            shaped_.emplace();
        }
    }
    return *shaped_;
}

const TextLayout& Text::Layout() {
    // The revision catches a moved or resized rectangle, for which no setter of this class is
    // called.
    if (!layout_ || layoutStale_ || layoutRevision_ != Rect().Revision()) {
        layoutStale_ = false;
        const FontPtr font = font_ ? font_ : FontLibrary::Default();
        TextSettings settings = settings_;
        // The settings carry a bare pointer; the local `font` holds on to the font until the
        // layout is done.
        settings.font = font.get();
        if (!layout_) {
            layout_.emplace();
        }
        LayOut(Shaped(), settings, Rect().GetRect(), *layout_);
        layoutRevision_ = Rect().Revision();
    }
    return *layout_;
}

// Measures with a copy of the settings and into a temporary, so the layout used for drawing is
// untouched. Wrapping is off, so only the text's own breaks split lines.
float Text::PreferredWidth() {
    const FontPtr font = font_ ? font_ : FontLibrary::Default();
    TextSettings settings = settings_;
    settings.font = font.get();
    settings.wrap = false;
    settings.autoSize = false;
    return LayOut(Shaped(), settings, Rect().GetRect()).size.x;
}

// Wrapping stays as set, so the height depends on the rectangle's present width; a layout has to
// settle the width first.
float Text::PreferredHeight() {
    const FontPtr font = font_ ? font_ : FontLibrary::Default();
    TextSettings settings = settings_;
    settings.font = font.get();
    settings.autoSize = false;
    return LayOut(Shaped(), settings, Rect().GetRect()).size.y;
}

bool Text::IsStale() const {
    return atlasGeneration_ != GlyphAtlas::Shared().Generation();
}

void Text::Populate(UiMesh& mesh) {
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    const TextLayout& layout = Layout();
    // `Layout` has already shaped the text, so this is the result that the indices in its glyphs
    // refer to.
    const ShapedText& shaped = Shaped();
    const Color base = DrawnColor();
    const render::MaterialPtr& material = GetMaterial();
    const float outline = material ? std::clamp(material->GetFloat("_OutlineWidth"), 0.0f, 1.0f) : 0;
    const Color outlineColor = material ? material->GetColor("_OutlineColor", Color::Black()) : Color::Black();
    // A glyph drawn below may grow its page, which moves the quads that this pass made before it: then the text stays
    // stale, and the canvas builds it again with the atlas as it is now.
    const uint64_t generation = atlas.Generation();
    // While the atlas keeps its generation, the places found earlier are used again; otherwise
    // each glyph is looked up anew.
    if (atlasGeneration_ != generation || atlasGlyphs_.size() != shaped.glyphs.size()) {
        atlasGlyphs_.assign(shaped.glyphs.size(), nullptr);
    }

    // The textures of a page, looked up once for the text.
    std::vector<std::pair<int, render::TexturePtr>> coverages;
    const auto coverage = [&](int page, float grow) -> const render::TexturePtr& {
        // One pass uses grow 0 and the other a single positive value, so a flag is enough: page 3
        // has key 6 for the face and 7 for the outline. The returned reference holds only until
        // the next call, which may move the list.
        const int key = page * 2 + (grow > 0);
        for (const auto& [known, texture] : coverages) {
            if (known == key) return texture;
        }
        return coverages.emplace_back(key, atlas.Coverage(page, grow)).second;
    };
    // The colours of each style, worked out once for the text rather than for every glyph.
    std::vector<Color> faceColors;
    std::vector<Color> outlineColors;
    faceColors.reserve(shaped.rich.styles.size());
    outlineColors.reserve(shaped.rich.styles.size());
    for (const TextStyle& style : shaped.rich.styles) {
        Color color = style.color ? *style.color : base;
        // The text's own alpha fades tagged parts too: a tag's 0.5 under a text's 0.5 draws at
        // 0.25. The outline's alpha is multiplied by this result, so it fades along with the face.
        color.a = (style.color ? style.color->a : 1) * base.a;
        faceColors.push_back(color);
        outlineColors.push_back({outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * color.a});
    }
    // One quad a glyph, straight into its page's piece. The outline lies under all of the face, so its quads come
    // first, in a pass of their own.
    const auto addQuads = [&](bool outlinePass) {
        const std::vector<Color>& colors = outlinePass ? outlineColors : faceColors;
        for (const TextLayout::Glyph& glyph : layout.glyphs) {
            // A line break has a glyph of its own, the font's missing one, which must not show.
            const char32_t drawn =
                glyph.cluster < shaped.rich.codePoints.size() ? shaped.rich.codePoints[glyph.cluster] : U' ';
            if (drawn == U'\n' || drawn == U'\r') continue;
            // A reference to the slot, so that the lookup below fills it for the face pass and for
            // later builds.
            const AtlasGlyph*& known = atlasGlyphs_[glyph.shaped];
            if (!known) {
                known = &atlas.Get(*glyph.face, glyph.glyph);
            }
            const AtlasGlyph& placed = *known;
            // A glyph without a page has nothing to draw. Its place is remembered all the same, so
            // it is not looked up again.
            if (placed.page < 0) {
                continue;
            }
            const TextStyle& style = shaped.rich.styles[glyph.style];
            const Color& color = colors[glyph.style];
            const float s = glyph.scale;
            // The bearing's y is the top edge above the pen, so the size is taken off to get the
            // bottom. With pen (100, 50), bearing (2, 30), size (20, 36) and scale 0.5, the quad
            // runs from (101, 47) to (111, 65).
            const Vector2 min =
                glyph.pen +
                Vector2(static_cast<float>(placed.bearing.x), static_cast<float>(placed.bearing.y - placed.size.y)) * s;
            const Vector2 max = min + Vector2(static_cast<float>(placed.size.x), static_cast<float>(placed.size.y)) * s;
            const float lean = style.italic ? kItalicSlant : 0;
            // The lean is measured from the baseline, so parts below it shift left and the pen's
            // point stays put.
            const float leanLow = (min.y - glyph.pen.y) * lean;
            const float leanHigh = (max.y - glyph.pen.y) * lean;
            // Read after the lookup, which may have grown the page and so changed what the
            // coordinates are divided by.
            const Vector2Int page = atlas.PageSize(placed.page);
            const Vector2 uvMin{static_cast<float>(placed.position.x) / page.x,
                                static_cast<float>(placed.position.y) / page.y};
            const Vector2 uvMax{static_cast<float>(placed.position.x + placed.size.x) / page.x,
                                static_cast<float>(placed.position.y + placed.size.y) / page.y};
            MeshPiece& piece =
                mesh.PieceFor(coverage(placed.page, outlinePass ? outline * kDistanceSpread : 0), material);
            if (piece.vertices.empty()) {
                piece.vertices.reserve(layout.glyphs.size() * 4);
            }
            // Field by field into the list: a whole vertex built aside and copied in stalls on its own halves.
            piece.vertices.resize(piece.vertices.size() + 4);
            // Taken after the resize, which may move the vertices. The four corners run bottom
            // left, top left, top right, bottom right, for positions and uvs alike.
            UiVertex* quad = &piece.vertices.back() - 3;
            quad[0].position = {min.x + leanLow, min.y};
            quad[1].position = {min.x + leanHigh, max.y};
            quad[2].position = {max.x + leanHigh, max.y};
            quad[3].position = {max.x + leanLow, min.y};
            quad[0].uv = uvMin;
            quad[1].uv = {uvMin.x, uvMax.y};
            quad[2].uv = uvMax;
            quad[3].uv = {uvMax.x, uvMin.y};
            for (int corner = 0; corner < 4; ++corner) quad[corner].color = color;
        }
    };
    if (outline > 0) {
        addQuads(true);
    }
    addQuads(false);
    // Stores the generation from the start of the pass. If it was 7 and a lookup made it 8,
    // `IsStale` stays true and the text is built again.
    atlasGeneration_ = generation;
}

Vector2 Text::CaretPosition(size_t codePoint) {
    const TextLayout& layout = Layout();
    for (const TextLayout::Line& line : layout.lines) {
        for (size_t k = line.firstGlyph; k < line.firstGlyph + line.glyphCount; ++k) {
            // A code point without a glyph of its own takes the next one: with clusters 0, 1 and
            // 3, code point 2 gets the place of cluster 3.
            if (layout.glyphs[k].cluster >= codePoint) {
                return {layout.glyphs[k].pen.x, line.baseline};
            }
        }
    }
    // An empty text still needs a caret: it stands at the left edge, halfway up the rectangle.
    if (layout.lines.empty()) {
        const qv::Rect rect = Rect().GetRect();
        return {rect.x, rect.Center().y};
    }
    const TextLayout::Line& last = layout.lines.back();
    const float start = last.glyphCount > 0 ? layout.glyphs[last.firstGlyph].pen.x : Rect().GetRect().x;
    return {start + last.width, last.baseline};
}

size_t Text::CodePointAt(Vector2 localPoint) {
    const TextLayout& layout = Layout();
    const ShapedText& shaped = Shaped();
    const size_t end = shaped.rich.codePoints.size();
    const TextLayout::Line* nearest = nullptr;
    for (const TextLayout::Line& line : layout.lines) {
        // Lines are compared by their baselines, and of two equally near the earlier one wins.
        if (!nearest || std::abs(line.baseline - localPoint.y) < std::abs(nearest->baseline - localPoint.y)) {
            nearest = &line;
        }
    }
    if (!nearest || nearest->glyphCount == 0) {
        return end;
    }
    for (size_t k = nearest->firstGlyph; k < nearest->firstGlyph + nearest->glyphCount; ++k) {
        const float lineEnd = layout.glyphs[nearest->firstGlyph].pen.x + nearest->width;
        const float next = k + 1 < nearest->firstGlyph + nearest->glyphCount
                               ? layout.glyphs[k + 1].pen.x
                               : std::max(lineEnd, layout.glyphs[k].pen.x);
        // The caret goes to whichever side of the glyph is nearer: with pens at 10 and 30 the
        // border is 20, so x = 18 gives the first glyph and 22 the second.
        if (localPoint.x < (layout.glyphs[k].pen.x + next) / 2) {
            return layout.glyphs[k].cluster;
        }
    }
    // Right of the last glyph's middle, the caret goes before the first glyph after this line, or
    // to the end of the text if there is none.
    const size_t afterLine = nearest->firstGlyph + nearest->glyphCount;
    return afterLine < layout.glyphs.size() ? layout.glyphs[afterLine].cluster : end;
}

}  // namespace qv::ui
