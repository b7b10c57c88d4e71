/*
 * Tests toggles, sliders and picture sheets, mostly by comparing a widget's properties with the
 * engine control that Bound() returns. Toggles and sliders refer to their parts by guid, and the
 * control is wired up as those parts wake below the widget, so most tests build the widget first
 * and its parts after. Tag() collects a bit for each changed property; tests clear it before the
 * change they want to see. Some widgets are put in the workspace, where they sleep and only their
 * stored values count.
 */
#include <fmt/format.h>

#include "core/object_model/entity_cloning.h"
#include "core/object_model/event_service.h"
#include "core/runtime/app_const.h"
#include "core/scene_format/legacy/ui_widget_records.h"
#include "engine/render/texture.h"
#include "engine/tasks/clock.h"
#include "engine/ui/image.h"
#include "engine/ui/range_controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "ui/widgets/image.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/toggle.h"
#include "widget_test.h"

namespace qv::test {
namespace {

class RangeWidgetsTest : public WidgetTest {
protected:
    /// The image's sheet of 2 by 2 cells, all four of them played.
    static QVFrameImageComponent& TwoByTwoSheet(QVUiImage& image) {
        QVFrameImageComponent& sheet = image.FrameImage;
        sheet.TilesX.Set(2);
        sheet.TilesY.Set(2);
        sheet.Count.Set(4);
        return sheet;
    }

    /// An image under `parent` that `name` names before it wakes, as a loaded map's parts do.
    template <class Widget>
    QVUiImage& Part(Widget& parent, Property<int32_t>& reference, Vector2 size = {0, 0}) {
        // The guid goes into the reference before SetParent, so the widget already names the part
        // when it arrives. The template lets a toggle, a slider or another image be the parent.
        // The default size of zero suits parts whose rectangle the slider drives.
        auto& image = MakeEntity<QVUiImage>(CLIENT_OWNER);
        image.UiRectTransform.SizeDelta.Set(size);
        image.EnterWorld();
        reference.Set(image.GetGuid());
        image.SetParent(&parent);
        return image;
    }

    // The component is dereferenced without a check, so the image must already have its engine
    // Image.
    static const ui::Image& EngineImage(const QVUiImage& image) {
        return *image.GetGameObject()->GetComponent<ui::Image>();
    }
};

TEST_F(RangeWidgetsTest, AToggleSwitchedByAClickOrAScriptTellsItsScriptsOnce) {
    auto& toggle = Spawn<QVUiToggle>(*gameUi);
    QVUiImage& background = Part(toggle, toggle.UiToggle.TargetGraphic, {160, 30});
    // The check mark hangs below the background, not directly below the toggle, so binding it
    // requires a search deeper than the toggle's children.
    QVUiImage& check = Part(background, toggle.UiToggle.Graphic, {20, 20});
    const ui::Toggle* control = toggle.UiToggle.Bound();
    ASSERT_TRUE(control);
    EXPECT_EQ(control->TargetGraphic(), &EngineImage(background));
    EXPECT_EQ(control->GetGraphic(), &EngineImage(check)) << "found below the background";
    EXPECT_TRUE(EngineImage(check).IsEnabled());
    EXPECT_EQ(RunOnClient(fmt::format(R"(
        local toggle = World.Find({})
        toggle.ValueChanged:Connect(function(on) print("now", on, toggle.IsOn) end))",
                                      toggle.GetGuid())),
              "");

