#include "engine/ui/glyph_atlas.h"

#include "engine/base/unicode.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "ui_event_test.h"

namespace qv::ui {
namespace {

using GlyphAtlasTest = UiEventTest;

TEST_F(GlyphAtlasTest, ATextWhoseGlyphsGrowTheirPageSamplesEachGlyphWhereItNowLies) {
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    atlas.Clear();
    // More distinct glyphs than the first height of a page holds, so that the page grows while the text is drawn,
    // after its first glyphs have been placed.
    std::string many;
    for (char32_t c = U'\u4E00'; c < U'\u4E00' + 200; ++c) AppendCodePoint(many, c);
    Text& text = Place("Text", {0, 0}, {400, 300}).GetNode().AddComponent<Text>();
    text.SetText(many);
    text.SetFontSize(10);
    canvas->Layout();
    ASSERT_GT(atlas.PageSize(0).y, 256) << "the page has grown";

    const TextLayout& layout = text.Layout();
    const UiMesh& mesh = text.Mesh();
    ASSERT_EQ(mesh.pieces.size(), 1u);
    const std::vector<UiVertex>& vertices = mesh.pieces[0].vertices;
    ASSERT_EQ(vertices.size(), layout.glyphs.size() * 4);
    const Vector2Int page = atlas.PageSize(0);
    for (size_t k = 0; k < layout.glyphs.size(); ++k) {
        const AtlasGlyph& placed = atlas.Get(*layout.glyphs[k].face, layout.glyphs[k].glyph);
        const Vector2 corner = vertices[k * 4].uv;
        EXPECT_NEAR(corner.x * static_cast<float>(page.x), static_cast<float>(placed.position.x), 0.01f) << k;
        EXPECT_NEAR(corner.y * static_cast<float>(page.y), static_cast<float>(placed.position.y), 0.01f) << k;
    }
}

}  // namespace
}  // namespace qv::ui
