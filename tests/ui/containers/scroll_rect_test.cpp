#include <fmt/format.h>

#include "engine/scene/node.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/range_controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "fixtures/render/stage.h"
#include "ui/containers/containers_module.h"
#include "ui/containers/scroll_rect.h"
#include "ui/widgets/widget_test.h"

namespace qv::test {
namespace {

/// A scroll rect of 200 by 100 in the middle of the screen, its view port masked, over a content that a column and a
/// size fitter make as high as its ten rows of 40, red and green in turn, drawn offscreen over black.
class ScrollRectTest : public WidgetTest {
protected:
    ScrollRectTest() {
        ContainersModule().connect();
        stage.Camera().backgroundColor = Color::Black();
        EXPECT_EQ(RunOnClient(fmt::format(R"(
            local scroll = World.Create("UiScrollRect", World.Find({}))
            scroll.Name = "Scores"
            scroll.SizeDelta = Vector2(200, 100)
            scroll.ImageColorA = 0
            local port = World.Create("UiScrollRectViewPort", scroll)
            port.Name = "Port"
            port.AnchorMin = Vector2(0, 0)
            port.AnchorMax = Vector2(1, 1)
            port.SizeDelta = Vector2(0, 0)
            World.Create("UiMask", port)
            local content = World.Create("UiScrollRectContent", port)
            content.Name = "Rows"
            content.AnchorMin = Vector2(0, 1)
            content.AnchorMax = Vector2(1, 1)
            content.Pivot = Vector2(0.5, 1)
            content.SizeDelta = Vector2(0, 0)
            content.AnchoredPosition = Vector2(0, 0)
            local column = World.Create("UiVerLayouts", content)
            column.ChildForceExpandHeight = false
            World.Create("UiContent", content).VerticalFit = 2
            for k = 1, 10 do
                local row = World.Create("UiButton", content)
                row.SizeDelta = Vector2(200, 40)
                row.ImageColor = k % 2 == 1 and Vector3(255, 0, 0) or Vector3(0, 255, 0)
            end
            scroll.ValueChanged:Connect(function(position) print("moved", position.y) end)
            print(content.SizeDelta.y))",
                                          gameUi->GetGuid())),
                  "400");
        for (QVEntity* child : gameUi->GetChildren()) {
            if (child->Name() == "Scores") scroll = child->As<QVUiScrollRect>();
        }
        StepFrames(2);
    }

    Color32 At(int x, int y) const { return test::ScreenPixel(picture, Vector2(x, y)); }

    Stage stage{{400, 300}};
    render::Image picture;
    QVUiScrollRect* scroll = nullptr;
};

TEST_F(ScrollRectTest, ADragOnARowScrollsTheMaskedContentAndTellsTheScript) {
    ASSERT_TRUE(scroll && scroll->UiScrollRect.Engine());
    // The rows are 400 high behind a view of 100: the content grew with them, and it shows its top.
    EXPECT_EQ(Output(), "");
    scroll->UiScrollRect.Inertia.Set(false);

    // A real drag on a row, 150 pixels up, moves the content by as much: half of the 300 that are hidden.
    input::inject::MouseTo({200, 120});
    StepFrames(1);
    input::inject::Press(input::KeyCode::Mouse0);
    StepFrames(1);
    for (const float y : {150.0f, 200.0f, 270.0f}) {
        input::inject::MouseTo({200, y});
        StepFrames(1);
    }
    input::inject::Release(input::KeyCode::Mouse0);
    StepFrames(2);
    const std::string moves = Output();
    EXPECT_THAT(moves, ::testing::EndsWith("moved\t0.5"));

    // No pixel of the 400 rows is drawn outside the view port, and inside it the rows show.
    picture = stage.Shoot();
    for (int y = 0; y < 300; y += 2) {
        for (int x = 0; x < 400; x += 2) {
            const bool outside = x < 99 || x > 300 || y < 99 || y > 200;
            if (outside) ASSERT_THAT(At(x, y), IsColor(Color::Black())) << x << " " << y;
        }
    }
    // The view shows the content from 150 to 250 down: the fourth row (green) ends 10 pixels below its top.
    EXPECT_THAT(At(200, 194), IsColor(Color::Green()));
    EXPECT_THAT(At(200, 186), IsColor(Color::Red()));
    EXPECT_THAT(At(102, 102), IsColor(Color::Red()));
}

TEST_F(ScrollRectTest, AScrollbarThatWakesBelowItLinksItselfAndScriptsScrollThroughIt) {
    EXPECT_EQ(RunOnClient(fmt::format(R"(
            local scroll = World.Find({}).Scores
            local bar = World.Create("UiScrollbar", scroll)
            print(scroll.VerticalScrollbarID == bar, scroll.HorizontalScrollbarID)
            scroll.VerticalNormalizedPosition = 0)",
                                      gameUi->GetGuid())),
              "true\tnil");
    const ui::ScrollView* view = scroll->UiScrollRect.Engine();
    ASSERT_TRUE(view && view->VerticalScrollbar());
    // 300 of the 400 pixels are hidden, and the content now shows its bottom.
    EXPECT_FLOAT_EQ(view->Content()->AnchoredPosition().y, 300);
    StepFrames(1);
    EXPECT_NEAR(view->VerticalScrollbar()->Size(), 0.25f, 1e-4f);
    EXPECT_EQ(RunOnClient(fmt::format("print(World.Find({}).Scores.VerticalNormalizedPosition)", gameUi->GetGuid())),
              "0");

