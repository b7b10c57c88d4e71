/*
 * Drives scrolling widgets as a finger, a script or a prefab would, and checks where they come to
 * rest: a paged view, a pull-to-refresh list and a list nested in another. The page and pull
 * fixtures lay their nodes out by hand, then the tests move time on with StepFrames and
 * StepSeconds, because page steps, glides and time-outs advance with the frames. Input comes by
 * three roads: direct calls of the drag handlers, the simulated pointer, and Lua functions that go
 * through the bindings. The outcome is read from the widgets' own fields, from node positions, or
 * from a string the Lua callbacks add to.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "app/ui_kit/behaviours/scroll_widgets.h"
#include "app/ui_kit/ui_kit_bindings.h"
#include "app/ui_kit/ui_kit_prefabs.h"
#include "engine/scene/frame_loop.h"
#include "engine/ui/clip.h"
#include "engine/ui/ui_event_test.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_prefab.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/ref.h"
#include "scripting/host/lua/state.h"
#include "scripting/host/timers/frame_timer_heap.h"

namespace qv {
namespace {

using ::testing::FloatNear;

/// A page view of 100 by 100 whose content holds `pages` pages, beside a row of indicators with a mark each.
class PageViews : public ui::UiEventTest {
protected:
    void Make(int pages) {
        Node& frame = Place("Frame", {0, 0}, {400, 300}).GetNode();
        ui::RectTransform& own = Place("PageView", {50, 50}, {100, 100}, &frame);
        own.GetNode().AddComponent<ui::Image>();
        auto& scroll = own.GetNode().AddComponent<ui::ScrollView>();
        scroll.vertical = false;
        scroll.inertia = false;
        ui::RectTransform& port = Place("Viewport", {0, 0}, {100, 100}, &own.GetNode());
        ui::RectTransform& content = Place("Content", {0, 0}, {100, 100}, &port.GetNode());
        Node& row = Place("Indicators", {50, 10}, {100, 20}, &frame).GetNode();
        for (int page = 0; page < pages; ++page) {
            Place("Page", {page * 100.0f, 0}, {100, 100}, &content.GetNode());
            Node& indicator = Place("Dot", {page * 20.0f, 0}, {20, 20}, &row).GetNode();
            // The mark of page 0 starts active and the others inactive, which agrees with the
            // index of 0 the view has before its first step.
            Place("Mark", {0, 0}, {20, 20}, &indicator).GetNode().SetActive(page == 0);
        }
        scroll.SetViewport(&port);
        scroll.SetContent(&content);
        // The page view is added last, when the scroll view already has its viewport and content
        // and the pages and indicators exist.
        view = &own.GetNode().AddComponent<PageView>();
        indicators = &row;
        // The tests read the content's width and posList right after Make, so the frames that work
        // them out are run here.
        test::StepFrames(2);
    }

    // Returns the index of the indicator whose mark is active by its own flag, or -1 when there is
    // none. With several active marks the highest index wins, as the loop goes on to the end.
    int MarkedPage() const {
        int k = 0, marked = -1;
        for (Node* dot : indicators->Children()) {
            for (Node* mark : dot->Children()) {
                if (mark->IsActiveSelf()) marked = k;
            }
            ++k;
        }
        return marked;
    }

    float Position() const { return view->rect->HorizontalNormalizedPosition(); }

    // Set by Make, or by the template test from the loaded prefab. The nodes belong to the canvas,
    // so both pointers are good only until their frame is destroyed.
    PageView* view = nullptr;
    Node* indicators = nullptr;
};

TEST_F(PageViews, ADragEndsOnTheNearestPageCarriedOnBySensitivity) {
    Make(3);
    EXPECT_EQ(view->content->Size().x, 300);
    // Three pages of 100 make a content of 300 in a viewport of 100, which leaves 200 to scroll:
    // page 1 lies at 100 / 200 = 0.5 and page 2 at 200 / 200 = 1.
    EXPECT_THAT(view->posList, ::testing::ElementsAre(0, 0.5f, 1));
    ui::PointerEventData data;
    view->rect->SetNormalizedPosition(0.5f, 0);
    view->OnBeginDrag(data);
    view->rect->SetNormalizedPosition(0.6f, 0);
    view->OnEndDrag(data);
    EXPECT_EQ(view->currentPageIndex, 1);
    view->sensitivity = 2;
    view->OnBeginDrag(data);
    view->rect->SetNormalizedPosition(0.6f, 0);
    view->OnBeginDrag(data);
    // Written after OnBeginDrag, so that the drag counts as one from 0.5 to 0.6. The place 0.6
    // alone is nearest to 0.5; to end on page 2 the sensitivity must carry it past 0.75, the
    // middle between 0.5 and 1.
    view->startDragHorizontal = 0.5f;
    view->OnEndDrag(data);
    EXPECT_EQ(view->currentPageIndex, 2);
    EXPECT_EQ(MarkedPage(), 2);
    // The index and the mark change as soon as the drag ends, while the view itself glides, so its
    // position is checked half a second later.
    test::StepSeconds(0.5);
    EXPECT_THAT(Position(), FloatNear(1, 0.01f));
}

TEST_F(PageViews, TheScriptsDragItOntoTheNearestPage) {
    lua::State lua{lua::StateType::Application};
    lua::Binder binder{lua};
    BindUiKit(binder);
    lua.Run(
        "function begin(node) PageView.Of(node):OnBeginDrag() end "
        "function finish(node) PageView.Of(node):OnEndDrag() end",
        "=test");
    Make(3);
    // The scripts pass no event data, unlike the calls from C++. From 0 to 0.6 the nearest of 0,
    // 0.5 and 1 is 0.5, which is page 1.
    lua::Ref::Global(lua, "begin").Call(&view->GetNode());
    view->rect->SetNormalizedPosition(0.6f, 0);
    lua::Ref::Global(lua, "finish").Call(&view->GetNode());
    EXPECT_EQ(view->currentPageIndex, 1);
    EXPECT_EQ(MarkedPage(), 1);
}

TEST_F(PageViews, LeftAloneItStepsForwardAndBackEveryThreeSeconds) {
    Make(3);
    // Counted from the end of Make, the checks fall at 2.9, 3.35, 6.35, 9.65 and 12.85 seconds,
    // clear of the steps near multiples of three. The pages seen are 0, 1, 0, 0, 1: the third page
    // is not among them, as the view turns back after one step.
    test::StepSeconds(2.9);
    EXPECT_EQ(view->currentPageIndex, 0);
    test::StepSeconds(0.45);
    EXPECT_EQ(view->currentPageIndex, 1);
    EXPECT_THAT(Position(), FloatNear(0.5f, 0.01f));
    EXPECT_EQ(MarkedPage(), 1);
    test::StepSeconds(3);
    EXPECT_EQ(view->currentPageIndex, 0);
    // Back at the start it stays a period more, with a move to where it is, then goes forward again.
    test::StepSeconds(3.3);
    EXPECT_EQ(view->currentPageIndex, 0);
    test::StepSeconds(3.2);
    EXPECT_EQ(view->currentPageIndex, 1);
}

TEST_F(PageViews, WithFewerThanTwoPagesItStaysAtTheStart) {
    for (const int pages : {1, 0}) {
        Make(pages);
        EXPECT_EQ(view->posList.size(), static_cast<size_t>(pages));
        // A single page fills the viewport and leaves nothing to scroll, so a place worked out as
        // a share of that range would be 0 / 0. The check keeps such a value out of the list.
        for (const float place : view->posList) EXPECT_TRUE(std::isfinite(place));
        // Seven seconds cover two periods, in which a view with somewhere to go would have
        // stepped.
        test::StepSeconds(7);
        ui::PointerEventData data;
        view->OnBeginDrag(data);
        view->OnEndDrag(data);
        EXPECT_EQ(view->currentPageIndex, 0) << pages;
        // The parent is the frame, which holds the indicators too, so the whole set goes before
        // the next round builds its own.
        view->GetNode().Parent()->Destroy();
        test::StepFrames(1);
    }
}

TEST_F(PageViews, TheTemplateIsAPageViewOfThreePagesThatStepsByItself) {
    RegisterUiKitPrefabs();
    Node* made = ui::LoadUiPrefab("UIPrefabs/PageView", &canvas->GetNode());
    ASSERT_TRUE(made);
    view = made->GetComponentInChildren<PageView>();
    ASSERT_TRUE(view);
    indicators = made->Find("Indicators");
    test::StepFrames(1);
    EXPECT_THAT(view->posList, ::testing::ElementsAre(0, 0.5f, 1));
    test::StepSeconds(3.3);
    EXPECT_EQ(view->currentPageIndex, 1);
    EXPECT_EQ(MarkedPage(), 1);
}

/// A vertical pull-to-refresh list of 100 by 100 over a content of 300, with the frame timers running.
class PullViews : public ui::UiEventTest {
protected:
    PullViews() {
        // The timer heap is static and outlives a fixture, so it is emptied before and after: a
        // timer left by another test could otherwise fire in this one.
        FrameTimerHeap::Reset();
        ticks = FrameLoop::On(Phase::Update).Connect([] { FrameTimerHeap::Tick(); });
        ui::RectTransform& frame = Place("List", {100, 100}, {100, 100});
        frame.GetNode().AddComponent<ui::Image>();
        view = &frame.GetNode().AddComponent<UIScrollView>();
        view->horizontal = false;
        view->inertia = false;
        ui::RectTransform& content = Place("Content", {0, 0}, {100, 300}, &frame.GetNode());
        // Anchored to the top edge and stretched across it, with the pivot at the top left: a size
        // delta of (0, 300) then means the list's width by 300 high, and position 0 is the top.
        // The size and position are set after the anchors and pivot because their meaning depends
        // on them. Pulling down makes y negative.
        content.SetAnchorMin({0, 1});
        content.SetAnchorMax({1, 1});
        content.SetPivot({0, 1});
        content.SetSizeDelta({0, 300});
        content.SetAnchoredPosition({0, 0});
        // The content does not take the pointer, so a press falls on the list's own image behind
        // it.
        content.GetNode().AddComponent<ui::Image>().SetRaycastTarget(false);
        view->SetContent(&content);
        lua.Run(
            "heard = '' function note(w) return function() heard = heard .. w .. ';' end end "
            "function value() return heard end",
            "=test");
        // note returns a closure that appends its word to heard, so the string records which
        // callbacks ran, how often and in what order.
        view->NoticeTriggeringFunc = lua::Ref::Global(lua, "note").Call<lua::Ref>("pulled");
        view->NoticeDragEndfunc = lua::Ref::Global(lua, "note").Call<lua::Ref>("released");
        view->DragOverCallFunction = lua::Ref::Global(lua, "note").Call<lua::Ref>("over");
        test::StepFrames(2);
    }
    ~PullViews() override { FrameTimerHeap::Reset(); }

    std::string Heard() { return lua::Ref::Global(lua, "value").Call<std::string>(); }

    /// Drags the content down by `pixels` and lets go.
    void Pull(float pixels) {
        MoveTo({150, 110});
        Press();
        // Eight equal moves, so the threshold is crossed in the middle of a drag with more moves
        // to come. A pull of 400 goes in steps of 50 and ends at y = -290, far outside the list;
        // the press keeps the drag going there.
        for (int k = 1; k <= 8; ++k) MoveTo({150, 110 - pixels * k / 8});
        Release();
    }

    lua::State lua{lua::StateType::Application};
    Subscription ticks;
    UIScrollView* view = nullptr;
};

TEST_F(PullViews, APullPastTheThresholdIsHeldUntilTheScriptsAreDoneOrTheTimeIsUp) {
    // Unrestricted movement lets the content follow the finger past its end, so a long pull really
    // takes it below -220.
    view->movementType = static_cast<int>(ui::ScrollView::Movement::Unrestricted);
    Pull(400);
    EXPECT_EQ(Heard(), "pulled;released;") << "told once per drag";
    EXPECT_LT(view->Content()->AnchoredPosition().y, -220) << "held where the finger left it";
    test::StepSeconds(1.5);
    EXPECT_EQ(Heard(), "pulled;released;");
    view->CallViewEnd(true);
    test::StepSeconds(0.2);
    EXPECT_EQ(Heard(), "pulled;released;over;");

    // Without the scripts, the time-out finishes it.
    Pull(400);
    // At 1.5 seconds the first pull was still held, and at 2.2 this one is finished, so the
    // time-out lies between. The first pull's own time-out would also have passed by now; the
    // exact string shows that it added no second "over".
    test::StepSeconds(2.2);
    EXPECT_EQ(Heard(), "pulled;released;over;pulled;released;over;");
}

TEST_F(PullViews, TheScriptsPullThroughTheViewAsAFingerWould) {
    lua::Binder binder{lua};
    BindUiKit(binder);
    view->movementType = static_cast<int>(ui::ScrollView::Movement::Unrestricted);
    lua.Run(R"(
        function pull(node)
            local list = UIScrollView.Of(node)
            list:OnBeginDrag(150, 110)
            list:OnDrag(150, -290)
            list:OnDrag(150, -300)
            list:OnEndDrag(150, -300)
        end
    )",
            "=test");
    lua::Ref::Global(lua, "pull").Call(&view->GetNode());
    EXPECT_EQ(Heard(), "pulled;released;");
    EXPECT_LT(view->Content()->AnchoredPosition().y, -220) << "held where the scripts left it";
}

// A vertical list in a vertical list, made from a template: the movement at the drag's start decides, once, which of
// the two scrolls, and equal movements go to the parent.
using NestedLists = ui::UiEventTest;

TEST_F(NestedLists, ANestedListTakesTheDragsAlongItsOwnDirectionAndHandsTheOthersToItsParent) {
    RegisterUiKitPrefabs();
    // The content paths start at the root of the description, not at the node that has the
    // component, hence "Content/Row/Inner" on Row itself.
    const char* description = R"({"name": "Outer", "size": [100, 100], "image": {"raycastTarget": true},
        "components": [{"type": "ScrollRectXYParent", "content": "Content", "movementType": 0, "inertia": false}],
        "children": [{"name": "Content", "size": [100, 300], "children": [
            {"name": "Row", "size": [100, 100], "image": {"raycastTarget": true},
             "components": [{"type": "ScrollRectXY", "content": "Content/Row/Inner", "movementType": 0,
                             "inertia": false}],
             "children": [{"name": "Inner", "size": [100, 300]}]}]}]})";
    struct Case {
        Vector2 start;
        bool childScrolls;
    };
    // In the case (5, 3), four steps give (20, 12) and the upward turn adds 40, so the whole
    // movement is (20, 52), mostly vertical. The parent must still scroll: a choice made anew
    // during the drag would go over to the child.
    for (const Case& drag : {Case{{3, 5}, true}, Case{{5, 3}, false}, Case{{4, 4}, false}}) {
        Node* outer = ui::BuildUiPrefab(description, "nested", &canvas->GetNode());
        ASSERT_TRUE(outer);
        auto* parent = outer->GetComponent<ScrollRectXYParent>();
        auto* child = outer->Find("Content/Row")->GetComponent<ScrollRectXY>();
        ASSERT_TRUE(parent && child);
        test::StepFrames(1);
        // The link runs both ways: the parent has the child in its list, and the child holds the
        // parent it passes drags to.
        ASSERT_EQ(parent->childs.size(), 1u);
        EXPECT_EQ(child->parent.Get(), parent);
        int ownBegins = 0;
        // Counts the drags the child takes as its own; one handed to the parent must not raise the
        // child's event.
        const Subscription heard = child->OnBeginDragEvent.Connect([&](ui::PointerEventData&) { ++ownBegins; });
        const float outerStart = parent->Content()->AnchoredPosition().y;
        const float innerStart = child->Content()->AnchoredPosition().y;

        // The finger starts along `start`, then turns straight up.
        Vector2 at = test::ScreenCentreOf(child->GetNode());
        MoveTo(at);
        Press();
        for (int k = 0; k < 4; ++k) MoveTo(at += drag.start);
        for (int k = 0; k < 4; ++k) MoveTo(at += Vector2(0, 10));
        Release();

        const std::string what = fmt::format("starting along ({}, {})", drag.start.x, drag.start.y);
        EXPECT_EQ(child->isSelf, drag.childScrolls) << what;
        EXPECT_EQ(ownBegins, drag.childScrolls ? 1 : 0) << what;
        EXPECT_EQ(child->Content()->AnchoredPosition().y != innerStart, drag.childScrolls) << what;
        EXPECT_EQ(parent->Content()->AnchoredPosition().y != outerStart, !drag.childScrolls) << what;
        // Removed at once, so the next round's lists do not lie over or under these and take their
        // presses.
        outer->DestroyImmediate();
    }
}

}  // namespace
}  // namespace qv
