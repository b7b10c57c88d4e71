/*
 * Sizes a cart panel to its grid and slides it between its resting place and one panel height
 * below. Enabling counts the items, sets the size, drops the panel by that height and starts the
 * opening slide; disabling gives back the size that OnCreate measured. Opening and closing share
 * one running task, so the latest request wins. OnCreate has to run first, since it reads the
 * measures that the others use.
 */
#include "app/ui_kit/behaviours/shop_car_scroll_view.h"

#include <regex>

#include "engine/scene/node.h"
#include "engine/tasks/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

namespace qv {
namespace {

constexpr float kDuration = 0.2f;

/// An item's name holds a digit; headers and spacers have none.
bool IsItem(const Node& node) {
    // The pattern has to cover the whole name, so it allows other characters around the digit:
    // "Item12" counts, "Header" does not.
    static const std::regex kItem(".*[0-9]{1,}.*");
    return std::regex_match(node.Name(), kItem);
}

int CountItems(Node& node) {
    int count = 0;
    // An inactive node takes its whole subtree out of the count.
    if (!node.IsActiveInHierarchy()) return 0;
    if (node.GetComponent<ui::LayoutElement>() && IsItem(node)) ++count;
    for (Node* child : node.Children()) count += CountItems(*child);
    return count;
}

}  // namespace

ShopCarScrollView::ShopCarScrollView(ui::GridLayoutGroup* grid, Node* shownWhileOpen)
    : gridLayout(grid), mask(shownWhileOpen) {}

void ShopCarScrollView::OnCreate() {
    for (Node* node = &GetNode(); node; node = node->Parent()) {
        if (const ui::Canvas* canvas = node->GetComponent<ui::Canvas>()) {
            _canvasScreenSize = canvas->Scaler().referenceResolution;
            break;
        }
    }
    const Vector2Int screen = ui::Canvas::ScreenSize();
    _realScreenSize = {static_cast<float>(screen.x), static_cast<float>(screen.y)};
    const ui::GridLayoutGroup* grid = gridLayout.Get();
    const ui::RectTransform* own = ui::RectTransform::Of(GetNode());
    if (!grid || !own) return;
    _ResetSizeDelta = own->SizeDelta();
    _cellSize = grid->CellSize();
    _spacing = grid->Spacing();
    // At least 1, because CalcShopCarHeight divides by it.
    _constraintCount = std::max(1, grid->ConstraintCount());
    _durationTime = kDuration;
}

void ShopCarScrollView::OnEnable() {
    CalcShopCarHeight();
}

void ShopCarScrollView::OnDisable() {
    if (ui::RectTransform* own = ui::RectTransform::Of(GetNode())) own->SetSizeDelta(_ResetSizeDelta);
}

void ShopCarScrollView::CalcShopCarHeight() {
    ui::GridLayoutGroup* grid = gridLayout.Get();
    ui::RectTransform* own = ui::RectTransform::Of(GetNode());
    if (!grid || !own) return;
    // Shown before counting, which matters where the grid lies under it: CountItems skips what is
    // inactive.
    if (Node* shown = mask.Get()) shown->SetActive(true);
    _curItemCount = CountItems(grid->GetNode());
    // Rounds up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows, and 14 items give 5, cut to 4.
    const int rows = std::min(kMaxRows, (_curItemCount + _constraintCount - 1) / _constraintCount);
    _curRowCount = rows;
    // Built on the original size, so repeated calls do not add up. A base height of 50, cells of
    // 100, spacing 10 and 3 rows give 10 + 110 * 2 + 50 = 280.
    realSize = {_ResetSizeDelta.x,
                _spacing.y + (_spacing.y + _cellSize.y) * static_cast<float>(rows - 1) + _ResetSizeDelta.y};
    own->SetSizeDelta(realSize);
    own->SetAnchoredPosition({0, -realSize.y});
    OpenShopCar();
}

void ShopCarScrollView::OpenShopCar() {
    Node* shown = mask.Get();
    ui::RectTransform* own = ui::RectTransform::Of(GetNode());
    if (!shown || !own) return;
    shown->SetActive(true);
    RectMoveTo(*own, {0, 0}, _durationTime, true);
}

void ShopCarScrollView::CloseShopCar() {
    Node* shown = mask.Get();
    ui::RectTransform* own = ui::RectTransform::Of(GetNode());
    if (!shown || !own) return;
    shown->SetActive(false);
    RectMoveTo(*own, {0, -own->SizeDelta().y}, _durationTime, false);
}

void ShopCarScrollView::RectMoveTo(ui::RectTransform& rect, Vector2 target, float duration, bool isOpen) {
    move_.Stop();
    move_ = Tasks().Start(Move(&rect, target, duration, isOpen));
}

Task ShopCarScrollView::Move(Handle<ui::RectTransform> rect, Vector2 target, float duration, bool isOpen) {
    ui::RectTransform* moved = rect.Get();
    if (!moved) co_return;
    // A slide planned to take no time arrives at once.
    if (duration <= 0) {
        moved->SetAnchoredPosition(target);
        if (!isOpen && GetNode().Parent()) GetNode().Parent()->SetActive(false);
        co_return;
    }
    const Vector2 speed = (target - moved->AnchoredPosition()) / duration;
    const float toPixels =
        _realScreenSize.y > 0 && _canvasScreenSize.y > 0 ? _canvasScreenSize.y / _realScreenSize.y : 1;
    // Each pass moves the panel twice, before the wait with the screen's scale and after it
    // without, so the slide runs faster than planned. From -280 to 0 in 0.2 seconds the speed is
    // 1400; at a scale of 1 and a step of 0.02 a pass covers 56 units, not 28.
    for (float left = duration; left >= 0;) {
        const float step = Clock::FixedDeltaTime();
        moved->SetAnchoredPosition(moved->AnchoredPosition() + speed * step / toPixels);
        co_await NextFixedStep();
        // The rectangle may be destroyed during the wait, so the handle is asked again.
        if (!(moved = rect.Get())) co_return;
        moved->SetAnchoredPosition(moved->AnchoredPosition() + speed * step);
        const float y = moved->AnchoredPosition().y;
        // Opening is measured against 0, closing against the target; the exact place is then set,
        // as a step may overshoot.
        if (isOpen ? y >= 0 : y <= target.y) {
            moved->SetAnchoredPosition(target);
            if (!isOpen && GetNode().Parent()) GetNode().Parent()->SetActive(false);
            co_return;
        }
        left -= step;
    }
}

}  // namespace qv
