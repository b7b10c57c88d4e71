#include "engine/ui/glyph_atlas.h"

#include "engine/base/unicode.h"
#include "engine/render/mesh.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_system.h"
#include "ui_event_test.h"

namespace qv::ui {
namespace {

class GlyphAtlasTest : public UiEventTest {
protected:
    GlyphAtlasTest() { GlyphAtlas::Shared().Clear(); }

    /// More distinct glyphs than the first height of a page holds, so that the page grows while they are drawn.
    static std::string ManyGlyphs(char32_t from = U'\u4E00', int count = 200) {
        std::string many;
        for (char32_t c = from; c < from + count; ++c) AppendCodePoint(many, c);
        return many;
    }

    Text& Write(const std::string& text, Canvas& on) {
        Text& written = Place("Text", {0, 0}, {400, 300}, &on.GetNode()).GetNode().AddComponent<Text>();
        written.SetText(text);
        written.SetFontSize(10);
        return written;
    }

    /// Each glyph of the text is sampled where the atlas holds it now.
    static void ExpectSampledWhereTheyLie(Text& text) {
        GlyphAtlas& atlas = GlyphAtlas::Shared();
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
};

TEST_F(GlyphAtlasTest, ATextWhoseGlyphsGrowTheirPageSamplesEachGlyphWhereItNowLies) {
    // The page grows after the text's first glyphs have been placed.
    Text& text = Write(ManyGlyphs(), *canvas);
    canvas->Layout();
    ASSERT_GT(GlyphAtlas::Shared().PageSize(0).y, 256) << "the page has grown";
    ExpectSampledWhereTheyLie(text);
}

TEST_F(GlyphAtlasTest, ATextOfACanvasLaidOutBeforeThePageGrewIsBuiltAgainInTheSameFrame) {
    // Hit order lays the canvas in front out first; the one behind it then grows the page.
    // Enough glyphs to fill the page's first rows, but not to grow it.
    canvas->SetSortingOrder(1);
    Text& first = Write(ManyGlyphs(U'\u5E00', 40), *canvas);
    canvas->Layout();
    const int height = GlyphAtlas::Shared().PageSize(0).y;
    Canvas& behind = Node::Create("Behind").AddComponent<Canvas>();
    Write(ManyGlyphs(), behind);
    UiSystem::LayoutAll();
    ASSERT_GT(GlyphAtlas::Shared().PageSize(0).y, height) << "the page has grown";
    // What the canvas draws, not only what the text would build now.
    ExpectSampledWhereTheyLie(first);
    ASSERT_EQ(canvas->Batches().size(), 1u);
    std::vector<Vector2> drawn = canvas->Batches()[0].mesh->GetGeometry().uvs, built;
    for (const UiVertex& vertex : first.Mesh().pieces[0].vertices) built.push_back(vertex.uv);
    EXPECT_EQ(drawn, built);
}

}  // namespace
}  // namespace qv::ui