    // A script that lets go of the bar leaves it alone.
    EXPECT_EQ(RunOnClient(fmt::format("World.Find({}).Scores.VerticalScrollbarID = nil", gameUi->GetGuid())), "");
    EXPECT_FALSE(view->VerticalScrollbar());
}

TEST_F(ScrollRectTest, AGridBesideTheColumnIsRefusedWithText60098) {
    EXPECT_EQ(RunOnClient(fmt::format(R"(
            World.Create("UiGridLayouts", World.Find({}).Scores.Port.Rows))",
                                      gameUi->GetGuid())),
              "error 0: A grid layout cannot share its parent with a horizontal or vertical layout.");
    const ui::ScrollView* view = scroll->UiScrollRect.Engine();
    ASSERT_TRUE(view && view->Content());
    EXPECT_FALSE(view->Content()->GetNode().GetComponent<ui::GridLayoutGroup>());
}

TEST_F(ScrollRectTest, ALinkOfZeroDetachesAndALinkedContentThatLeavesIsRemembered) {
    QVUiScrollRectComponent& links = scroll->UiScrollRect;
    ui::ScrollView* view = links.Engine();
    ASSERT_TRUE(view && view->Content());
    QVEntity* content = scroll->Resolve(links.ContentID());
    ASSERT_TRUE(content);
    QVEntity* port = content->GetParent();

    content->SetParent(gameUi);
    EXPECT_EQ(links.ContentID(), 0);
    EXPECT_FALSE(view->Content());
    content->SetParent(port);
    EXPECT_EQ(links.ContentID(), content->GetGuid());
    EXPECT_TRUE(view->Content());

    // The engine's scroll view stays on, whatever the stored switch says.
    links.Enable.Set(false);
    EXPECT_TRUE(links.GetEnable());
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

using PanelPicture = ScrollRectTest;

TEST_F(PanelPicture, ANewPanelShowsTheBuiltInRoundedBackgroundAtHalfItsAlpha) {
    scroll->Destroy();
    EXPECT_EQ(RunOnClient(fmt::format(R"(World.Create("UiPanel", World.Find({})))", gameUi->GetGuid())), "");
    StepFrames(4);
    picture = stage.Shoot();
    // 400 by 400 about the middle of the screen: it fills the whole picture but its rounded corners, which lie off it.
    const Color32 middle = At(200, 150);
    EXPECT_GT(middle.r, 120);
    EXPECT_LT(middle.r, 230);
    EXPECT_EQ(middle.r, middle.b);
    // The rim is a little darker than the face.
    EXPECT_LT(At(1, 150).r, middle.r);
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

using ScrollRectSettings = WidgetTest;

TEST_F(ScrollRectSettings, TheSwitchReadsStoredUntilAwakeAndOnlyChangesAndLinksAreMarked) {
    auto& idle = Spawn<QVUiScrollRect>(Workspace(CLIENT_OWNER));
    QVUiScrollRectComponent& settings = idle.UiScrollRect;
    ASSERT_FALSE(settings.Engine());
    EXPECT_FALSE(settings.GetEnable());

    settings.ClearPropertyTag();
    settings.Horizontal.Set(true);
    settings.Elasticity.Set(0.1f);
    EXPECT_EQ(settings.Tag(), 0) << "values equal to the stored ones mark nothing";
    settings.ContentID.Set(settings.ContentID());
    EXPECT_EQ(settings.Tag(), int64_t{1} << 15) << "a link set again is marked, to be resolved again";

    auto& shown = Spawn<QVUiScrollRect>(*gameUi);
    ASSERT_TRUE(shown.UiScrollRect.Engine());
    EXPECT_TRUE(shown.UiScrollRect.GetEnable());
    shown.UiScrollRect.Enable.Set(false);
    EXPECT_TRUE(shown.UiScrollRect.Engine()->IsEnabled());
}

TEST_F(ScrollRectSettings, TheRetiredValueListenerOfAnOldFileIsReadAndNeverWrittenAgain) {
    for (const Bytes& listener : {Bytes{0xA2, 'o', 'n'}, Bytes{0xC0}}) {
        auto& scroll = MakeEntity<QVUiScrollRect>();
        Bytes data{0xC2};
        data.insert(data.end(), listener.begin(), listener.end());
        data.push_back(77);
        scroll.Deserialize({28, {{{UiScrollRectComponentIndex, (1 << 0) | (1 << 8) | (1 << 15), data}}}, 0});
        EXPECT_FALSE(scroll.UiScrollRect.Horizontal());
        EXPECT_EQ(scroll.UiScrollRect.ContentID(), 77);
        EXPECT_EQ(scroll.UiScrollRect.Tag(), (1 << 0) | (1 << 15));
        const QVEntitySerializerTemplate saved = scroll.SerializerTemplate();
        ASSERT_TRUE(saved.Components);
        EXPECT_THAT(*saved.Components, testing::Contains(QVComponentSerializerTemplate{
                                           UiScrollRectComponentIndex, (1 << 0) | (1 << 15), {0xC2, 77}}));
    }
}

TEST_F(ScrollRectTest, ScriptsWriteUncheckedNumbersAndAPositionWithoutItsScrollbarIsOnlyKept) {
    QVUiScrollRectComponent& settings = scroll->UiScrollRect;
    ui::ScrollView& view = *settings.Engine();
    ASSERT_FALSE(view.VerticalScrollbar());
    const float before = view.VerticalNormalizedPosition();
    EXPECT_EQ(RunOnClient(fmt::format(R"(
        local scroll = World.Find({})
        scroll.MovementType = 7.9
        scroll.Elasticity = -4
        scroll.VerticalNormalizedPosition = 0.25
        print(scroll.MovementType, scroll.VerticalNormalizedPosition))",
                                      scroll->GetGuid())),
              "7\t0.25");
    EXPECT_EQ(static_cast<int>(settings.MovementType()), 7) << "truncated, not held to the three kinds";
    EXPECT_EQ(view.elasticity, -4.0f);
    EXPECT_EQ(view.VerticalNormalizedPosition(), before) << "kept for when a scrollbar is attached";
    scroll->SetValueForLua(UiScrollRectComponentIndex, 11, false);
    EXPECT_EQ(scroll->GetValueForLua(UiScrollRectComponentIndex, 11), PropertyValue(true));
    for (const int32_t index : {8, 18}) {
        scroll->SetValueForLua(UiScrollRectComponentIndex, index, 1.0f);
        EXPECT_EQ(scroll->GetValueForLua(UiScrollRectComponentIndex, index), PropertyValue()) << index;
    }
}

}  // namespace
}  // namespace qv::test
