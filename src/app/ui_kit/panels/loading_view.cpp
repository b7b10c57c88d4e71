/*
 * Keeps one loading page outside the scenes and writes the map name, progress and current step
 * into it. `Instance` makes the page hidden on first use, and again if it has gone; `Show` resets
 * and reveals it, and `Close` merely hides it for the next map. `Show` also stores the orientation
 * that `SetMapName` passes on, so it should come first.
 */
#include "app/ui_kit/panels/loading_view.h"

#include <algorithm>
#include <cmath>

#include "app/ui_kit/text/loading_labels.h"
#include "app/ui_kit/ui_kit_hooks.h"
#include "engine/input/input.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab.h"

namespace qv {
namespace {

Handle<LoadingView>& Page() {
    static Handle<LoadingView> view;
    return view;
}

}  // namespace

LoadingView* LoadingView::Instance() {
    if (!Page()) {
        Node* page = ui::LoadUiPrefab(kTemplate);
        if (!page) return nullptr;
        page->MoveToScene(Scene::Persistent());
        // Hidden at first, so that a setter which needs the page does not bring it on screen.
        page->SetActive(false);
        Page() = page->GetComponent<LoadingView>();
    }
    return Page().Get();
}

void LoadingView::Show(bool isVertical) {
    LoadingView* view = Instance();
    if (!view) return;
    view->isVertical_ = isVertical;
    view->GetNode().SetActive(true);
    // The page is reused, so without this it would open with the last map's progress.
    view->SetProgress(0, "");
    if (auto* tips = view->GetNode().GetComponentInChildren<TipsUtil>()) {
        tips->isVertical = isVertical;
        tips->StartUpdate();
    }
}

void LoadingView::Close() {
    // Asks `Page` rather than `Instance`, so closing never makes a page just to hide it.
    if (LoadingView* view = Page().Get()) view->GetNode().SetActive(false);
}

void LoadingView::SetMapName(const std::string& name) {
    if (auto* label = GetNode().GetComponentInChildren<MapNameUtil>(Inactive::Include)) {
        label->SetMapName(name, isVertical_);
    }
}

void LoadingView::SetProgress(float share, const std::string& text) {
    // Infinite shares and NaN count as 0, since clamping would let NaN through to the integer
    // conversion below.
    const float shown = std::isfinite(share) ? std::clamp(share, 0.0f, 1.0f) : 0.0f;
    // The fill is a plain rectangle whose right edge follows the share, which needs no picture to cut.
    if (Node* fill = GetNode().Find("Bar/Fill")) {
        if (auto* rect = ui::RectTransform::Of(*fill)) rect->SetAnchorMax({shown, rect->AnchorMax().y});
    }
    if (auto* percent = ui::PartAt<ui::Text>(GetNode(), "Bar/Percent")) {
        // The percentage is cut, not rounded: a share of 0.756 with the text "Maps" reads "Maps
        // 75%".
        percent->SetText(fmt::format("{}{}{}%", text, text.empty() ? "" : " ", static_cast<int>(shown * 100)));
    }
}

void LoadingView::SetTip(const std::string& tip) {
    if (auto* status = ui::PartAt<ui::Text>(GetNode(), "Status")) status->SetText(tip);
    if (auto* tips = GetNode().GetComponentInChildren<TipsUtil>()) tips->LeaveOut(tip);
}

void LoadingView::Update() {
    if (!input::WentDown(input::KeyCode::Escape)) return;
    if (const auto& quit = UiKitHooks::Get().quitLoading) quit();
}

}  // namespace qv
