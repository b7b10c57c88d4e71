/*
 * Feeds injected mouse, wheel and finger input to the event system and checks which nodes hear of
 * it, and in what order. Images carry a Recorder that appends its node's name and the event to one
 * shared journal. Injected input takes effect when a frame is stepped, and the journal is then
 * compared entry by entry, so events of setup moves have to be cleared first. The later tests
 * alter the canvas's scale, its screen area or an element's numbers and click to show that hits
 * follow.
 */
#include "engine/ui/event_system.h"

#include "engine/render/mesh.h"
#include "engine/ui/ui_system.h"
#include "ui_event_test.h"

namespace qv::ui {
namespace {

using input::KeyCode;
using testing::ElementsAre;
using testing::IsEmpty;

// Global because the Recorders are given no link to the test that adds them. An entry is the
// node's name, a space and the event, such as "B down".
std::vector<std::string> journal;

/// Writes down the pointer events that reach its node.
class Recorder final : public Component,
                       public PointerEnterHandler,
                       public PointerExitHandler,
                       public PointerDownHandler,
                       public PointerUpHandler,
                       public PointerClickHandler,
                       public BeginDragHandler,
                       public DragHandler,
                       public EndDragHandler,
                       public DropHandler,
                       public ScrollHandler {
public:
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    // The sign of the pointer's id tells the devices apart: a finger counts from 0 and gives
    // "tap", the mouse has a negative id and gives "click".
    void OnPointerClick(PointerEventData& data) override { Note(data.pointerId >= 0 ? "tap" : "click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin drag"); }
    void OnDrag(PointerEventData& data) override { Note(fmt::format("drag {}", data.position.x)); }
    void OnEndDrag(PointerEventData&) override { Note("end drag"); }
    void OnDrop(PointerEventData&) override { Note("drop"); }
    void OnScroll(PointerEventData& data) override { Note(fmt::format("scroll {}", data.scrollDelta.y)); }

private:
    void Note(const std::string& what) { journal.push_back(GetNode().Name() + " " + what); }
};

class EventSystemTest : public UiEventTest {
protected:
    // GoogleTest makes a new fixture for each test, so clearing here keeps the global journal from
    // carrying events into the next one.
    EventSystemTest() { journal.clear(); }

    /// An image that records its events.
    Image& Add(const std::string& name, Vector2 min, Vector2 size, Canvas* on = nullptr) {
        Node& node = Place(name, min, size, on ? &on->GetNode() : nullptr).GetNode();
        node.AddComponent<Recorder>();
        return node.AddComponent<Image>();
    }

