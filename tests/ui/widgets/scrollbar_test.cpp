#include <fmt/format.h>

#include "engine/ui/range_controls.h"
#include "engine/ui/rect_transform.h"
#include "ui/widgets/image.h"
#include "ui/widgets/scrollbar.h"
#include "widget_test.h"

namespace qv::test {
namespace {

class ScrollbarTest : public WidgetTest {
protected:
    /// A horizontal scrollbar of 200 by 20 in the middle of the screen, from 100 to 300, with its handle.
    QVUiScrollbar& MakeScrollbar() {
        auto& bar = Spawn<QVUiScrollbar>(*gameUi);
        bar.SetName("Bar");
        bar.UiScrollbar.Direction.Set(DirectionSlider::LeftToRight);
        bar.UiRectTransform.SizeDelta.Set({200, 20});
        // Named before it wakes, as in a loaded map: it binds itself as it wakes.
        auto& handle = MakeEntity<QVUiImage>(CLIENT_OWNER);
        handle.SetName("Handle");
        handle.UiRectTransform.SizeDelta.Set({0, 0});
        handle.EnterWorld();
        bar.UiScrollbar.Handle.Set(handle.GetGuid());
        handle.SetParent(&bar);
        return bar;
    }

    static void Drag(Vector2 from, Vector2 to) {
        StepFrames(1);
        input::inject::MouseTo(from);
        StepFrames(1);
        input::inject::Press(input::KeyCode::Mouse0);
        StepFrames(1);
        for (int step = 1; step <= 4; ++step) {
            input::inject::MouseTo(from + (to - from) * (step / 4.0f));
            StepFrames(1);
        }
        input::inject::Release(input::KeyCode::Mouse0);
        StepFrames(1);
    }
};

TEST_F(ScrollbarTest, ANewScrollbarHasTheStoredDefaults) {
    auto& bar = Spawn<QVUiScrollbar>(Workspace());
    const QVUiScrollbarComponent& state = bar.UiScrollbar;
    EXPECT_EQ(state.NormalColor(), Vector3::One());
    EXPECT_EQ(state.HighlightedColor(), (Vector3{0.96f, 0.96f, 0.96f}));
    EXPECT_EQ(state.PressedColor(), (Vector3{0.78f, 0.78f, 0.78f}));
    EXPECT_FLOAT_EQ(state.Size(), 0.2f);
    EXPECT_EQ(state.Direction(), DirectionSlider::BottomToTop);
    EXPECT_EQ(state.Transition(), UITransition::ColorTint);
    EXPECT_EQ(state.Handle(), -537872687);
    EXPECT_TRUE(state.Interactable());
    // Scripts' values are bounded; the multiplier is not.
    bar.SetValueForLua(UiScrollbarComponentIndex, 23, 1.7f);
    bar.SetValueForLua(UiScrollbarComponentIndex, 25, 5000);
    bar.SetValueForLua(UiScrollbarComponentIndex, 11, Vector3{510, 255, 0});
    bar.SetValueForLua(UiScrollbarComponentIndex, 0, 9.0f);
    EXPECT_FLOAT_EQ(state.Value(), 1);
    EXPECT_EQ(state.NumberOfSteps(), 1000);
    EXPECT_EQ(state.NormalColor(), (Vector3{1, 1, 0}));
    EXPECT_FLOAT_EQ(state.ColorMultiplier(), 9);
    bar.UiScrollbar.Value.Set(std::nanf(""));
    EXPECT_FLOAT_EQ(state.Value(), 1);
}

TEST_F(ScrollbarTest, DraggingTheHandleAndSettingTheValueBothReachTheScripts) {
    QVUiScrollbar& bar = MakeScrollbar();
    ASSERT_TRUE(bar.UiScrollbar.Bound());
    EXPECT_EQ(RunOnClient(fmt::format(R"(
        local bar = World.Find({})
        bar.ValueChanged:Connect(function(value) print(string.format("%.2f", value), bar.Value) end))",
                                      bar.GetGuid())),
              "");
    // The handle is a fifth of the track; dragging it by 80 pixels moves it half of the way that it can go.
    Drag({120, 150}, {200, 150});
    EXPECT_NEAR(bar.UiScrollbar.Value(), 0.5f, 0.02f);
    // As Lua prints the number that it reads.
    EXPECT_THAT(Output(), testing::EndsWith(fmt::format("|0.50\t{:.14g}", double{bar.UiScrollbar.Value()})))
        << "each step of the drag is reported with the value that it stored";

    // A script's value notifies as the player's does, and an equal one not at all.
    const std::string set = fmt::format("World.Find({}).Value = 0.25", bar.GetGuid());
    EXPECT_EQ(RunOnClient(set), "0.25\t0.25");
    EXPECT_FLOAT_EQ(bar.UiScrollbar.Bound()->Value(), 0.25f);
    EXPECT_EQ(RunOnClient(set), "");
}

TEST_F(ScrollbarTest, TurningItStoresTheSizeOfItsNewLayout) {
    QVUiScrollbar& bar = MakeScrollbar();
    bar.UiRectTransform.ClearPropertyTag();
    bar.UiScrollbar.Direction.Set(DirectionSlider::BottomToTop);
    EXPECT_EQ(bar.UiRectTransform.SizeDelta(), (Vector2{20, 200}));
    EXPECT_TRUE(bar.UiRectTransform.Tag() & (int64_t{1} << 10));
    EXPECT_EQ(bar.UiScrollbar.Bound()->GetDirection(), ui::Direction::BottomToTop);

    // What was saved shows unchanged when it wakes again.
    QVUiScrollbar& copy = Reloaded(bar, CLIENT_OWNER);
    copy.SetParent(gameUi);
    EXPECT_EQ(copy.UiRectTransform.GetSizeDelta(), (Vector2{20, 200}));
}

TEST_F(ScrollbarTest, AHandleTakenOutAndPutBackIsItsHandleAgain) {
    QVUiScrollbar& bar = MakeScrollbar();
    QVEntity& handle = *bar.GetChildren().front();
    const int32_t guid = handle.GetGuid();
    EXPECT_EQ(bar.UiScrollbar.Bound()->HandleRect(), ui::RectTransform::Of(*handle.As<QVSceneInfo>()->GetGameObject()));
    handle.SetParent(gameUi);
    EXPECT_EQ(bar.UiScrollbar.Handle(), -1);
    handle.SetParent(&bar);
    EXPECT_EQ(bar.UiScrollbar.Handle(), guid);
}

}  // namespace
}  // namespace qv::test
