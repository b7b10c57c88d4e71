// A screen of 1,000 interface elements at 1280 by 720: a grid of 600 cells, each with a text of 20 characters that
// mixes Latin and Chinese, and 400 of them on a sliced background from one of three atlases. It measures the processor
// time of an unchanged frame (events, layout and the draw list), of casting a moving pointer's ray and of laying
// everything out again for another screen size, and counts the draw calls and the glyph atlas's memory. With
// QUOVALE_TEST_PICTURES set to a folder, the screen is drawn and saved there.

#include <fmt/core.h>

#include "engine/base/unicode.h"
#include "engine/io/files.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "measure.h"

namespace qv::ui {
namespace {

constexpr int kColumns = 12;
constexpr int kRows = 50;

/// An atlas of 256 by 256 with four framed sprites of 128 by 128.
std::vector<SpritePtr> MakeAtlas(Color frame) {
    render::Image pixels(256, 256, Color32::FromColor(frame));
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            if (x % 128 >= 12 && x % 128 < 116 && y % 128 >= 12 && y % 128 < 116) {
                pixels.At(x, y) = Color32::FromColor(Color::Lerp(frame, Color::Black(), 0.5f));
            }
        }
    }
    auto texture = std::make_shared<render::Texture>(std::move(pixels));
    std::vector<SpritePtr> sprites;
    for (int k = 0; k < 4; ++k) {
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = texture;
        sprite->rect = {static_cast<float>(k % 2 * 128), static_cast<float>(k / 2 * 128), 128, 128};
        sprite->border = {12, 12, 12, 12};
        sprites.push_back(std::move(sprite));
    }
    return sprites;
}

/// Anchored to a share of its parent, so that it grows and shrinks with it.
RectTransform& Share(Node& parent, Vector2 min, Vector2 max) {
    RectTransform& rect = Node::Create("Element", &parent).AddComponent<RectTransform>();
    rect.SetAnchorMin(min);
    rect.SetAnchorMax(max);
    rect.SetSizeDelta({-4, -4});
    rect.SetAnchoredPosition({});
    return rect;
}

/// Twenty characters: a word, a number and Chinese.
std::string TwentyCharacters(int seed) {
    static constexpr std::u32string_view kWords[] = {U"Score", U"Level", U"Pad", U"Time", U"Player", U"Coins"};
    static constexpr std::u32string_view kHan = U"下一个时间玩家分数金币关卡赛道第名次速度生命值";
    std::u32string text(kWords[seed % 6]);
    text += U' ';
    for (char c : std::to_string(seed)) text += static_cast<char32_t>(c);
    text += U' ';
    for (int k = 0; text.size() < 20; ++k) text += kHan[(seed * 7 + k * 3) % kHan.size()];
    std::string utf8;
    for (char32_t c : text) AppendCodePoint(utf8, c);
    return utf8;
}

void Build(Canvas& canvas) {
    const std::vector<SpritePtr> atlases[] = {MakeAtlas({0.8f, 0.3f, 0.2f}), MakeAtlas({0.2f, 0.6f, 0.3f}),
                                              MakeAtlas({0.2f, 0.3f, 0.8f})};
    for (int cell = 0; cell < kColumns * kRows; ++cell) {
        const float x = static_cast<float>(cell % kColumns) / kColumns;
        const float y = static_cast<float>(cell / kColumns) / kRows;
        RectTransform& rect = Share(canvas.GetNode(), {x, y}, {x + 1.0f / kColumns, y + 1.0f / kRows});
        if (cell % 3 != 2) {
            Image& background = rect.GetNode().AddComponent<Image>();
            background.SetSprite(atlases[cell / 3 % 3][cell % 4]);
            background.SetType(Image::Type::Sliced);
        }
        RectTransform& inside = Share(rect.GetNode(), {0, 0}, {1, 1});
        inside.SetSizeDelta({-4, 0});
        Text& text = inside.GetNode().AddComponent<Text>();
        text.SetText(TwentyCharacters(cell));
        text.SetFontSize(7);
        text.SetTruncate(true);
    }
}

}  // namespace
}  // namespace qv::ui

int main() {
    using namespace qv;
    using namespace qv::ui;
    Canvas::SetScreenSize({1280, 720});
    Canvas& canvas = Node::Create("Canvas").AddComponent<Canvas>();
    Build(canvas);
    UiSystem::LayoutAll();
    EventSystem& events = EventSystem::Current();
    events.Process();

    constexpr int kFrames = 2000;
    size_t drawCalls = 0;
    const double frame = bench::SecondsOf([&] {
        for (int k = 0; k < kFrames; ++k) {
            events.Process();
            UiSystem::LayoutAll();
            drawCalls = UiSystem::OverlayList().items.size();
        }
    });
    bench::PrintFigure("ui_frame_us", frame / kFrames * 1e6);

    // A pointer that moves casts its ray again in every frame.
    size_t hits = 0;
    const double raycast = bench::SecondsOf([&] {
        for (int k = 0; k < kFrames; ++k) {
            hits += events.RaycastAll({static_cast<float>(k % 1280), static_cast<float>(k * 7 % 720)}).size();
        }
    });
    bench::PrintFigure("ui_raycast_us", raycast / kFrames * 1e6);

    constexpr int kResizes = 40;
    const double layout = bench::SecondsOf([&] {
        for (int k = 0; k < kResizes; ++k) {
            Canvas::SetScreenSize(k % 2 ? Vector2Int{1280, 720} : Vector2Int{1366, 768});
            UiSystem::LayoutAll();
        }
    });
    bench::PrintFigure("ui_layout_ms", layout / kResizes * 1e3);
    bench::PrintFigure("ui_draw_calls", static_cast<double>(drawCalls));
    bench::PrintFigure("ui_atlas_mib", static_cast<double>(GlyphAtlas::Shared().Bytes()) / (1024 * 1024));

    if (const char* folder = std::getenv("QUOVALE_TEST_PICTURES")) {
        Canvas::SetScreenSize({1280, 720});
        render::Renderer renderer(render::OpenOffscreen({1280, 720}));
        renderer.RenderFrame();
        UiSystem::DrawOverlays(renderer);
        std::ignore = WriteFileAtomically(fmt::format("{}/ui.png", folder), renderer.ReadScreen().EncodePng());
    }
    FrameLoop::Reset();
}
