#include "ui_picture_test.h"

#include "engine/render/builtin_assets.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shapes.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"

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

    // A group at half alpha over an opaque panel looks the same.
    Image& panel = *canvas->GetNode().Children().First()->GetComponent<Image>();
    panel.SetColor(Color::White());
    canvas->GetNode().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    ShootAndKeep();
    EXPECT_THAT(At(200, 200), IsColor(half));
}

TEST_F(Drawing, ScreenCanvasesLieOverTheNearestObjectOfTheWorld) {
    Node& box = Node::Create("Box");
    box.SetPosition({0, 0, 1});
    auto material = std::make_shared<render::Material>(render::kUnlitShader);
    material->SetColor(render::kBaseColor, Color::Green());
    box.AddComponent<render::MeshRenderer>(std::make_shared<render::Mesh>(render::MakeCube()), material);
    AddImage({0, 0}, {240, 420}, Color::Red());
    // Fog is the world's: it greys the box, and leaves the screen's elements as they are.
    render::GetEnvironment().fog = {.enabled = true, .color = Color::Blue(), .start = 0, .end = 2};
    // The edge filter is the world's too; the screen is drawn without it, and it is left as it was.
    render::GetQuality().antiAliasing = 4;
    ShootAndKeep();
    EXPECT_THAT(At(230, 210), IsColor(Color::Red()));
    EXPECT_NE(At(250, 210), Color32::FromColor(Color::Green()));
    EXPECT_TRUE(render::GetEnvironment().fog.enabled);
    EXPECT_EQ(render::GetQuality().antiAliasing, 4);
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

TEST_F(Drawing, AWorldCanvasReadsFromItsFrontAndTakesRays) {
    // A canvas of 400 by 300 units, a hundredth of a metre each, ten metres ahead of the camera.
    Node& node = Node::Create("World");
    Canvas& world = node.AddComponent<Canvas>();
    world.SetRenderMode(RenderMode::World);
    RectTransform::Of(node)->SetSizeDelta({400, 300});
    node.SetPosition({0, 0, 10});
    node.SetLocalScale({0.01f, 0.01f, 0.01f});
    Image& left = AddImage({0, 0}, {200, 300}, Color::Red(), &node);
    AddImage({200, 0}, {200, 300}, Color::Green(), &node);
    ShootAndKeep();

    const auto pixel = [&](Vector3 point) {
        const Vector3 screen = stage.Camera().WorldToScreenPoint(point);
        return Vector2(screen.x, screen.y);
    };
    const Vector2 onLeft = pixel({-1, 0, 10});
    const Vector2 onRight = pixel({1, 0, 10});
    EXPECT_THAT(At(static_cast<int>(onLeft.x), static_cast<int>(onLeft.y)), IsColor(Color::Red()));
    EXPECT_THAT(At(static_cast<int>(onRight.x), static_cast<int>(onRight.y)), IsColor(Color::Green()));
    EXPECT_THAT(At(5, 5), IsColor(Color::Black()));

    const std::vector<RaycastResult> hits = EventSystem::Current().RaycastAll(onLeft);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().graphic.Get(), &left);
    EXPECT_NEAR(hits.front().distance, 10.05f - 0.3f, 0.05f) << "from the near plane";
    EXPECT_TRUE(EventSystem::Current().RaycastAll(pixel({3, 0, 10})).empty());
}

TEST_F(Drawing, ANearWorldCanvasIsDrawnOverAFarOneOfManyBatches) {
    // The far canvas's second batch, a white texture of its own, must not come after the near canvas's only one, as
    // a second place in an order of their own would put it; and its batches keep their order among themselves.
    const auto worldCanvas = [](const char* name, float z) -> Node& {
        Node& node = Node::Create(name);
        node.AddComponent<Canvas>().SetRenderMode(RenderMode::World);
        RectTransform::Of(node)->SetSizeDelta({400, 300});
        node.SetPosition({0, 0, z});
        node.SetLocalScale({0.01f, 0.01f, 0.01f});
        return node;
    };
    Node& far = worldCanvas("Far", 12);
    AddImage({0, 0}, {400, 300}, Color::Green(), &far);
    auto white = std::make_shared<render::Texture>(render::Image(4, 4, Color32::FromColor(Color::White())),
                                                   render::TextureOptions{.mipmaps = false});
    Image& over = AddImage({0, 0}, {400, 150}, Color::Blue(), &far);
    over.SetSprite(Sprite::Make(white));
    Node& near = worldCanvas("Near", 10);
    AddImage({150, 0}, {100, 300}, Color::Red(), &near);
    ShootAndKeep();
    ASSERT_EQ(far.GetComponent<Canvas>()->Batches().size(), 2u);

    const auto at = [&](Vector3 point) {
        const Vector3 screen = stage.Camera().WorldToScreenPoint(point);
        return At(static_cast<int>(screen.x), static_cast<int>(screen.y));
    };
    EXPECT_THAT(at({0, -0.75f, 10}), IsColor(Color::Red()));
    EXPECT_THAT(at({0, 0.75f, 10}), IsColor(Color::Red()));
    EXPECT_THAT(at({-1.5f, -0.75f, 12}), IsColor(Color::Blue()));
    EXPECT_THAT(at({-1.5f, 0.75f, 12}), IsColor(Color::Green()));
}

