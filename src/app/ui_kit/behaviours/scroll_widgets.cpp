/*
 * Drives a view that reports strong pulls to the scripts, a nested view that shares drags with its
 * parent, and a pager. The first withholds the end of a pulled drag from its base class until a
 * timer or a script lets FinishDrag deliver it. The nested view decides at the start of a drag who
 * gets it, and the moves and the end follow that choice. The pager's drags and automatic steps
 * only set a target and restart a clock; Update does the gliding.
 */
#include "app/ui_kit/behaviours/scroll_widgets.h"

#include <cmath>

#include "engine/scene/node.h"
#include "engine/tasks/clock.h"
#include "engine/ui/rect_transform.h"
#include "scripting/host/timers/frame_timer_heap.h"

namespace qv {
namespace {

constexpr uint32_t kHoldMilliseconds = 2000;
constexpr uint32_t kLuaFinishMilliseconds = 100;
constexpr float kStepSeconds = 3;

void CallIfSet(const lua::Ref& function) {
    if (function) function.Call();
}

}  // namespace

void UIScrollView::OnBeginDrag(ui::PointerEventData& data) {
    ScrollView::OnBeginDrag(data);
}

void UIScrollView::OnDrag(ui::PointerEventData& data) {
    const ui::RectTransform* view = Content();
    // `triggering` stays set until FinishDrag, so a long pull gives one notice. Content at -221
    // counts, at -220 not yet.
    if (!triggering && view && view->AnchoredPosition().y < -kThreshold && NoticeTriggeringFunc) {
        triggering = true;
        NoticeTriggeringFunc.Call();
    }
    ScrollView::OnDrag(data);
}

void UIScrollView::OnEndDrag(ui::PointerEventData& data) {
    cacheEventData = data;
    const ui::RectTransform* view = Content();
    const float y = view ? view->AnchoredPosition().y : 0;
    const float height = view ? view->Size().y : 0;
    // Past the end means beyond the content's own height: content 1000 units high must go above
    // 1220. Where the matching script function is not set, the drag finishes at once.
    if (y < -kThreshold && NoticeDragEndfunc) {
        NoticeDragEndfunc.Call();
        StartFinishTimer(kHoldMilliseconds);
    } else if (y > height + kThreshold && NoticeEndFunc) {
        NoticeEndFunc.Call();
        StartFinishTimer(kHoldMilliseconds);
    } else {
        FinishDrag();
    }
}

void UIScrollView::CallViewEnd(bool luaCall) {
    if (!luaCall) return FinishDrag();
    // The running timer goes first, since StartFinishTimer overwrites `timerID` and the old one
    // could then no longer be deleted.
    FrameTimerHeap::DelTimer(timerID);
    StartFinishTimer(kLuaFinishMilliseconds);
}

void UIScrollView::StartFinishTimer(uint32_t milliseconds) {
    Handle<UIScrollView> self = this;
    timerID = FrameTimerHeap::AddTimer(milliseconds, 0, [self] {
        if (UIScrollView* view = self.Get()) view->FinishDrag();
    });
}

void UIScrollView::FinishDrag() {
    // Empty when the drag has already been finished: a second call skips the base class but still
    // calls DragOverCallFunction.
    if (cacheEventData) ScrollView::OnEndDrag(*cacheEventData);
    triggering = false;
    cacheEventData.reset();
    FrameTimerHeap::DelTimer(timerID);
    CallIfSet(DragOverCallFunction);
}

void UIScrollView::OnDestroy() {
    FrameTimerHeap::DelTimer(timerID);
}

void ScrollRectXYParent::CollectChilds() {
    // Runs on enabling and again on start, so without this the children would be listed twice.
    childs.clear();
    for (ScrollRectXY* child : GetNode().GetComponentsInChildren<ScrollRectXY>()) {
        child->SetParent(this);
        childs.emplace_back(child);
    }
}

void ScrollRectXY::OnBeginDrag(ui::PointerEventData& data) {
    // A mouse has no touches: its own movement decides.
    const float dx = std::abs(data.delta.x);
    const float dy = std::abs(data.delta.y);
    // A movement of (3, 5) is taken by a vertical view; equal parts, zero included, go to the
    // parent. The choice holds until the next drag begins.
    isSelf = vertical ? dx < dy : dx > dy;
    if (isSelf) {
        OnBeginDragEvent.EmitGuarded(data);
        ScrollView::OnBeginDrag(data);
    } else if (ScrollRectXYParent* above = parent.Get()) {
        above->OnBeginDrag(data);
    }
}

void ScrollRectXY::OnDrag(ui::PointerEventData& data) {
    if (isSelf) {
        OnDragEvent.EmitGuarded(data);
        ScrollView::OnDrag(data);
    } else if (ScrollRectXYParent* above = parent.Get()) {
        above->OnDrag(data);
    }
}

void ScrollRectXY::OnEndDrag(ui::PointerEventData& data) {
    if (isSelf) {
        OnEndDragEvent.EmitGuarded(data);
        ScrollView::OnEndDrag(data);
    } else if (ScrollRectXYParent* above = parent.Get()) {
        above->OnEndDrag(data);
    }
}

void PageView::Start() {
    GetData();
}

void PageView::GetData() {
    Node& own = GetNode();
    Node* parentNode = own.Parent();
    const auto child = [](Node* node, int index) -> Node* {
        if (!node) return nullptr;
        int k = 0;
        for (Node* found : node->Children()) {
            if (k++ == index) return found;
        }
        return nullptr;
    };
    // The row of indicators is a sibling of this view, while the content is the first child of the
    // view's first child.
    imageParent = child(parentNode, currentScrollview == 1 ? 0 : 1);
    Node* contentNode = child(child(&own, 0), 0);
    content = contentNode ? ui::RectTransform::Of(*contentNode) : nullptr;
    rect = own.GetComponent<ui::ScrollView>();
    posList.clear();
    ui::RectTransform* pages = content.Get();
    const ui::RectTransform* frame = ui::RectTransform::Of(own);
    if (!pages || !frame) return;
    const Vector2 size = frame->Size();
    const int count = pages->GetNode().ChildCount();
    pages->SetSizeWithCurrentAnchors(0, size.x * static_cast<float>(count));
    pages->SetSizeWithCurrentAnchors(1, size.y);
    const float width = pages->Size().x;
    // With one page there is nothing to scroll over: its place is the start.
    for (int page = 0; page < count; ++page) {
        // The normalized position at which a page fills the view: three pages of 300 make the
        // content 900 wide, so the places are 0, 0.5 and 1.
        posList.push_back(width > size.x ? size.x * static_cast<float>(page) / (width - size.x) : 0);
    }
}

void PageView::Update() {
    const float dt = Clock::DeltaTime();
    if (!stopMove) {
        if (isDrag) return;
        startTime += dt;
        // The share grows with the time since the start and reaches the target exactly at 1; with
        // `smooting` at 4 that takes a quarter of a second.
        const float t = std::min(startTime * smooting, 1.0f);
        if (ui::ScrollView* view = rect.Get()) {
            view->SetNormalizedPosition(std::lerp(view->HorizontalNormalizedPosition(), targetHorizontal, t), 0);
        }
        if (startTime * smooting <= 1) return;
        stopMove = true;
    }
    if (!CanPage()) return;
    // Counted only while no glide runs; a glide after a drag interrupts the wait without resetting
    // it.
    nextData -= dt;
    if (nextData <= 0) {
        stopMove = false;
        ChangePage();
        nextData = kStepSeconds;
    }
}

void PageView::ChangePage() {
    if (!imageParent || !CanPage()) return;
    const int leaving = currentPageIndex;
    // Above page 0 a call steps back one page. The first call at page 0 after that only turns
    // `isNext`, and the following one moves to page 1.
    if (currentPageIndex > 0) {
        isNext = false;
        currentPageIndex -= 1;
    } else if (!isNext) {
        isNext = true;
        startTime = 0;
        return;
    } else {
        currentPageIndex += 1;
    }
    // GetData may have found fewer pages since the last step.
    currentPageIndex = std::min(currentPageIndex, static_cast<int>(posList.size()) - 1);
    targetHorizontal = posList[currentPageIndex];
    ShowMark(leaving, false);
    ShowMark(currentPageIndex, true);
    startTime = 0;
}

// Moves only the marks; the caller sets the target to scroll to.
void PageView::SetPageIndex(int index) {
    if (index == currentPageIndex) return;
    ShowMark(currentPageIndex, false);
    ShowMark(index, true);
    currentPageIndex = index;
}

void PageView::ShowMark(int page, bool shown) const {
    Node* row = imageParent.Get();
    if (!row || page < 0) return;
    int k = 0;
    for (Node* indicator : row->Children()) {
        if (k++ != page) continue;
        for (Node* mark : indicator->Children()) {
            mark->SetActive(shown);
            break;
        }
    }
}

void PageView::OnBeginDrag(ui::PointerEventData& /*data*/) {
    isDrag = true;
    if (ui::ScrollView* view = rect.Get()) startDragHorizontal = view->HorizontalNormalizedPosition();
}

void PageView::OnEndDrag(ui::PointerEventData& /*data*/) {
    isDrag = false;
    ui::ScrollView* view = rect.Get();
    if (!view || !CanPage()) return;
    const float position = view->HorizontalNormalizedPosition();
    // Carries the drop point on by a share of the dragged distance. With `sensitivity` 0 and
    // places 0, 0.5 and 1, a drag from 0 to 0.3 settles on page 1, as 0.2 is less than 0.3; a tie
    // keeps the lower page.
    const float carried = std::clamp(position + (position - startDragHorizontal) * sensitivity, 0.0f, 1.0f);
    int nearest = 0;
    for (int page = 1; page < static_cast<int>(posList.size()); ++page) {
        if (std::abs(posList[page] - carried) < std::abs(posList[nearest] - carried)) nearest = page;
    }
    SetPageIndex(nearest);
    targetHorizontal = posList[nearest];
    // Without this the share in Update could already be 1, and the view would jump instead of
    // gliding.
    startTime = 0;
    stopMove = false;
}

}  // namespace qv
