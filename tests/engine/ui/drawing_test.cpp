#include "ui_picture_test.h"

#include "engine/render/builtin_assets.h"
#include "engine/render/material.h"

namespace qv::ui {
namespace {

using Drawing = UiPictureTest;

TEST_F(Drawing, HalfTransparentPanelBlendsOverTheWorld) {
    AddImage({40, 10}, {400, 400}, {1, 1, 1, 0.5f});
    ShootAndKeep();
    // Blending is done in linear light, as for the world's transparent surfaces.
    const Color half = Color(0.5f, 0.5f, 0.5f).ToSrgb();
    EXPECT_THAT(At(41, 11), IsColor(half));
    EXPECT_THAT(At(438, 408), IsColor(half));
    EXPECT_THAT(At(39, 200), IsColor(Color::Black()));
    EXPECT_THAT(At(200, 411), IsColor(Color::Black()));
}

TEST_F(Drawing, LaterSiblingsDrawOverEarlierOnes) {
    const Color kColors[] = {Color::Red(), Color::Green(), Color::Blue()};
    std::vector<Image*> images;
    for (int k = 0; k < 3; ++k) {
        images.push_back(&AddImage({50.0f + 40 * k, 50.0f + 40 * k}, {100, 100}, kColors[k]));
    }
    ShootAndKeep();
    EXPECT_THAT(At(60, 60), IsColor(Color::Red()));
    EXPECT_THAT(At(100, 100), IsColor(Color::Green()));
    EXPECT_THAT(At(140, 140), IsColor(Color::Blue()));
    EXPECT_THAT(At(220, 220), IsColor(Color::Blue()));

    // Moving the first to the end puts it on top.
    images[0]->GetNode().SetSiblingIndex(2);
    ShootAndKeep();
    EXPECT_THAT(At(140, 140), IsColor(Color::Red()));
    EXPECT_THAT(At(180, 180), IsColor(Color::Blue()));
}

/// How many pixels of five rows around `y`, from x0 to x1, are near a colour.
int CountNear(const UiPictureTest& test, int y, int x0, int x1, Color color) {
    const Color32 target = Color32::FromColor(color);
    int count = 0;
    for (int row = y - 10; row <= y + 10; row += 5) {
        for (int x = x0; x < x1; ++x) {
            const Color32 pixel = test.At(x, row);
            count += std::abs(pixel.r - target.r) + std::abs(pixel.g - target.g) + std::abs(pixel.b - target.b) < 40;
        }
    }
    return count;
}

TEST_F(Drawing, LatinAndChineseShareALineAndTakeAnOutline) {
    AddImage({0, 0}, {480, 420}, Color::Gray());
    Text& text = Place({20, 150}, {440, 120}).GetNode().AddComponent<Text>();
    text.SetText("Quovale 你好世界");
    text.SetFontSize(48);
    text.SetColor(Color::White());
    text.SetMaterial(render::LoadBuiltinMaterial("Fonts/MSYH SDF BLACK")->Clone());
    ShootAndKeep();

    const TextLayout& layout = text.Layout();
    ASSERT_EQ(layout.lines.size(), 1u) << "the Chinese glyphs come from the fallback on the same line";
    std::set<const FontFace*> faces;
    for (const TextLayout::Glyph& glyph : layout.glyphs) faces.insert(glyph.face);
    EXPECT_EQ(faces.size(), 2u);
    // The whole line shows: white faces ringed by black, on the grey panel.
    const int white = CountNear(*this, 210, 20, 460, Color::White());
    const int black = CountNear(*this, 210, 20, 460, Color::Black());
    EXPECT_GT(white, 250);
    EXPECT_GT(black, 100);
    EXPECT_EQ(CountNear(*this, 210, 0, 18, Color::Gray()), 5 * 18);
    // The Chinese half draws too: its side of the line has white as well.
    EXPECT_GT(CountNear(*this, 210, 260, 460, Color::White()), 100);

    text.SetMaterial(nullptr);
    ShootAndKeep();
    EXPECT_LT(CountNear(*this, 210, 20, 460, Color::Black()), 10) << "without the outline material no outline";
}

TEST_F(Drawing, SlicedImageKeepsItsBorderAtEverySize) {
    // A blue frame 8 pixels wide around yellow.
    render::Image frame(32, 32, Color32::FromColor(Color::Blue()));
    for (int y = 8; y < 24; ++y) {
        for (int x = 8; x < 24; ++x) frame.At(x, y) = Color32::FromColor({1, 1, 0});
    }
    auto texture = std::make_shared<render::Texture>(std::move(frame), render::TextureOptions{.mipmaps = false});
    texture->filter = render::TextureFilter::Nearest;
    const SpritePtr sprite = Sprite::Make(texture, {8, 8, 8, 8});
    const struct {
        Vector2 min, size;
    } kPlaces[] = {{{10, 10}, {40, 40}}, {{80, 10}, {120, 60}}, {{220, 10}, {240, 300}}};
    for (const auto& place : kPlaces) {
        Image& image = AddImage(place.min, place.size, Color::White());
        image.SetSprite(sprite);
        image.SetType(Image::Type::Sliced);
    }
    ShootAndKeep();
    for (const auto& place : kPlaces) {
        const int x0 = static_cast<int>(place.min.x), y0 = static_cast<int>(place.min.y);
        const int x1 = x0 + static_cast<int>(place.size.x), y1 = y0 + static_cast<int>(place.size.y);
        SCOPED_TRACE(fmt::format("{} by {}", place.size.x, place.size.y));
        EXPECT_THAT(At(x0 + 4, (y0 + y1) / 2), IsColor(Color::Blue()));
        EXPECT_THAT(At(x1 - 4, (y0 + y1) / 2), IsColor(Color::Blue()));
        EXPECT_THAT(At((x0 + x1) / 2, y1 - 4), IsColor(Color::Blue()));
        EXPECT_THAT(At(x0 + 9, (y0 + y1) / 2), IsColor({1, 1, 0}));
        EXPECT_THAT(At(x1 - 9, y0 + 9), IsColor({1, 1, 0}));
        EXPECT_THAT(At((x0 + x1) / 2, (y0 + y1) / 2), IsColor({1, 1, 0}));
    }
    // The three share their texture and so one draw call.
    EXPECT_EQ(canvas->Batches().size(), 1u);
}

}  // namespace
}  // namespace qv::ui
