// A list of 1,000 rows behind a view port of 400 by 300 at 1280 by 720: each row a background and a label, stacked by a
// column whose size fitter makes the content as high as its rows, clipped by a rectangular mask. Each frame moves the
// content and builds the draw list, as a glide after a drag does. It measures the processor time of such a frame,
// and counts the quads drawn, which only the rows in view give.

#include <fmt/core.h>

#include "engine/render/mesh.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/clip.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "measure.h"

namespace qv::ui {
namespace {

constexpr int kRows = 1000;
constexpr float kRowHeight = 30;

RectTransform& Element(Node& parent, const char* name) {
    return Node::Create(name, &parent).AddComponent<RectTransform>();
}

RectTransform& Stretched(Node& parent, const char* name) {
    RectTransform& rect = Element(parent, name);
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    rect.SetAnchoredPosition({});
    return rect;
}

ScrollView& Build(Canvas& canvas) {
    RectTransform& frame = Element(canvas.GetNode(), "Scroll");
    frame.SetSizeDelta({400, 300});
    ScrollView& view = frame.GetNode().AddComponent<ScrollView>();
    view.horizontal = false;
    RectTransform& port = Stretched(frame.GetNode(), "Viewport");
    port.GetNode().AddComponent<RectMask2D>();
    RectTransform& content = Element(port.GetNode(), "Content");
    content.SetAnchorMin({0, 1});
    content.SetAnchorMax({1, 1});
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, 0});
    content.SetAnchoredPosition({});
    auto& column = content.GetNode().AddComponent<VerticalLayoutGroup>();
    column.SetChildForceExpandHeight(false);
    content.GetNode().AddComponent<ContentSizeFitter>().SetVerticalFit(
        static_cast<int>(ContentSizeFitter::FitMode::PreferredSize));
    for (int row = 0; row < kRows; ++row) {
        RectTransform& line = Element(content.GetNode(), "Row");
        line.GetNode().AddComponent<LayoutElement>().SetPreferredHeight(kRowHeight);
        line.GetNode().AddComponent<Image>().SetColor(row % 2 ? Color(0.2f, 0.2f, 0.3f) : Color(0.3f, 0.3f, 0.4f));
        Text& label = Stretched(line.GetNode(), "Label").GetNode().AddComponent<Text>();
        label.SetText(fmt::format("{}. Player {} 120 pts", row + 1, row * 7 % 1000));
        label.SetFontSize(14);
    }
    view.SetViewport(&port);
    view.SetContent(&content);
    return view;
}

}  // namespace
}  // namespace qv::ui

int main() {
    using namespace qv;
    using namespace qv::ui;
    Canvas::SetScreenSize({1280, 720});
    Canvas& canvas = Node::Create("Canvas").AddComponent<Canvas>();
    ScrollView& view = Build(canvas);
    UiSystem::LayoutAll();

    constexpr int kFrames = 2000;
    size_t quads = 0;
    const double frame = bench::SecondsOf([&] {
        for (int k = 0; k < kFrames; ++k) {
            // Down the list and back, a little further each frame.
            const float t = static_cast<float>(k % 400) / 400;
            view.SetNormalizedPosition(1 - (k / 400 % 2 ? 1 - t : t), 1);
            UiSystem::LayoutAll();
            quads = 0;
            for (const render::DrawItem& item : UiSystem::OverlayList().items) {
                quads += item.mesh->GetGeometry().positions.size() / 4;
            }
        }
    });
    bench::PrintFigure("ui_scroll_us", frame / kFrames * 1e6);
    bench::PrintFigure("ui_scroll_quads", static_cast<double>(quads));
    FrameLoop::Reset();
}