    // Takes screen pixels. The journal is cleared between the move and the press, which drops the
    // enter and exit events of the way there, so a plain click leaves just down, up and click.
    static void Click(Vector2 position) {
        MoveTo(position);
        journal.clear();
        Press();
        Release();
    }
};

TEST_F(EventSystemTest, TheLastDrawnElementTakesThePointerFirst) {
    Add("A", {50, 50}, {100, 100});
    Add("B", {100, 100}, {100, 100});
    // The point lies in both squares, as A reaches from 50 to 150 and B from 100 to 200. B was
    // added later and takes the whole click; nothing is passed on to A.
    Click({120, 120});
    EXPECT_THAT(journal, ElementsAre("B down", "B up", "B click"));
    Click({60, 60});
    EXPECT_THAT(journal, ElementsAre("A down", "A up", "A click"));

    // A canvas of a higher sorting order lies over the first, whatever the order in which they were made.
    Canvas& top = Node::Create("Top").AddComponent<Canvas>();
    top.SetSortingOrder(1);
    Add("C", {55, 55}, {10, 10}, &top);
    // C covers (60, 60) too, on a canvas of order 1. Raising the first canvas to 2 brings A back
    // in front, although C was made last.
    canvas->SetSortingOrder(2);
    Click({60, 60});
    EXPECT_THAT(journal, ElementsAre("A down", "A up", "A click"));
    EXPECT_TRUE(EventSystem::Current().IsPointerOverUi());
    Click({300, 250});
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_FALSE(EventSystem::Current().IsPointerOverUi()) << "the world gets the pointer where nothing is";
}

TEST_F(EventSystemTest, ElementsThatAreNoRayTargetLetThePointerThrough) {
    Add("Button", {50, 50}, {100, 100});
    Image& cover = Add("Cover", {40, 40}, {200, 200});
    // The cover spans 40 to 240 and is drawn last, so as a ray target it would take the click at
    // (100, 100).
    cover.SetRaycastTarget(false);
    Click({100, 100});
    EXPECT_THAT(journal, ElementsAre("Button down", "Button up", "Button click"));

    // A group that blocks no rays does the same for everything below it.
    cover.SetRaycastTarget(true);
    cover.GetNode().AddComponent<CanvasGroup>().blocksRaycasts = false;
    Click({100, 100});
    EXPECT_THAT(journal, ElementsAre("Button down", "Button up", "Button click"));
}

TEST_F(EventSystemTest, EnteringAndLeavingReachTheNodesInBetweenOnly) {
    Image& outer = Add("Outer", {50, 50}, {200, 200});
    // Given another parent, an element keeps where it stands and its anchored position follows.
    Add("Inner", {60, 60}, {50, 50}).GetNode().SetParent(&outer.GetNode(), Keep::World);
    MoveTo({80, 80});
    EXPECT_THAT(journal, ElementsAre("Inner enter", "Outer enter"));
    journal.clear();
    // This is outside Inner, which ends at 110, but still inside Outer, which ends at 250. Outer
    // was entered together with its child, so it hears neither an exit nor a second enter.
    MoveTo({200, 200});
    EXPECT_THAT(journal, ElementsAre("Inner exit"));
    journal.clear();
    MoveTo({390, 290});
    EXPECT_THAT(journal, ElementsAre("Outer exit"));
}

TEST_F(EventSystemTest, MovingPastTheThresholdTurnsAPressIntoADragWithoutAClick) {
    Add("Handle", {50, 50}, {100, 100});
    Add("Target", {250, 50}, {100, 100});
    MoveTo({60, 60});
    input::inject::Press(KeyCode::Mouse0);
    test::StepFrames(1);
    MoveTo({65, 60});  // within the threshold
    journal.clear();
    MoveTo({80, 60});
    MoveTo({260, 60});
    input::inject::Release(KeyCode::Mouse0);
    test::StepFrames(1);
    // The move of 20 pixels from the press begins the drag and reports it at once. On the way to
    // Target, exit and enter come before the drag event. On release, Handle, which took the press,
    // gets the up and the end of the drag, Target gets the drop, and no click follows.
    EXPECT_THAT(journal, ElementsAre("Handle begin drag", "Handle drag 80", "Handle exit", "Target enter",
                                     "Handle drag 260", "Handle up", "Target drop", "Handle end drag"));

    // A short move stays a click.
    MoveTo({60, 60});
    input::inject::Press(KeyCode::Mouse0);
    test::StepFrames(1);
    journal.clear();
    // The distance is the square root of 4 * 4 + 2 * 2, about 4.5 pixels, too short to begin a
    // drag.
    MoveTo({64, 62});
    input::inject::Release(KeyCode::Mouse0);
    test::StepFrames(1);
    EXPECT_THAT(journal, ElementsAre("Handle up", "Handle click"));
}

TEST_F(EventSystemTest, APressMovesAndAReleaseInOneFrameAreTakenWhereAndInTheOrderTheyCame) {
    Add("Handle", {50, 50}, {100, 100});
    Add("Target", {250, 50}, {100, 100});
    MoveTo({200, 250});
    // A drag from one element onto the other, and on off both.
    input::inject::MouseTo({60, 60});
    input::inject::Press(KeyCode::Mouse0);
    input::inject::MouseTo({80, 60});
    input::inject::MouseTo({260, 60});
    input::inject::Release(KeyCode::Mouse0);
    input::inject::MouseTo({200, 250});
    test::StepFrames(1);
    // The two moves between press and release are merged, so the only drag event has the later
    // position, 260, and comes after the hover has gone over to Target. Press and release still
    // count at their own positions, (60, 60) and (260, 60); the frame's last move only adds the
    // closing exit.
    EXPECT_THAT(journal, ElementsAre("Handle enter", "Handle down", "Handle exit", "Target enter", "Handle begin drag",
                                     "Handle drag 260", "Handle up", "Target drop", "Handle end drag", "Target exit"));

    // A click that the pointer leaves in the same frame.
    journal.clear();
    input::inject::MouseTo({60, 60});
    input::inject::Press(KeyCode::Mouse0);
    input::inject::Release(KeyCode::Mouse0);
    input::inject::MouseTo({200, 250});
    test::StepFrames(1);
    EXPECT_THAT(journal, ElementsAre("Handle enter", "Handle down", "Handle up", "Handle click", "Handle exit"));
}

TEST_F(EventSystemTest, ScrollGoesToWhatThePointerIsOver) {
    Add("List", {50, 50}, {100, 100});
    MoveTo({60, 60});
    journal.clear();
    // The wheel input carries no position, so it goes to the element that the last move left under
    // the pointer.
    input::inject::Scroll({0, 2});
    test::StepFrames(1);
    EXPECT_THAT(journal, ElementsAre("List scroll 2"));
}

TEST_F(EventSystemTest, FingersArePointersOfTheirOwnFromZero) {
    Add("Button", {50, 50}, {100, 100});
    input::inject::Finger(7, input::TouchPhase::Began, {60, 60});
    test::StepFrames(1);
    EXPECT_THAT(journal, ElementsAre("Button enter", "Button down"));
    EXPECT_TRUE(EventSystem::Current().IsPointerOverUi(0));
    journal.clear();
    // The mouse goes on hovering after a release, but a finger that ends is gone, so its exit
    // follows the tap within the same frame.
    input::inject::Finger(7, input::TouchPhase::Ended, {60, 60});
    test::StepFrames(1);
    EXPECT_THAT(journal, ElementsAre("Button up", "Button tap", "Button exit")) << "a lifted finger leaves";
}

TEST_F(EventSystemTest, AScalerFitsTheCanvasToTheScreen) {
    canvas->SetScaler({.mode = CanvasScaler::Mode::ScaleWithScreenSize, .referenceResolution = {200, 150}});
    UiSystem::LayoutAll();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
    EXPECT_EQ(RectTransform::Of(canvas->GetNode())->Size(), Vector2(200, 150));
    // Halfway between the width's scale and the height's, in proportion.
    Canvas::SetScreenSize({800, 150});
    // The width alone would give 800 / 200 = 4 and the height alone 150 / 150 = 1. The middle is
    // taken by ratio: the square root of 4 * 1 is 2, where a plain mean would be 2.5.
    canvas->SetScaler({.mode = CanvasScaler::Mode::ScaleWithScreenSize,
                       .referenceResolution = {200, 150},
                       .matchWidthOrHeight = 0.5f});
    UiSystem::LayoutAll();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
    // A small screen shrinks it no further than its smallest scale.
    Canvas::SetScreenSize({100, 75});
    // The screen would ask for 100 / 200 = 0.5, so the minimum of 0.75 holds and the canvas is
    // about 133 by 100 units.
    canvas->SetScaler(
        {.mode = CanvasScaler::Mode::ScaleWithScreenSize, .referenceResolution = {200, 150}, .minScaleFactor = 0.75f});
    UiSystem::LayoutAll();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.75f);
    EXPECT_EQ(RectTransform::Of(canvas->GetNode())->Size(), Vector2(100, 75) / 0.75f);
    Canvas::SetScreenSize({800, 150});
    canvas->SetScaler({.mode = CanvasScaler::Mode::ScaleWithScreenSize,
                       .referenceResolution = {200, 150},
                       .matchWidthOrHeight = 0.5f,
                       .minScaleFactor = 0.75f});
    UiSystem::LayoutAll();
    // A scaled canvas still takes the pointer in screen pixels.
    Add("Corner", {0, 0}, {10, 10});
    // At a scale of 2 the corner's 10 units cover 20 pixels. Read as canvas units, (15, 15) would
    // miss it.
    Click({15, 15});
    EXPECT_THAT(journal, ElementsAre("Corner down", "Corner up", "Corner click"));
}

TEST_F(EventSystemTest, ACanvasGivenAPartOfTheScreenFillsThatPartAlone) {
    // A device's screen of 200 by 150 in the 400 by 300 window, from (100, 60): the canvas scales by the device's
    // size, stands on it and takes the pointer there.
    canvas->SetScaler({.mode = CanvasScaler::Mode::ScaleWithScreenSize, .referenceResolution = {100, 75}});
    canvas->SetScreenArea(qv::Rect{100, 60, 200, 150});
    UiSystem::LayoutAll();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
    EXPECT_EQ(RectTransform::Of(canvas->GetNode())->Size(), Vector2(100, 75));
    Add("Corner", {0, 0}, {10, 10});
    Click({15, 15});
    EXPECT_THAT(journal, IsEmpty()) << "the window's corner is outside the device";
    // This is 15 pixels into the area each way, or 7.5 units at scale 2, within the corner's 10.
    Click({115, 75});
    EXPECT_THAT(journal, ElementsAre("Corner down", "Corner up", "Corner click"));

    // Without an area it fills the window again; an empty one counts as none.
    canvas->SetScreenArea(qv::Rect{100, 60, 0, 150});
    UiSystem::LayoutAll();
    // A width of 0 is enough to make the area empty. The scale comes from the window again, 400 /
    // 100 = 4.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 4);
    Click({15, 15});
    EXPECT_THAT(journal, ElementsAre("Corner down", "Corner up", "Corner click"));
}

TEST_F(EventSystemTest, ElementsAtNumbersThatAreNotFiniteAreLeftOut) {
    Add("Button", {50, 50}, {100, 100});
    Image& lost = Add("Lost", {0, 0}, {10, 10});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    RectTransform::Of(lost.GetNode())->SetSizeDelta({nan, kInfinity});
    RectTransform::Of(lost.GetNode())->SetAnchoredPosition({nan, nan});
    Click({60, 60});
    EXPECT_THAT(journal, ElementsAre("Button down", "Button up", "Button click"));
    // Asserted first because front() needs at least one batch. The loop below fails if even one
    // vertex that is NaN or infinite got in among those of Button.
    ASSERT_EQ(canvas->Batches().size(), 1u);
    for (const Vector3& position : canvas->Batches().front().mesh->GetGeometry().positions) {
        EXPECT_TRUE(position.IsFinite());
    }
}

}  // namespace
}  // namespace qv::ui