    // A toggle starts switched on, so the first click turns it off. The handler prints its
    // argument and the property, which shows that IsOn has already changed when the event arrives.
    Click({200, 150});
    EXPECT_EQ(Output(), "now\tfalse\tfalse");
    // One frame of 0.1 seconds covers the whole fade, after which the mark is disabled and not
    // merely transparent.
    StepFrames(1, 0.1);
    EXPECT_FALSE(EngineImage(check).IsEnabled()) << "faded out";
    toggle.UiToggle.ClearPropertyTag();
    const std::string on = fmt::format("World.Find({}).IsOn = true", toggle.GetGuid());
    EXPECT_EQ(RunOnClient(on), "now\ttrue\ttrue");
    EXPECT_TRUE(toggle.UiToggle.Tag() & (int64_t{1} << 17));
    // Setting the value it already has sends no second event.
    EXPECT_EQ(RunOnClient(on), "");
}

TEST_F(RangeWidgetsTest, TheCheckMarkFadesOverATenthOfASecondUnlessTheToggleTransitionIsNone) {
    auto& toggle = Spawn<QVUiToggle>(*gameUi);
    QVUiImage& background = Part(toggle, toggle.UiToggle.TargetGraphic, {160, 30});
    const ui::Image& mark = EngineImage(Part(background, toggle.UiToggle.Graphic, {20, 20}));
    toggle.UiToggle.IsOn.Set(false);
    // Halfway through the 0.1 second fade the alpha is 1 - 0.05 / 0.1 = 0.5, and the mark must
    // still be enabled to be seen. The next 0.06 brings the time to 0.11, past the end, so the
    // alpha stops at 0.
    StepFrames(1, 0.05);
    EXPECT_NEAR(mark.FadeAlpha(), 0.5f, 0.01f);
    EXPECT_NEAR(mark.DrawnColor().a, 0.5f, 0.01f);
    EXPECT_TRUE(mark.IsEnabled());
    StepFrames(1, 0.06);
    EXPECT_EQ(mark.FadeAlpha(), 0);
    EXPECT_FALSE(mark.IsEnabled());

    toggle.UiToggle.ToggleTransition.Set(ToggleEffect::None);
    // No frame is stepped before the checks: without a transition the mark must be fully there as
    // soon as the value is set.
    toggle.UiToggle.IsOn.Set(true);
    EXPECT_EQ(mark.FadeAlpha(), 1);
    EXPECT_TRUE(mark.IsEnabled());
}

TEST_F(RangeWidgetsTest, AToggleKeepsItsDefaultsAndFollowsItsPartsOutAndBack) {
    auto& sleeping = Spawn<QVUiToggle>(Workspace());
    EXPECT_TRUE(sleeping.UiToggle.IsOn());
    EXPECT_EQ(sleeping.UiToggle.HighlightedColor(), Vector3::One());
    EXPECT_EQ(sleeping.UiToggle.ToggleTransition(), ToggleEffect::Fade);
    // A toggle that was never given parts holds these two fixed numbers, neither 0 nor the -1 of a
    // part that has left.
    EXPECT_EQ(sleeping.UiToggle.TargetGraphic(), -149554066);
    EXPECT_EQ(sleeping.UiToggle.Graphic(), -1473965784);
    EXPECT_EQ(sleeping.UiToggle.Tag(), 0) << "defaults are not saved";
    sleeping.SetValueForLua(UiToggleComponentIndex, 22, true);
    EXPECT_FALSE(sleeping.UiToggle.Enable()) << "scripts cannot enable it";

    auto& toggle = Spawn<QVUiToggle>(*gameUi);
    QVUiImage& check = Part(toggle, toggle.UiToggle.Graphic);
    const int32_t guid = check.GetGuid();
    check.SetParent(gameUi);
    // The reference drops to -1 when the part leaves and takes the same guid again on its return,
    // so the toggle must remember which part it lost.
    EXPECT_EQ(toggle.UiToggle.Graphic(), -1);
    check.SetParent(&toggle);
    EXPECT_EQ(toggle.UiToggle.Graphic(), guid);
}

TEST_F(RangeWidgetsTest, TheBoundsOfASliderNeverCross) {
    // Each case sets up a range, makes one change and names the bounds expected after it. The name
    // goes into the failure message through SCOPED_TRACE.
    struct Case {
        const char* name;
        bool whole;
        float min, max;
        std::function<void(QVUiSliderComponent&)> change;
        float expectedMin, expectedMax;
    };
    // The bound set last wins and pushes the other along: a minimum of 5 over 0 to 1 gives 5 and
    // 5. With whole numbers 1.4 first becomes 1, and as that is under the minimum of 3, the
    // minimum comes down to 1. In the last case 0.5 and 2.5 lie halfway and go to the even 0 and
    // 2, where rounding up would give 1 and 3.
    const Case kCases[] = {
        {"a minimum above the maximum raises it", false, 0, 1, [](auto& s) { s.minValue.Set(5); }, 5, 5},
        {"a maximum below the minimum lowers it", false, 2, 3, [](auto& s) { s.maxValue.Set(0.5f); }, 0.5f, 0.5f},
        {"a negative maximum is 0", false, 0, 1, [](auto& s) { s.maxValue.Set(-3); }, 0, 0},
        // With whole numbers the maximum used to go below the minimum and stay there.
        {"a negative whole maximum is 0 as well", true, 1, 4, [](auto& s) { s.maxValue.Set(-3); }, 0, 0},
        {"a whole maximum below the minimum lowers it", true, 3, 5, [](auto& s) { s.maxValue.Set(1.4f); }, 1, 1},
        {"whole numbers round halves to even", false, 0.5f, 2.5f, [](auto& s) { s.wholeNumbersSlider.Set(true); }, 0,
         2},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.name);
        // Each case gets a new slider, so no bounds carry over from the one before.
        auto& slider = Spawn<QVUiSlider>(Workspace());
        QVUiSliderComponent& state = slider.UiSlider;
        state.maxValue.Set(test.max);
        state.minValue.Set(test.min);
        state.wholeNumbersSlider.Set(test.whole);
        test.change(state);
        EXPECT_FLOAT_EQ(state.minValue(), test.expectedMin);
        EXPECT_FLOAT_EQ(state.maxValue(), test.expectedMax);
        EXPECT_LE(state.minValue(), state.maxValue());
    }
}

