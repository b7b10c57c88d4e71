/*
 * Drives buttons, toggles, sliders and scrollbars with injected pointer and key input, and checks
 * the values, events and looks that follow. The tests lay out controls with Add and Place, then
 * point at screen positions chosen from those rectangles. Values set by the program raise the same
 * events as input does, except through the WithoutNotify setters, so the recorded lists can mix
 * both and their order matters.
 */
#include <functional>

#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/range_controls.h"
#include "engine/ui/toggle.h"
#include "ui_event_test.h"

namespace qv::ui {
namespace {

using input::KeyCode;
using testing::ElementsAre;

class Controls : public UiEventTest {
protected:
    // Puts an Image on the node before the control. Tests read TargetGraphic() without having set
    // one, so they depend on this image.
    template <class Control>
    Control& Add(const std::string& name, Vector2 min, Vector2 size, Node* parent = nullptr) {
        Node& node = Place(name, min, size, parent).GetNode();
        node.AddComponent<Image>();
        return node.AddComponent<Control>();
    }
};

TEST_F(Controls, AButtonTintsItsStatesAndClicksOnlyWhileInteractable) {
    Button& button = Add<Button>("Button", {100, 100}, {100, 50});
    ColorBlock colors;
    colors.highlighted = Color::Green();
    colors.pressed = Color::Red();
    colors.disabled = Color::Gray();
    button.SetColors(colors);
    int clicks = 0;
    const Subscription counting = button.onClick.Connect([&] { ++clicks; });
    Graphic& target = *button.TargetGraphic();

    MoveTo({150, 120});
    EXPECT_EQ(target.Tint(), Color::Green());
    Press();
    EXPECT_EQ(target.Tint(), Color::Red());
    Release();
    EXPECT_EQ(clicks, 1);
    // The pointer is still over the button, yet the selection made by the click wins over the
    // highlight.
    EXPECT_EQ(button.CurrentState(), Selectable::State::Selected);

    button.SetInteractable(false);
    EXPECT_EQ(target.Tint(), Color::Gray());
    Click({150, 120});
    EXPECT_EQ(clicks, 1);

    // A group that is not interactable disables what lies below it.
    button.SetInteractable(true);
    // The button's own flag is on again, so the count can stay at 1 only because of the group.
    canvas->GetNode().AddComponent<CanvasGroup>().interactable = false;
    Click({150, 120});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, SpriteSwapShowsTheStatesSpriteOverTheImagesOwn) {
    Button& button = Add<Button>("Button", {100, 100}, {100, 50});
    // The cast holds because Add has put an Image on the node.
    auto& image = static_cast<Image&>(*button.TargetGraphic());
    // Sprites are compared by pointer below, so two without a texture are enough to tell them
    // apart.
    const SpritePtr own = Sprite::Make(nullptr);
    const SpritePtr pressed = Sprite::Make(nullptr);
    image.SetSprite(own);
    button.SetSprites({.pressed = pressed});
    button.SetTransition(Transition::SpriteSwap);
    MoveTo({150, 120});
    input::inject::Press(KeyCode::Mouse0);
    test::StepFrames(1);
    EXPECT_EQ(image.ActiveSprite(), pressed);
    Release();
    EXPECT_EQ(image.ActiveSprite(), own);
    EXPECT_EQ(image.Tint(), Color::White()) << "no tint is left from the colour transition";
}

TEST_F(Controls, ArrowsMoveTheSelectionToTheNearestSelectableThatWay) {
    Button& left = Add<Button>("Left", {50, 100}, {60, 40});
    Button& right = Add<Button>("Right", {250, 100}, {60, 40});
    Add<Button>("Far", {250, 250}, {60, 40});
    left.Select();
    Key(KeyCode::RightArrow);
    // Seen from the left button, Right lies 200 across on the same row, while Far lies 200 across
    // and 150 off it, so Right is nearer.
    EXPECT_EQ(EventSystem::Current().Selected(), &right.GetNode());
    int clicks = 0;
    const Subscription counting = right.onClick.Connect([&] { ++clicks; });
    // Return clicks the selected button; the pointer plays no part.
    Key(KeyCode::Return);
    EXPECT_EQ(clicks, 1);
    Key(KeyCode::LeftArrow);
    EXPECT_EQ(EventSystem::Current().Selected(), &left.GetNode());
}

TEST_F(Controls, TogglesNotifyForTheProgramAsForClicksAndShareAGroup) {
    ToggleGroup& group = canvas->GetNode().AddComponent<ToggleGroup>();
    Toggle& first = Add<Toggle>("First", {50, 50}, {40, 40});
    Toggle& second = Add<Toggle>("Second", {150, 50}, {40, 40});
    Image& check = Place("Checkmark", {5, 5}, {30, 30}, &first.GetNode()).GetNode().AddComponent<Image>();
    first.SetToggleTransition(ToggleTransition::None);  // the mark comes and goes at once
    first.SetGraphic(&check);
    first.SetGroup(&group);
    // `first` is on from the start, as its later change to false shows. `second` is turned off
    // before it joins, so the group is not given two that are on.
    second.SetIsOnWithoutNotify(false);
    second.SetGroup(&group);
    std::vector<std::string> changes;
    const Subscription a =
        first.onValueChanged.Connect([&](bool on) { changes.push_back(fmt::format("first {}", on)); });
    const Subscription b =
        second.onValueChanged.Connect([&](bool on) { changes.push_back(fmt::format("second {}", on)); });

    second.SetIsOn(true);
    // The toggle that gives way is heard before the one that takes over.
    EXPECT_THAT(changes, ElementsAre("first false", "second true"));
    EXPECT_FALSE(check.IsEnabled());
    changes.clear();
    Click({170, 70});  // the only toggle that is on stays on
    EXPECT_TRUE(second.IsOn());
    Click({70, 70});
    // The list was cleared before the click on `second`, so this exact match also shows that that
    // click notified nobody.
    EXPECT_THAT(changes, ElementsAre("second false", "first true"));
    EXPECT_TRUE(check.IsEnabled());
}

TEST_F(Controls, DraggingASliderSetsItsValueAndTheProgramsValuesNotifyToo) {
    Slider& slider = Add<Slider>("Slider", {100, 100}, {200, 20});
    RectTransform& area = Place("Fill Area", {0, 0}, {200, 20}, &slider.GetNode());
    RectTransform& fill = Place("Fill", {0, 0}, {0, 0}, &area.GetNode());
    RectTransform& handle = Place("Handle", {0, 0}, {10, 0}, &area.GetNode());
    slider.SetFillRect(&fill);
    slider.SetHandleRect(&handle);
    slider.SetMaxValue(10);
    std::vector<float> values;
    const Subscription noting = slider.onValueChanged.Connect([&](float value) { values.push_back(value); });

    MoveTo({150, 110});
    Press();
    // The track runs from x = 100 to 300, so 150 is a quarter of the way, and a quarter of 10 is
    // 2.5. The drag to 250 gives 7.5 in the same way.
    EXPECT_FLOAT_EQ(slider.Value(), 2.5f) << "a press on the track jumps there";
    MoveTo({250, 110});
    Release();
    EXPECT_FLOAT_EQ(slider.Value(), 7.5f);
    EXPECT_FLOAT_EQ(fill.AnchorMax().x, 0.75f);
    EXPECT_FLOAT_EQ(handle.AnchorMin().x, 0.75f);

    slider.SetWholeNumbers(true);
    slider.SetValue(3.4f);
    // The 8 comes from SetWholeNumbers itself, which rounds the 7.5 and notifies; 3.4 then becomes
    // 3.
    EXPECT_THAT(values, ElementsAre(2.5f, 7.5f, 8.0f, 3.0f));
    slider.SetValueWithoutNotify(5);
    // Clamped to the maximum, 10, which also puts the handle at the far end for the checks on
    // direction below.
    slider.SetValue(99);
    EXPECT_THAT(values.back(), 10.0f);

    // Turning it upright swaps the children's axes; reversing mirrors them.
    slider.SetDirection(Direction::BottomToTop);
    EXPECT_EQ(handle.AnchorMin(), Vector2(0, 1));
    EXPECT_EQ(handle.SizeDelta(), Vector2(0, 10));
    EXPECT_EQ(RectTransform::Of(slider.GetNode())->SizeDelta(), Vector2(20, 200));
    slider.SetDirection(Direction::TopToBottom);
    EXPECT_EQ(fill.AnchorMin(), Vector2(0, 0));
    EXPECT_EQ(fill.AnchorMax(), Vector2(1, 1));
    slider.SetValue(2);
    // 2 of 10 fills a fifth, measured from the top: from 0.8 to 1.
    EXPECT_FLOAT_EQ(fill.AnchorMin().y, 0.8f);
}

TEST_F(Controls, ASliderDraggedWithinSlowFramesFollowsThePointerAsItWent) {
    Slider& slider = Add<Slider>("Slider", {100, 100}, {200, 20});
    RectTransform& area = Place("Fill Area", {0, 0}, {200, 20}, &slider.GetNode());
    slider.SetHandleRect(&Place("Handle", {0, 0}, {10, 0}, &area.GetNode()));
    slider.SetMaxValue(10);
    std::vector<float> values;
    const Subscription noting = slider.onValueChanged.Connect([&](float value) { values.push_back(value); });
    // A press on the track, a drag and a release, as the window hands them over.
    const std::vector<std::function<void()>> gesture{
        [] { input::inject::MouseTo({150, 110}); }, [] { input::inject::Press(KeyCode::Mouse0); },
        [] { input::inject::MouseTo({200, 110}); }, [] { input::inject::MouseTo({250, 110}); },
        [] { input::inject::MouseTo({280, 110}); }, [] { input::inject::Release(KeyCode::Mouse0); },
    };
    // How many of the gesture's steps each slow frame takes in.
    for (const std::vector<size_t>& frames : std::vector<std::vector<size_t>>{{6}, {3, 3}, {4, 2}}) {
        // Takes the handle back to the start, so that in each round the press at 150 lands on the
        // bare track and changes the value.
        slider.SetValueWithoutNotify(0);
        values.clear();
        size_t step = 0;
        for (const size_t steps : frames) {
            // `step` carries on from frame to frame: for {4, 2} the first frame takes steps 0 to
            // 3, and the second the last move and the release.
            for (const size_t end = step + steps; step < end; ++step) gesture[step]();
            test::StepFrames(1);
        }
        ASSERT_FALSE(values.empty()) << frames.size() << " frames";
        // In the {6} round the pointer is already at 280 when the frame runs; going by that
        // position alone would make 9 the first value.
        EXPECT_FLOAT_EQ(values.front(), 2.5f) << "a press jumps to where it was, in " << frames.size() << " frames";
        EXPECT_FLOAT_EQ(values.back(), 9.0f) << "a drag ends where it let go, in " << frames.size() << " frames";
    }
}

TEST_F(Controls, AScrollbarsHandleCoversItsSizeAndStepsRound) {
    Scrollbar& bar = Add<Scrollbar>("Scrollbar", {100, 100}, {200, 20});
    RectTransform& area = Place("Sliding Area", {0, 0}, {200, 20}, &bar.GetNode());
    RectTransform& handle = Place("Handle", {0, 0}, {0, 0}, &area.GetNode());
    bar.SetHandleRect(&handle);
    bar.SetSize(0.25f);
    std::vector<float> values;
    const Subscription noting = bar.onValueChanged.Connect([&](float value) { values.push_back(value); });
    bar.SetValue(1);
    // The handle starts at the value times the room its size leaves: 1 * (1 - 0.25) = 0.75.
    EXPECT_FLOAT_EQ(handle.AnchorMin().x, 0.75f);
    EXPECT_FLOAT_EQ(handle.AnchorMax().x, 1);
    bar.SetNumberOfSteps(3);
    bar.SetValue(0.3f);
    // Three steps allow 0, 0.5 and 1, and 0.3 is nearest to 0.5. Setting the number of steps adds
    // no entry, as 1 is already a step.
    EXPECT_THAT(values, ElementsAre(1.0f, 0.5f));

    // Dragging the handle from its middle to the track's middle centres it.
    bar.SetValue(0);
    // At value 0 the handle covers x = 100 to 150, so 125 is its middle. With its middle at 200
    // its left edge is at 175, and 75 of the 150 free pixels is 0.5.
    MoveTo({125, 110});
    Press();
    MoveTo({200, 110});
    Release();
    EXPECT_FLOAT_EQ(bar.Value(), 0.5f);
}

}  // namespace
}  // namespace qv::ui
