/*
 * Tests buttons with injected pointer input: clicks reach scripts through Clicked, an image on top
 * can take them, entering and leaving reach C++ handlers, and removal drops the listeners.
 * RunOnClient returns what a script prints while it runs. What a handler prints later is read with
 * Output, which also empties it, so each check sees only the text since the last one.
 */
#include <fmt/format.h>

#include "engine/ui/button.h"
#include "ui/widgets/button.h"
#include "widget_test.h"

namespace qv::test {
namespace {

class ButtonTest : public WidgetTest {};

TEST_F(ButtonTest, AClickOnAScriptsButtonRaisesItsEventInThatScript) {
    EXPECT_EQ(RunOnClient(fmt::format(R"(
        local button = World.Create("UiButton", World.Find({}))
        button.Name = "Reset"
        button.Clicked:Connect(function() print("clicked", button.Name) end)
        print(button.ClassName, button.Interactable))",
                                      gameUi->GetGuid())),
              "UiButton\ttrue");
    // A new button covers (200, 150), while (10, 10) lies outside it.
    Click({200, 150});
    EXPECT_EQ(Output(), "clicked\tReset");
    EXPECT_EQ(RunOnClient("print(ScriptApiHelper.QVInput_IsPointerUi(-99))"), "true");

    // Outside its rectangle nothing happens, and a button that does not react raises nothing.
    Click({10, 10});
    EXPECT_EQ(RunOnClient("print(ScriptApiHelper.QVInput_IsPointerUi(-99))"), "false");
    EXPECT_EQ(RunOnClient(fmt::format("World.Find({}).Reset.Interactable = false", gameUi->GetGuid())), "");
    // The same point as the first click, so only Interactable can explain the silence.
    Click({200, 150});
    EXPECT_EQ(Output(), "");
}

TEST_F(ButtonTest, AnImageOverAButtonTakesItsClicksUnlessItsRayCastTargetLetsThemThrough) {
    // The cover is created after the button and so lies over it. With its default of false it
    // takes the click, and with true the click goes through to the button.
    EXPECT_EQ(RunOnClient(fmt::format(R"(
        local ui = World.Find({})
        local button = World.Create("UiButton", ui)
        button.Clicked:Connect(function() print("clicked") end)
        local cover = World.Create("UiImage", ui)
        cover.Name = "Cover"
        print(cover.RayCastTarget))",
                                      gameUi->GetGuid())),
              "false");
    Click({200, 150});
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(RunOnClient(fmt::format("World.Find({}).Cover.RayCastTarget = true", gameUi->GetGuid())), "");
    Click({200, 150});
    EXPECT_EQ(Output(), "clicked");
}

TEST_F(ButtonTest, ThePointerComingAndGoingCallsTheButtonsHandlersWhileItListens) {
    auto& button = Spawn<QVUiButton>(*gameUi);
    std::string seen;
    // Comparing guids shows that the handler is given this very button; another one would leave "?
    // " in the text.
    button.OnMouseEnter = [&](QVUiButton& entered) { seen += entered.GetGuid() == button.GetGuid() ? "in " : "? "; };
    button.OnMouseLeave = [&](QVUiButton&) { seen += "out "; };
    // Each move gets a frame of its own, so entering and leaving are both noticed. The pointer
    // ends outside, ready for the next sweep to enter again.
    auto sweep = [] {
        StepFrames(1);
        input::inject::MouseTo({200, 150});
        StepFrames(1);
        input::inject::MouseTo({10, 10});
        StepFrames(1);
    };
    sweep();
    EXPECT_EQ(seen, "") << "not listening";
    // Assigned handlers alone are not called; the button must also listen for both of these ids.
    button.AddGuiListen(12);
    button.AddGuiListen(13);
    sweep();
    EXPECT_EQ(seen, "in out ");
}

TEST_F(ButtonTest, ARemovedButtonLetsGoOfItsClickListeners) {
    auto& button = Spawn<QVUiButton>(*gameUi);
    RunOnClient(fmt::format("World.Find({}).Clicked:Connect(function() print('clicked') end)", button.GetGuid()));
    auto* control = static_cast<ui::Button*>(button.UiButton.Control());
    // Having listeners now is what makes their absence after the removal meaningful.
    ASSERT_TRUE(control && control->onClick.HasListeners());
    // The entity's removal step, while its node still lives.
    button.OnRemove();
    EXPECT_FALSE(control->onClick.HasListeners());
    // The node is still alive, so the control can be used. Raising the event directly proves that
    // the script's function is no longer reached.
    control->onClick.Emit();
    EXPECT_EQ(Output(), "");
}

}  // namespace
}  // namespace qv::test