TEST_F(RangeWidgetsTest, ANegativeSliderValueIsZeroAndMarkedEvenOverAZero) {
    QVUiSliderComponent& state = Spawn<QVUiSlider>(Workspace()).UiSlider;
    ASSERT_EQ(state.Value(), 0);
    state.ClearPropertyTag();
    // The value is 0 before and after, so a comparison of the corrected value with the old one
    // would see no change. Bit 20 must be marked all the same.
    state.Value.Set(-2);
    EXPECT_EQ(state.Value(), 0);
    EXPECT_TRUE(state.Tag() & (int64_t{1} << 20));
}

TEST_F(RangeWidgetsTest, ASliderIsDraggedAndSetAndTurned) {
    auto& slider = Spawn<QVUiSlider>(*gameUi);
    QVUiSliderComponent& state = slider.UiSlider;
    EXPECT_EQ(state.HighlightedColor(), (Vector3{0.96f, 0.96f, 0.6f}));
    slider.UiRectTransform.SizeDelta.Set({200, 20});
    QVUiImage& fill = Part(slider, state.FillRect);
    // The handle is given a width of 20 and no height of its own, while the fill gets no size at
    // all.
    QVUiImage& handle = Part(slider, state.HandleRect, {20, 0});
    ASSERT_TRUE(state.Bound());
    EXPECT_EQ(state.Bound()->TargetGraphic(), &EngineImage(handle)) << "the tints act on the handle";
    EXPECT_EQ(RunOnClient(fmt::format(R"(
        local slider = World.Find({})
        slider.ValueChanged:Connect(function(value) print(string.format("%.2f", value)) end))",
                                      slider.GetGuid())),
              "");

    // A press on the track puts the handle there, and the drag takes it along.
    Click({150, 150});
    // The track is 200 wide around x = 200, so it runs from 100 to 300 and a press at 150 gives
    // (150 - 100) / 200 = 0.25. The fill shows the same share through its right anchor.
    EXPECT_NEAR(state.Value(), 0.25f, 0.01f);
    EXPECT_EQ(Output(), "0.25");
    EXPECT_NEAR(ui::RectTransform::Of(*fill.GetGameObject())->AnchorMax().x, 0.25f, 0.01f);

    // A script's value is held to the bounds when it is shown, and tells the scripts like the player's.
    EXPECT_EQ(RunOnClient(fmt::format("World.Find({}).Value = 5", slider.GetGuid())), "1.00");
    // The script's 5 is read back as 1, the upper bound, so the property itself is corrected and
    // not only the picture. The -2 below goes to 0 in the same way.
    EXPECT_FLOAT_EQ(state.Value(), 1);
    state.Value.Set(-2);
    EXPECT_FLOAT_EQ(state.Value(), 0);
    EXPECT_EQ(Output(), "0.00");

    // Cleared so that bit 10 can only come from the turn, which swaps the slider's sides from 200
    // by 20 to 20 by 200 and has to mark that size as changed.
    slider.UiRectTransform.ClearPropertyTag();
    state.Direction.Set(DirectionSlider::BottomToTop);
    EXPECT_EQ(slider.UiRectTransform.SizeDelta(), (Vector2{20, 200}));
    EXPECT_TRUE(slider.UiRectTransform.Tag() & (int64_t{1} << 10));
    EXPECT_EQ(state.Bound()->GetDirection(), ui::Direction::BottomToTop);
}

