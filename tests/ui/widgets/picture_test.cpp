#include <fmt/format.h>

#include "fixtures/render/stage.h"
#include "ui/widgets/image.h"
#include "widget_test.h"

namespace qv::test {
namespace {

/// The player's interface, drawn offscreen over a black world.
class WidgetPictureTest : public WidgetTest {
protected:
    WidgetPictureTest() { stage.Camera().backgroundColor = Color::Black(); }

    Color32 At(int x, int y) const { return test::ScreenPixel(picture, Vector2(x, y)); }

    Stage stage{{400, 300}};
    render::Image picture;
};

TEST_F(WidgetPictureTest, AScriptsPanelAndButtonAreDrawnWhereTheirRectanglesSay) {
    EXPECT_EQ(RunOnClient(fmt::format(R"(
        local ui = World.Find({})
        local panel = World.Create("UiImage", ui)
        panel.ImageColor = Vector3(255, 0, 0)
        panel.SizeDelta = Vector2(300, 200)
        local button = World.Create("UiButton", panel)
        button.AnchorMin = Vector2(1, 0)
        button.AnchorMax = Vector2(1, 0)
        button.Pivot = Vector2(1, 0)
        button.AnchoredPosition = Vector2(-10, 10)
        button.ImageColor = Vector3(0, 0, 255)
        local label = World.Create("UiText", panel)
        label.Text = "Lap 2 第二圈"
        label.FontSize = 32
        label.TextColor = Vector3(255, 255, 255)
        label.TextOutline = 1
        label.SizeDelta = Vector2(280, 60)
        label.AnchoredPosition = Vector2(0, 50))",
                                      gameUi->GetGuid())),
              "");
    StepFrames(1);
    picture = stage.Shoot();
    // The panel fills 50 to 350 by 50 to 250; the button lies in its lower right corner, 10 pixels in.
    EXPECT_THAT(At(100, 120), IsColor(Color::Red()));
    // The label's white letters stand in the panel's upper half, and none of them outside its box.
    int white = 0;
    for (int y = 170; y < 230; ++y) {
        for (int x = 60; x < 340; ++x) white += Brightness(At(x, y)) > 200;
    }
    EXPECT_GT(white, 200);
    EXPECT_THAT(At(330, 70), IsColor(Color::Blue()));
    EXPECT_THAT(At(345, 70), IsColor(Color::Red()));
    EXPECT_THAT(At(20, 20), IsColor(Color::Black()));
    EXPECT_THAT(At(200, 275), IsColor(Color::Black()));
}

TEST_F(WidgetPictureTest, SiblingsOfEqualZIndexAreDrawnAsStoredMapsShowThem) {
    // Three overlapping squares, A, B and C from the left, with ZIndex 1, 1 and 0: C is drawn first, then B, then A.
    auto& panel = Spawn<QVUiImage>(*gameUi);
    panel.UiRectTransform.SizeDelta.Set({300, 200});
    panel.UiImage.ImageColorA.Set(0);
    const struct {
        const char* name;
        int32_t zIndex;
        Vector3 color;
        float x;
    } kSquares[] = {{"A", 1, {1, 0, 0}, -40}, {"B", 1, {0, 1, 0}, 0}, {"C", 0, {0, 0, 1}, 40}};
    for (const auto& square : kSquares) {
        auto& image = MakeEntity<QVUiImage>(CLIENT_OWNER);
        image.SetName(square.name);
        image.UiRectTransform.ZIndex.Set(square.zIndex);
        image.UiRectTransform.AnchoredPosition.Set({square.x, 0});
        image.UiImage.ImageColor.Set(square.color);
        image.EnterWorld();
        image.SetParent(&panel);
    }
    StepFrames(1);
    picture = stage.Shoot();
    // Each square is 100 wide: A covers 110 to 210, B 150 to 250, C 190 to 290. A lies over B, and B over C.
    EXPECT_THAT(At(170, 150), IsColor(Color::Red()));
    EXPECT_THAT(At(200, 150), IsColor(Color::Red()));
    EXPECT_THAT(At(230, 150), IsColor(Color::Green()));
    EXPECT_THAT(At(270, 150), IsColor(Color::Blue()));
}

// A script that asks for no transition gets a button that shows its picture untinted in every state.
TEST_F(WidgetPictureTest, AButtonWithoutATransitionIsNotTintedWhenItIsDisabled) {
    const std::string set = fmt::format(R"(
        local button = World.Create("UiButton", World.Find({}))
        button.Name = "Go"
        button.SizeDelta = Vector2(200, 100)
        button.Interactable = false)",
                                        gameUi->GetGuid());
    EXPECT_EQ(RunOnClient(set), "");
    const std::string find = fmt::format("local button = World.Find({}).Go ", gameUi->GetGuid());
    const auto shot = [&](int transition) {
        EXPECT_EQ(RunOnClient(find + fmt::format("button.Transition = {} print(button.Transition)", transition)),
                  std::to_string(transition));
        StepFrames(1);
        picture = stage.Shoot();
        return At(200, 150);
    };
    EXPECT_THAT(shot(1), IsColor({0.78f, 0.78f, 0.78f})) << "tinted by the disabled colour";
    EXPECT_THAT(shot(0), IsColor(Color::White()));
    EXPECT_THAT(shot(3), IsColor(Color::White())) << "an animation would show the states";
    EXPECT_THAT(shot(1), IsColor({0.78f, 0.78f, 0.78f}));
}

}  // namespace
}  // namespace qv::test
