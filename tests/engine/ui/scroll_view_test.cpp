/*
 * Drives a ScrollView with injected mouse input and checks where its content ends up, what it
 * reports and what is drawn or hit. The fixture builds a masked viewport over a column that is 200
 * pixels too tall, and steps frames so that the tests start from a finished layout. Scrolling
 * shows in the content's anchored y, which is 0 at the top and 200 at the end, while the
 * normalised position runs the other way, from 1 to 0. Tests that need an exact resting place
 * switch inertia off first.
 */
#include <gmock/gmock.h>

#include "engine/render/mesh.h"
#include "engine/ui/clip.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/range_controls.h"
#include "engine/ui/scroll_view.h"
#include "ui_event_test.h"

namespace qv::ui {
namespace {

using ::testing::FloatNear;

/// A view of 100 by 100 at (50, 50) over a column of ten rows of 30 pixels, which a fitter makes 300 high, with its
/// top at the view's top.
class ScrollViews : public UiEventTest {
protected:
    ScrollViews() {
        RectTransform& frame = Place("Scroll", {50, 50}, {100, 100});
        view = &frame.GetNode().AddComponent<ScrollView>();
        view->horizontal = false;
        RectTransform& port = Place("Viewport", {0, 0}, {100, 100}, &frame.GetNode());
        port.GetNode().AddComponent<RectMask2D>();
        content = &Place("Content", {0, 0}, {100, 0}, &port.GetNode());
        // Anchors and pivot at the top make the column grow downward as the fitter sizes it, and
        // make the anchored y equal to the distance scrolled.
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0, 1});
        // With x anchors at 0 and 1 the delta is added to the viewport's width, so the 100 given
        // to Place would make the content 200 wide.
        content->SetSizeDelta({0, 0});
        content->SetAnchoredPosition({0, 0});
        auto& column = content->GetNode().AddComponent<VerticalLayoutGroup>();
        column.SetChildForceExpandHeight(false);
        content->GetNode().AddComponent<ContentSizeFitter>().SetVerticalFit(2);
        for (int k = 0; k < 10; ++k) {
            RectTransform& row = Place("Row", {0, 0}, {100, 30}, &content->GetNode());
            row.GetNode().AddComponent<LayoutElement>().SetPreferredHeight(30);
            // The image gives a row its one quad to draw and a target for rays; the tests of
            // drawing, dragging and raycasts depend on it.
            row.GetNode().AddComponent<Image>();
        }
        view->SetViewport(&port);
        view->SetContent(content);
        view->onValueChanged.Connect([this](Vector2 position) { positions.push_back(position); }).Detach();
        test::StepFrames(2);
    }

    // Spreads the movement over `steps` frames, so the same distance in fewer steps is a faster
    // drag. From y 60 to 160 in 4 steps the pointer stops at 85, 110, 135 and 160. Release takes a
    // frame of its own, in which content with inertia may already glide.
    void Drag(Vector2 from, Vector2 to, int steps = 4) {
        MoveTo(from);
        Press();
        for (int k = 1; k <= steps; ++k) {
            MoveTo(Vector2::Lerp(from, to, static_cast<float>(k) / steps));
        }
        Release();
    }

    ScrollView* view = nullptr;
    RectTransform* content = nullptr;
    std::vector<Vector2> positions;
};

TEST_F(ScrollViews, ADragOnARowScrollsTheContentAndReportsTheNormalisedPosition) {
    EXPECT_EQ(content->Size().y, 300);
    EXPECT_THAT(view->VerticalNormalizedPosition(), FloatNear(1, 1e-4f));
    view->inertia = false;
    // Up by 100 of the 200 hidden pixels: half way.
    Drag({100, 60}, {100, 160});
    EXPECT_THAT(content->AnchoredPosition().y, FloatNear(100, 1e-3f));
    ASSERT_FALSE(positions.empty());
    // 100 of 200 pixels scrolled leaves 1 - 100 / 200.
    EXPECT_THAT(positions.back().y, FloatNear(0.5f, 1e-4f));
    EXPECT_FALSE(view->horizontal && content->AnchoredPosition().x != 0);

    // The second argument is the axis, 1 for vertical; position 0 is the end of the list.
    view->SetNormalizedPosition(0, 1);
    EXPECT_THAT(content->AnchoredPosition().y, FloatNear(200, 1e-3f));
}

TEST_F(ScrollViews, ElasticContentComesBackAndClampedContentNeverLeaves) {
    view->inertia = false;
    // Pulled 80 pixels down past its top, it follows less than that, and springs back once let go.
    MoveTo({100, 140});
    Press();
    MoveTo({100, 100});
    MoveTo({100, 60});
    // Read while the button is still down, which Drag would not allow: after the release the
    // content is already on its way back.
    const float pulled = content->AnchoredPosition().y;
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -80);
    Release();
    test::StepSeconds(2);
    EXPECT_THAT(content->AnchoredPosition().y, FloatNear(0, 0.5f));

    view->movementType = static_cast<int>(ScrollView::Movement::Clamped);
    Drag({100, 140}, {100, 60});
    EXPECT_THAT(content->AnchoredPosition().y, FloatNear(0, 1e-3f));
    // 230 pixels up is 30 more than there is to scroll, so the end must hold it at 200.
    Drag({100, 60}, {100, 290});
    EXPECT_THAT(content->AnchoredPosition().y, FloatNear(200, 1e-3f));
}