TEST_F(RangeWidgetsTest, ACopiedSliderDrivesItsOwnParts) {
    auto& slider = Spawn<QVUiSlider>(*gameUi);
    slider.UiRectTransform.SizeDelta.Set({200, 20});
    Part(slider, slider.UiSlider.FillRect);
    Part(slider, slider.UiSlider.HandleRect, {20, 0});
    const int32_t outside = Spawn<QVUiImage>(*gameUi).GetGuid();
    // The fill now names an image beside the slider instead of its child, giving the copy one
    // reference inside itself and one outside.
    slider.UiSlider.FillRect.Set(outside);

    auto& copy = *static_cast<QVUiSlider*>(CoreFunction::Clone(slider, gameUi));
    // The handle was added last, so it is the last child of the slider and of its copy. The checks
    // on both controls show that the copy took its own handle without disturbing the source's.
    const QVEntity& copiedHandle = *copy.GetChildren().back();
    EXPECT_EQ(copy.UiSlider.HandleRect(), copiedHandle.GetGuid()) << "a part of the copy is the copy's";
    EXPECT_EQ(copy.UiSlider.FillRect(), outside) << "a part outside it stays as it was";
    ASSERT_TRUE(copy.UiSlider.Bound());
    EXPECT_EQ(copy.UiSlider.Bound()->TargetGraphic(), &EngineImage(static_cast<const QVUiImage&>(copiedHandle)));
    EXPECT_EQ(slider.UiSlider.Bound()->TargetGraphic(),
              &EngineImage(static_cast<const QVUiImage&>(*slider.GetChildren().back())));
}

TEST_F(RangeWidgetsTest, AnOlderMapsToggleFindsItsPartsByTheirNames) {
    AppConst().CurEntityVersion = 3;
    legacy::UiToggleComponent old;
    // Numbers that stand out, so that the zeros expected after loading show that the record's
    // references were dropped and not merely absent.
    old.TargetGraphic = 77;
    old.Graphic = 78;
    old.OnAfterDeserialize();
    auto& toggle = MakeEntity<QVUiToggle>(CLIENT_OWNER);
    toggle.EnterWorld();
    ASSERT_TRUE(toggle.IComponentToQVComponent(old));
    EXPECT_EQ(toggle.UiToggle.TargetGraphic(), 0) << "older files never held them";
    EXPECT_EQ(toggle.UiToggle.Graphic(), 0);
    // The record is taken in first, then the toggle goes on the interface and its parts arrive one
    // by one. With both references at 0, only the names can tell the parts apart.
    toggle.SetParent(gameUi);

    auto& background = MakeEntity<QVUiImage>(CLIENT_OWNER);
    background.SetName("菜单底图");
    background.EnterWorld();
    background.SetParent(&toggle);
    auto& check = MakeEntity<QVUiImage>(CLIENT_OWNER);
    check.SetName("菜单开关标记");
    check.EnterWorld();
    check.SetParent(&toggle);
    EXPECT_EQ(toggle.UiToggle.TargetGraphic(), background.GetGuid());
    EXPECT_EQ(toggle.UiToggle.Graphic(), check.GetGuid());
    // The test sets no ZIndex, so these come from recognising the parts: -1 puts the background
    // under the mark, which gets 3.
    EXPECT_EQ(background.UiRectTransform.ZIndex(), -1);
    EXPECT_EQ(check.UiRectTransform.ZIndex(), 3);
    EXPECT_EQ(toggle.UiToggle.Bound()->GetGraphic(), &EngineImage(check));
    AppConst().CurEntityVersion = 0;
}

