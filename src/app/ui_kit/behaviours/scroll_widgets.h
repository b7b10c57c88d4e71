#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/scroll_view.h"
#include "scripting/host/lua/ref.h"

namespace qv {

/// A scroll view that tells the scripts when its content is pulled far down past its top, or far up past its end,
/// and then holds the content there until the scripts say they are done (`CallViewEnd`) or a time-out ends it.
class UIScrollView : public ui::ScrollView {
public:
    /// How far, in units of the content's anchored position, a pull counts.
    static constexpr float kThreshold = 220;

    /// Called without arguments: once per drag when first pulled down past the threshold; when a drag ends pulled
    /// down; when it ends pulled up past the end; when a drag is finished.
    lua::Ref NoticeTriggeringFunc, NoticeDragEndfunc, NoticeEndFunc, DragOverCallFunction;
    uint32_t timerID = UINT32_MAX;
    bool triggering = false;

    void OnBeginDrag(ui::PointerEventData& data) override;
    void OnDrag(ui::PointerEventData& data) override;
    void OnEndDrag(ui::PointerEventData& data) override;
    /// Finishes the held drag: at once, or 100 ms after a script's call.
    void CallViewEnd(bool luaCall);

private:
    void OnDestroy() override;
    void FinishDrag();
    void StartFinishTimer(uint32_t milliseconds);

    std::optional<ui::PointerEventData> cacheEventData;
    /// Lets a timer that outlives the view find nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class ScrollRectXY;

/// A scroll view whose nested `ScrollRectXY`s hand it the drags that they do not take.
class ScrollRectXYParent final : public UIScrollView {
public:
    std::vector<Handle<ScrollRectXY>> childs;

private:
    void OnEnable() override { CollectChilds(); }
    /// A template makes the parent before the lists below it, so the first frame collects them again.
    void Start() override { CollectChilds(); }
    void CollectChilds();
};

/// A scroll view nested in a `ScrollRectXYParent`: at the start of each drag it takes the drag when the pointer moves
/// along its own direction (vertical for a vertical one), and otherwise hands the whole drag to its parent.
class ScrollRectXY final : public ui::ScrollView {
public:
    Handle<ScrollRectXYParent> parent;
    bool isSelf = false;
    Signal<ui::PointerEventData&> OnBeginDragEvent, OnDragEvent, OnEndDragEvent;

    void SetParent(ScrollRectXYParent* view) { parent = view; }
    void OnBeginDrag(ui::PointerEventData& data) override;
    void OnDrag(ui::PointerEventData& data) override;
    void OnEndDrag(ui::PointerEventData& data) override;
};

/// A horizontal page view over the scroll view on its node: it snaps to whole pages after a drag, steps between
/// pages by itself every 3 seconds, and marks the indicator of the current page. With fewer than two pages it stays
/// at the start and steps nothing.
class PageView final : public Behaviour, public ui::BeginDragHandler, public ui::EndDragHandler {
public:
    Handle<ui::ScrollView> rect;
    Handle<ui::RectTransform> content;
    Handle<Node> imageParent;
    std::vector<float> posList;
    int currentPageIndex = 0;
    float targetHorizontal = 0;
    bool isDrag = false;
    bool stopMove = true;
    float startTime = 0;
    float smooting = 4;
    float sensitivity = 0;
    int currentScrollview = 0;
    float startDragHorizontal = 0;
    float nextData = 3;
    bool isNext = true;
    /// Kept for the scripts, which may call it; the page view itself never does.
    lua::Ref OnPageChanged;

    /// Measures the pages again and lays the content out, one page a view's width.
    void GetData();
    /// One automatic step.
    void ChangePage();
    void SetPageIndex(int index);
    void OnBeginDrag(ui::PointerEventData& data) override;
    void OnEndDrag(ui::PointerEventData& data) override;

private:
    void Start() override;
    void Update() override;
    void ShowMark(int page, bool shown) const;
    /// Whether there are pages enough to move between.
    bool CanPage() const { return posList.size() >= 2; }
};

}  // namespace qv