TEST_F(Drawing, ALineBreakShowsNoGlyph) {
    Text& text = Place({20, 150}, {440, 120}).GetNode().AddComponent<Text>();
    text.SetText("\r\n\n");
    text.SetFontSize(48);
    text.SetColor(Color::White());
    ShootAndKeep();
    EXPECT_EQ(text.Layout().lines.size(), 3u);
    EXPECT_EQ(CountNear(*this, 200, 0, 480, Color::White()), 0);
}

TEST_F(Drawing, AFocusedFieldDrawsItsCaretAndItsSelectionUnderTheText) {
    Image& box = AddImage({40, 180}, {400, 60}, Color::Gray());
    InputField& field = box.GetNode().AddComponent<InputField>();
    Text& text = Place({10, 5}, {380, 50}, &box.GetNode()).GetNode().AddComponent<Text>();
    text.SetFontSize(32);
    text.SetColor(Color::White());
    text.SetAlignment(TextAlignment::MiddleLeft);
    field.SetTextComponent(&text);
    field.customCaretColor = true;
    field.caretColor = Color::Red();
    field.selectionColor = Color::Blue();
    field.SetCaretWidth(3);
    field.SetText("abc");
    field.ActivateInputField();
    field.caretBlinkRate = 0;
    test::StepFrames(1);
    ShootAndKeep();
    const auto count = [&](Color color) {
        const Color32 target = Color32::FromColor(color);
        int found = 0;
        for (int y = 180; y < 240; ++y) {
            for (int x = 40; x < 440; ++x) found += At(x, y) == Color32{target.r, target.g, target.b, 255};
        }
        return found;
    };
    EXPECT_GT(count(Color::Red()), 3 * 20) << "a caret three pixels wide after the text";
    EXPECT_EQ(count(Color::Blue()), 0);

    field.SetSelection(0, 3);
    test::StepFrames(1);
    ShootAndKeep();
    EXPECT_EQ(count(Color::Red()), 0) << "a selection hides the caret";
    EXPECT_GT(count(Color::Blue()), 40 * 20);
}

TEST_F(Drawing, APileOfPanelsIsOrderedWithWorkThatGrowsWithItsSizeAlone) {
    // A pile of equal panels keeps one of them in each cell of the search, and shares one batch.
    constexpr size_t kPile = 3000;
    for (size_t k = 0; k < kPile; ++k) AddImage({100, 100}, {120, 120}, Color::White());
    test::StepFrames(1);
    EXPECT_EQ(canvas->Batches().size(), 1u);
    EXPECT_EQ(canvas->DrawOrder().size(), kPile);
    EXPECT_LT(canvas->OverlapTests(), kPile * 9);

    // A staircase in which every panel overlaps all before it and neither holds the other: each is drawn after the
    // last, in a batch of its own, whether the cells keep them all or merge them into a floor.
    for (Node* child : canvas->GetNode().Children()) child->Destroy();
    auto texture = std::make_shared<render::Texture>(render::Image(4, 4, Color32::FromColor(Color::White())),
                                                     render::TextureOptions{.mipmaps = false});
    const SpritePtr sprite = Sprite::Make(texture, {});
    const size_t usual = CanvasSettings().maxElementsInACell;
    constexpr int kSteps = 400;
    std::vector<Image*> images;
    for (int k = 0; k < kSteps; ++k) {
        Image& image =
            AddImage({20.0f + 0.5f * k, 20.0f + 0.25f * k}, {200, 200}, k % 2 ? Color::Green() : Color::Red());
        if (k % 2) image.SetSprite(sprite);
        images.push_back(&image);
    }
    for (const size_t most : {usual, size_t{16}}) {
        SCOPED_TRACE(most);
        CanvasSettings().maxElementsInACell = most;
        canvas->MarkDirty();
        ShootAndKeep();
        ASSERT_EQ(canvas->DrawOrder().size(), images.size());
        for (size_t k = 0; k < images.size(); ++k) ASSERT_EQ(canvas->DrawOrder()[k].Get(), images[k]) << k;
        EXPECT_EQ(canvas->Batches().size(), images.size());
        EXPECT_THAT(At(400, 300), IsColor(Color::Green()));
    }
    // Merged, each of the 400 is tested against at most 16 in each of the cells that it lies in.
    EXPECT_LT(canvas->OverlapTests(), size_t{kSteps} * 16 * 16);
    CanvasSettings().maxElementsInACell = usual;
}

}  // namespace
}  // namespace qv::ui