TEST_F(RangeWidgetsTest, AnImagePlaysTheCellsOfItsSheet) {
    // A 2 by 2 sheet of 4 by 4 pixels.
    auto& image = Spawn<QVUiImage>(*gameUi);
    QVFrameImageComponent& sheet = TwoByTwoSheet(image);
    const auto cell = [&] { return EngineImage(image).GetSprite()->PixelRect(); };
    const int size = image.UiImage.Texture()->Width();
    // Rectangles are measured from the bottom, so the upper row of cells starts at half the
    // height.
    EXPECT_EQ(cell(), Rect(0, size / 2, size / 2, size / 2)) << "the first cell is the upper left";
    sheet.Playing.Set(true);
    // The game's frame drives the sheets through the world's update event.
    const auto played = [&](const std::function<bool()>& done) {
        return StepUntil(
            [&] {
                // The event is sent before the condition is tested, so each check sees the sheet
                // after that frame's update.
                QVEventService::SendIn(CLIENT_OWNER, EventTypeUpdate);
                return done();
            },
            5);
    };
    // CurFrame is the cell to be shown next: when it reaches 2, the picture shows the cell with
    // index 1, the upper right.
    EXPECT_TRUE(played([&] { return sheet.CurFrame() == 2; }));
    EXPECT_EQ(cell(), Rect(size / 2, size / 2, size / 2, size / 2));
    sheet.Active.Set(false);
    EXPECT_TRUE(played([&] { return cell() == Rect(0, 0, size, size); })) << "off, the whole picture shows";
}

TEST_F(RangeWidgetsTest, ACopyOfAPlayingSheetPlaysItFromItsFirstStep) {
    auto& image = Spawn<QVUiImage>(*gameUi);
    QVFrameImageComponent& sheet = TwoByTwoSheet(image);
    sheet.Looped.Set(true);
    sheet.Playing.Set(true);
    // Playing goes on for one long frame before the copy is made, so the copy is taken from a
    // sheet under way.
    StepFrames(1, Clock::kMaxFrameTime);
    auto& copy = *static_cast<QVUiImage*>(CoreFunction::Clone(image, gameUi));
    QVFrameImageComponent& copied = copy.FrameImage;
    EXPECT_TRUE(copied.Playing());
    EXPECT_TRUE(copied.Looped());
    EXPECT_EQ(copied.Count(), 4);
    EXPECT_EQ(copied.Columns(), 2);
    EXPECT_EQ(copied.Rows(), 2);
    // Made before the copy knew its count, the play would wait out a frame time as a sheet of one cell does.
    copied.Update();
    // A single Update, with no frame stepped since the copy, already moves the sheet past cell 0.
    EXPECT_EQ(copied.CurFrame(), 1) << "its first cell is shown at once";
}

TEST_F(RangeWidgetsTest, AnOwnerThatPlacesTheSheetMovesItOnFromThere) {
    auto& image = Spawn<QVUiImage>(*gameUi);
    QVFrameImageComponent& sheet = TwoByTwoSheet(image);
    sheet.Looped.Set(true);
    sheet.Playing.Set(true);
    const int half = image.UiImage.Texture()->Width() / 2;
    // Each step comes a full frame time after the last change of cell.
    const auto step = [&] {
        // Moving the last change one second into the past makes the next Update find the cell's
        // time used up, without any waiting.
        sheet.SetCurFrameTime(Clock::Time() - 1);
        sheet.Update();
    };

    // With four cells, 3 is the last index. The first step shows that cell and sets IsLast, the
    // second returns to 0 and clears it, and the third changes nothing because the pause between
    // loops is running.
    sheet.SetCurFrame(3);
    step();
    EXPECT_TRUE(sheet.IsLast());
    EXPECT_EQ(EngineImage(image).GetSprite()->PixelRect(), Rect(half, 0, half, half)) << "the last cell, lower right";
    step();
    EXPECT_FALSE(sheet.IsLast());
    EXPECT_EQ(sheet.CurFrame(), 0) << "a loop has ended";
    step();
    EXPECT_EQ(sheet.CurFrame(), 0) << "the pause between loops holds it";
    sheet.SetLoopTime(0);
    step();
    EXPECT_EQ(sheet.CurFrame(), 1) << "a loop time of 0 is no loop";

    sheet.Looped.Set(false);
    // Without looping, a step taken while IsLast is set ends the play instead of returning to cell
    // 0.
    sheet.SetIsLast(true);
    step();
    EXPECT_FALSE(sheet.Playing()) << "the last cell was shown for its time";
}

}  // namespace
}  // namespace qv::test
