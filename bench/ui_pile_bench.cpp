// A pile of a million panels on one screen canvas at 1280 by 720: half of them lie on one another, the rest in a
// staircase in which each overlaps those before it and holds none of them, in two textures in turn. It measures the
// processor time of laying them out and building the draw list once, and counts the overlap tests that it made.

#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "measure.h"

int main() {
    using namespace qv;
    using namespace qv::ui;
    Canvas::SetScreenSize({1280, 720});
    Canvas& canvas = Node::Create("Canvas").AddComponent<Canvas>();
    auto texture = std::make_shared<render::Texture>(render::Image(4, 4, Color32::FromColor(Color::White())),
                                                     render::TextureOptions{.mipmaps = false});
    const SpritePtr sprite = Sprite::Make(texture);
    constexpr int kPanels = 1'000'000;
    for (int k = 0; k < kPanels; ++k) {
        Node& node = Node::Create("Panel", &canvas.GetNode());
        RectTransform& rect = node.AddComponent<RectTransform>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta({300, 200});
        const bool piled = k < kPanels / 2;
        const float step = piled ? 0 : 0.001f * static_cast<float>(k - kPanels / 2);
        rect.SetAnchoredPosition({100 + step, 100 + step / 2});
        Image& image = node.AddComponent<Image>();
        if (k % 2) image.SetSprite(sprite);
    }
    const double layout = bench::SecondsOf([] { UiSystem::LayoutAll(); });
    bench::PrintFigure("ui_million_panels_layout_s", layout);
    bench::PrintFigure("ui_million_panels_tests_per_panel", static_cast<double>(canvas.OverlapTests()) / kPanels);
    bench::PrintFigure("ui_million_panels_batches", static_cast<double>(canvas.Batches().size()));
}
