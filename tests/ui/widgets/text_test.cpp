/*
 * Checks the text widget from both ends: the values that its component stores, and the engine text
 * that the component is bound to once it is spawned under the client's interface. The range and
 * overflow-tag tests spawn under the workspace and read stored values alone, so they need no bound
 * engine text.
 */
#include "engine/ui/text.h"
#include "engine/ui/rect_transform.h"
#include "ui/widgets/text.h"
#include "widget_test.h"

namespace qv::test {
namespace {

class TextTest : public WidgetTest {};

TEST_F(TextTest, ANewTextShowsItsStringCentredAndLetsThePointerThrough) {
    auto& text = Spawn<QVUiText>(*gameUi);
    const ui::Text* shown = text.UiText.Bound();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->GetText(), "showText");
    EXPECT_FLOAT_EQ(shown->FontSize(), 18);
    EXPECT_EQ(shown->GetColor(), (Color{0, 0, 0, 1}));
    EXPECT_FALSE(shown->IsRaycastTarget());
    EXPECT_EQ(text.UiRectTransform.Linked()->Size(), (Vector2{160, 30}));
    text.UiText.Text.Set("Lap 2 第二圈");
    EXPECT_EQ(shown->GetText(), "Lap 2 第二圈");
}

TEST_F(TextTest, ScriptWritesAreHeldToTheirRangesAndTheSizeBoundsKeepTheirOrder) {
    auto& text = Spawn<QVUiText>(Workspace());
    QVUiTextComponent& state = text.UiText;
    text.SetValueForLua(UiTextComponentIndex, 3, int32_t{1});
    EXPECT_EQ(state.FontSize(), 2);
    text.SetValueForLua(UiTextComponentIndex, 3, int32_t{5000});
    EXPECT_EQ(state.FontSize(), 1000);
    // Each channel is divided by 255 and then held to 0 to 1: 300 becomes 1, -5 becomes 0 and 128
    // stays a fraction.
    text.SetValueForLua(UiTextComponentIndex, 10, Vector3{300, -5, 128});
    EXPECT_EQ(state.TextColor(), (Vector3{1, 0, 128 / 255.0f}));
    text.SetValueForLua(UiTextComponentIndex, 8, false);
    EXPECT_TRUE(state.SupportRichText());

    state.TextMin.Set(10);
    // A bound that would cross the other one is refused, not clamped: 5 is below the minimum of
    // 10, so the maximum stays at 70, and a minimum of 80 would pass that 70.
    state.TextMax.Set(5);
    EXPECT_EQ(state.TextMax(), 70);
    state.TextMin.Set(80);
    EXPECT_EQ(state.TextMin(), 10);
}

TEST_F(TextTest, AnOverflowWrittenAgainIsMarkedAgain) {
    QVUiTextComponent& state = Spawn<QVUiText>(Workspace()).UiText;
    for (const int key : {4, 12}) {
        SCOPED_TRACE(key);
        // The tag is emptied first, so bit 4 or 12 can come only from writing back the value
        // already held.
        state.ClearPropertyTag();
        if (key == 4) state.HorizontalOverflow.Set(state.HorizontalOverflow());
        if (key == 12) state.VerticalOverflow.Set(state.VerticalOverflow());
        EXPECT_TRUE(state.Tag() & (int64_t{1} << key));
    }
}

TEST_F(TextTest, OnlyAWrappingTextIsCutAtItsHeight) {
    auto& text = Spawn<QVUiText>(*gameUi);
    QVUiTextComponent& state = text.UiText;
    const ui::Text& shown = *state.Bound();
    state.VerticalOverflow.Set(VerticalTextOverflow::Truncate);
    EXPECT_TRUE(shown.WordWrap());
    EXPECT_TRUE(shown.Truncate());
    // The vertical setting is still Truncate here; without wrapping it has no effect on the engine
    // text.
    state.HorizontalOverflow.Set(HorizontalTextOverflow::Overflow);
    EXPECT_FALSE(shown.WordWrap());
    EXPECT_FALSE(shown.Truncate());
}

}  // namespace
}  // namespace qv::test