TEST_F(ScrollViews, ALetGoContentGlidesAndSlowsDown) {
    Drag({100, 60}, {100, 100}, 2);
    const float released = content->AnchoredPosition().y;
    ASSERT_GT(view->Velocity().y, 0);
    test::StepFrames(5);
    const float later = content->AnchoredPosition().y;
    EXPECT_GT(later, released);
    test::StepSeconds(5);
    // An exact comparison: the velocity has to become zero, not merely very small.
    EXPECT_EQ(view->Velocity(), Vector2());
}

TEST_F(ScrollViews, TheWheelAndAScrollbarMoveIt) {
    RectTransform& track = Place("Bar", {150, 50}, {10, 100});
    auto& bar = track.GetNode().AddComponent<Scrollbar>();
    bar.SetDirection(Direction::BottomToTop, false);
    view->SetVerticalScrollbar(&bar);
    test::StepFrames(1);
    // The handle's size is the visible share of the content, 100 of 300 pixels.
    EXPECT_THAT(bar.Size(), FloatNear(100.0f / 300, 1e-4f));
    EXPECT_THAT(bar.Value(), FloatNear(1, 1e-4f));

    bar.SetValue(0);
    // No frame is stepped in between, so the bar must move the content as soon as its value is
    // set.
    EXPECT_THAT(content->AnchoredPosition().y, FloatNear(200, 1e-3f));

    // The pointer has to be over the view for a frame before the wheel turns, as the wheel goes to
    // what lies beneath it.
    input::inject::MouseTo({100, 100});
    test::StepFrames(1);
    input::inject::Scroll({0, 1});
    test::StepFrames(2);
    EXPECT_LT(content->AnchoredPosition().y, 200);
}

TEST_F(ScrollViews, AnAutoHidingBarShowsOnlyWhileTheContentOverflows) {
    RectTransform& track = Place("Bar", {150, 50}, {10, 100});
    auto& bar = track.GetNode().AddComponent<Scrollbar>();
    view->SetVerticalScrollbar(&bar);
    view->SetVerticalScrollbarVisibility(static_cast<int>(ScrollView::Visibility::AutoHide));
    test::StepFrames(1);
    EXPECT_TRUE(track.GetNode().IsActiveSelf());
    std::vector<Node*> rows;
    // The rows are copied first, so that destroying them cannot disturb the walk over the
    // children.
    for (Node* row : content->GetNode().Children()) rows.push_back(row);
    for (size_t k = 3; k < rows.size(); ++k) rows[k]->Destroy();
    test::StepFrames(3);
    // Three rows of 30 are shorter than the view of 100, so nothing overflows.
    EXPECT_EQ(content->Size().y, 90);
    EXPECT_FALSE(track.GetNode().IsActiveSelf());
}

TEST_F(ScrollViews, OnlyTheRowsInViewAreDrawn) {
    const auto quads = [&] {
        size_t count = 0;
        // Four vertices make a quad, and the rows are the only images on this canvas, so the sum
        // is the number of rows drawn.
        for (const CanvasBatch& batch : canvas->Batches()) count += batch.mesh->GetGeometry().positions.size() / 4;
        return count;
    };
    // Rows of 30 behind a view of 100: four show, the last of them cut.
    EXPECT_EQ(quads(), 4u);
    // Half way is 100 down, showing 100 to 200: rows 3 to 6, counted from 0.
    view->SetNormalizedPosition(0.5f, 1);
    test::StepFrames(1);
    EXPECT_EQ(quads(), 4u);
    // 0.425 of 200 is 85 down, showing 85 to 185: rows 2 to 6.
    view->SetNormalizedPosition(0.575f, 1);
    test::StepFrames(1);
    EXPECT_EQ(quads(), 5u) << "at 85 down, a row is cut at either edge";
}

TEST_F(ScrollViews, AnExpandingBarTakesItsRoomFromAStretchedViewPortOnlyWhileItShows) {
    RectTransform& port = *view->Viewport();
    // Place pins the viewport at a fixed size; stretched over the view, it can give up width to
    // the bar.
    port.SetAnchorMin({0, 0});
    port.SetAnchorMax({1, 1});
    port.SetSizeDelta({0, 0});
    RectTransform& track = Place("Bar", {90, 0}, {10, 100}, &view->GetNode());
    // No visibility is set, so this is the default behaviour: the 10 pixels of the bar come off
    // the 100 of the viewport.
    view->SetVerticalScrollbar(&track.GetNode().AddComponent<Scrollbar>());
    test::StepFrames(1);
    EXPECT_EQ(port.Size(), Vector2(90, 100));
    std::vector<Node*> rows;
    for (Node* row : content->GetNode().Children()) rows.push_back(row);
    for (size_t k = 2; k < rows.size(); ++k) rows[k]->Destroy();
    test::StepFrames(3);
    EXPECT_FALSE(track.GetNode().IsActiveSelf());
    EXPECT_EQ(port.Size(), Vector2(100, 100));
}

TEST_F(ScrollViews, RaysOutsideTheClipReachNoRow) {
    // The last row lies far below the view; what the pointer is over there is nothing of the list.
    const std::vector<RaycastResult> inside = EventSystem::Current().RaycastAll({100, 140});
    // This point is 130 below the content's top, where row 4 spans 120 to 150; only the clip keeps
    // the ray from hitting it.
    const std::vector<RaycastResult> below = EventSystem::Current().RaycastAll({100, 20});
    EXPECT_FALSE(inside.empty());
    EXPECT_TRUE(below.empty());
}

}  // namespace
}  // namespace qv::ui
